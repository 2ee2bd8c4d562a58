/*
 * Implements a job stream link over DLC. Connect opens a free even SAP and a link station to the
 * card's MAC address and SAP; Send and Receive move I-frames over that station; Close or Abort
 * tear both down. Before each transmit, Send waits until the link is ready. Poll drains
 * transmit-completion and status-change events, tracks remoteBusy_, and treats loss, FRMR or
 * DM/DISC as a lost link, while WaitReady repeats Poll in slices until a deadline. state_ guards
 * each operation, so calls on an unconnected link return kLinkNotConnected.
 */
#include "portmonitor/DlcLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/services/CallCancel.h"
#include "portmonitor/MonitorLog.h"
#include "transport/DlcCommandLayer.h"
#include "transport/DlcSystemSaps.h"
#include "transport/HexCodec.h"

namespace {

// The station's limit on outstanding I-frames.
constexpr std::uint8_t kMaxOutstandingIFrames = 5;
// Poll reports Busy once this many transmits are in flight, even when the remote is not busy.
constexpr int kTransmitLimit = 25;
// The MAC address must come as exactly twelve hex digits.
constexpr std::size_t kMacDigits = 12;

bool LinkGone(std::uint16_t status) {
    return (status & (plat::kDlcLinkLost | plat::kDlcFrmrReceived | plat::kDlcDmOrDiscReceived)) != 0;
}

// A one-off command naming a station, used to reset the SAP when closing a station fails.
DlcResult StationCommand(std::uint8_t code, std::uint16_t station) {
    auto command = std::make_unique<DlcCommand>(code);
    command->block.parameter.stationId = station;
    return DlcExecute(command);
}

}  // namespace

bool DlcLink::Available() {
    return DlcAvailable();
}

DlcLink::~DlcLink() {
    Close();
}

LinkResult DlcLink::Connect(const char* address, std::uint16_t sap) {
    if (!Available()) {
        return kLinkDlcFailed;
    }
    if (state_ == kLinkConnected) {
        return kLinkAlreadyConnected;
    }
    if (address == nullptr || std::strlen(address) != kMacDigits || !IsHexText(address, kMacDigits)) {
        return kLinkBadAddress;
    }
    std::uint8_t remote[kDlcAddressBytes];
    HexTextToBytes(remote, address, kDlcAddressBytes);
    ReverseBitsInBuffer(remote, kDlcAddressBytes);
    // The first free even SAP from 2, but those of the system's own exchanges: a print room's jobs
    // must not take the console's traps, detection or SNMP from it.
    bool opened = false;
    // Stops at the first SAP that opens; sapStation_ then holds its station.
    for (unsigned value = 2; value <= 254 && !opened; value += 2) {
        const auto sap = static_cast<std::uint8_t>(value);
        opened = !IsSystemDlcSap(sap) && DlcOpenSap(sap, &sapStation_) == kDlcOk;
    }
    if (!opened) {
        return kLinkDlcFailed;
    }
    const LinkResult result = OpenStation(remote, static_cast<std::uint8_t>(sap));
    if (result != kLinkConnected) {
        // A failed station leaves no SAP open, so a retried Connect starts clean.
        CloseSap();
        return result;
    }
    state_ = kLinkConnected;
    // A busy state from an earlier connection does not carry over.
    remoteBusy_ = false;
    return kLinkConnected;
}

LinkResult DlcLink::OpenStation(const std::uint8_t* remote, std::uint8_t remoteSap) {
    auto open = std::make_unique<DlcTableCommand<plat::DlcOpenStationParms>>(plat::kDlcOpenStation);
    open->table.sapStationId = sapStation_;
    open->table.maxOut = kMaxOutstandingIFrames;
    open->table.remoteSap = remoteSap;
    open->table.remoteNodeAddress = const_cast<std::uint8_t*>(remote);
    if (DlcExecute(open) != kDlcOk) {
        return kLinkDlcFailed;
    }
    linkStation_ = open->table.linkStationId;
    auto connect = std::make_unique<DlcTableCommand<plat::DlcConnectStationParms>>(plat::kDlcConnectStation);
    connect->table.stationId = linkStation_;
    const bool connected = DlcExecute(connect) == kDlcOk;
    // Refused only when the connect command's own status says the connect failed. That lets
    // AskReady pause and retry instead of giving up.
    const bool refused = !connected && connect && connect->block.status == plat::kDlcStatusConnectFailed;
    // A receive must be posted before the link counts as connected; otherwise the station is
    // closed.
    if (!connected || DlcReceive(linkStation_) != kDlcOk) {
        DlcCloseSap(plat::kDlcCloseStation, linkStation_);
        return refused ? kLinkRefused : kLinkDlcFailed;
    }
    return kLinkConnected;
}

// Returns false for a failed read or a gone link. Completions are freed so their buffers return.
bool DlcLink::TakeEvent(const DlcReadCommand& read) {
    if (read.block.status != plat::kDlcStatusSuccess) {
        return false;
    }
    if (read.table.event == plat::kDlcEventTransmitCompletion) {
        DlcFreeTransmitCompletions(read.table);
    } else if (read.table.event == plat::kDlcEventStatusChange) {
        const std::uint16_t status = read.table.dlcStatusCode;
        if (LinkGone(status)) {
            return false;
        }
        if ((status & plat::kDlcRemoteBusy) != 0) {
            remoteBusy_ = true;
        }
        // When one status carries both busy and busy-cleared, the cleared bit is applied last and
        // wins.
        if ((status & plat::kDlcRemoteBusyCleared) != 0) {
            remoteBusy_ = false;
        }
    }
    return true;
}

DlcLink::LinkState DlcLink::Poll(std::uint32_t waitMs) {
    while (true) {
        std::unique_ptr<DlcReadCommand> read =
            DlcRead(linkStation_, plat::kDlcEventTransmitCompletion | plat::kDlcEventStatusChange);
        if (!read) {
            return LinkState::Lost;
        }
        // On a timeout the read is cancelled. If the event is still unset, the read is retired and
        // polling stops. If the event arrived while cancelling, it is taken like any other event.
        if (!read->event.Wait(waitMs)) {
            DlcCancelRead(*read);
            if (!read->event.IsSet()) {
                DlcRetire(std::move(read));
                break;
            }
            if (read->block.status == plat::kDlcStatusCancelledByUser) {
                break;
            }
        }
        if (!TakeEvent(*read)) {
            return LinkState::Lost;
        }
        waitMs = 0;  // the events already there, without waiting again
    }
    // Ready requires a remote that is not busy and fewer than kTransmitLimit transmits in flight.
    return remoteBusy_ || DlcTransmitsInFlight(linkStation_, false) >= kTransmitLimit ? LinkState::Busy
                                                                                      : LinkState::Ready;
}

DlcLink::LinkState DlcLink::WaitReady(std::uint32_t waitMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // With waitMs 0 there is one Poll(0), and the loop never runs because the deadline has already
    // passed.
    LinkState link = Poll(std::min<std::uint32_t>(waitMs, plat::kCallCancelSliceMs));
    // An event (a completion, a busy peer's answer) ends a poll early: the round waits its full time,
    // in slices, so that a job cancelled in this process (CallCancel.h) ends it at once.
    while (link == LinkState::Busy && !plat::CallCancelled() && !timing_.Abandoned() &&
           Clock::now() < deadline) {
        // The time left is rounded up and clamped to at least 1 ms, so each slice is never a
        // zero-length poll.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        link = Poll(
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(left.count(), 1, plat::kCallCancelSliceMs)));
    }
    return link;
}

LinkResult DlcLink::Send(const std::uint8_t* bytes, std::size_t count, std::size_t& taken) {
    taken = 0;
    if (!Available() || state_ != kLinkConnected) {
        return kLinkNotConnected;
    }
    if (plat::CallCancelled()) {
        return kLinkNotAllSent;  // the job was cancelled: nothing more goes
    }
    // Round 0 only checks readiness; each later round waits timeOutMs. With retries 3, rounds 0..3
    // give three full waits before kLinkNotAllSent.
    for (std::uint32_t round = 0;; ++round) {
        const LinkState link = WaitReady(round == 0 ? 0 : timing_.timeOutMs);
        if (link == LinkState::Lost) {
            Close();
            return kLinkNotConnected;
        }
        if (link == LinkState::Ready) {
            break;
        }
        if (round == timing_.retries || timing_.Abandoned()) {
            return kLinkNotAllSent;
        }
    }
    // The whole buffer goes as one I-frame, so taken is either 0 or count.
    if (DlcTransmitIFrame(linkStation_, bytes, static_cast<std::uint32_t>(count)) != kDlcOk) {
        return kLinkFailed;
    }
    taken = count;
    return kLinkSent;
}

LinkResult DlcLink::Receive(std::uint8_t* buffer, std::size_t& length) {
    if (!Available() || state_ != kLinkConnected) {
        return kLinkNotConnected;
    }
    // Waits of the link's time-out (in whole seconds), as over the other links: an abandoned job is
    // let go after one wait, not after all of them.
    const std::uint32_t seconds = std::max<std::uint32_t>(1, (timing_.timeOutMs + 999) / 1000);
    // Abandonment is checked only after the first round. An error other than a timeout or a link
    // error ends the loop with nothing received.
    for (std::uint32_t round = 0; round < timing_.retries && (round == 0 || !timing_.Abandoned()); ++round) {
        std::uint32_t got = 0;
        const DlcResult result = DlcWaitFrame(buffer, static_cast<std::uint32_t>(length), &got, nullptr,
                                              nullptr, linkStation_, seconds);
        if (result == kDlcOk || result == kDlcLinkClosed) {
            length = result == kDlcOk ? got : 0;  // a DISC reads as the end of the stream
            return kLinkReceived;
        }
        if (result == kDlcLinkError) {
            Close();
            return kLinkNotConnected;
        }
        if (result != kDlcTimedOut) {
            break;
        }
    }
    return kLinkNothingReceived;
}

bool DlcLink::PeerTookAll() {
    if (state_ != kLinkConnected || !Available()) {
        return false;
    }
    // Waits up to timeOutMs * retries for acknowledgements; true only when none remain in flight.
    DlcCollectTransmits(linkStation_, timing_.timeOutMs * timing_.retries);
    return DlcTransmitsInFlight(linkStation_, false) == 0;
}

LinkResult DlcLink::Close() {
    if (state_ != kLinkConnected || !Available()) {
        return kLinkNotConnected;
    }
    // The state is cleared first, so a second Close or Abort returns at once.
    state_ = kLinkNotConnected;
    // What was sent is acknowledged before the station goes, for at most the link's rounds.
    DlcCollectTransmits(linkStation_, timing_.timeOutMs * timing_.retries);
    if (DlcCloseSap(plat::kDlcCloseStation, linkStation_) != kDlcOk) {
        LogPrintf("sapid=%x.Resetting...", sapStation_);
        StationCommand(plat::kDlcReset, sapStation_);
    }
    CloseSap();
    return kLinkNotConnected;
}

LinkResult DlcLink::Abort() {
    if (state_ != kLinkConnected || !Available()) {
        return kLinkNotConnected;
    }
    state_ = kLinkNotConnected;
    // No wait for the card to acknowledge what it holds: the station goes with its I-frames still
    // unacknowledged, the card told by a DISC (its answer is a turn of the network).
    if (DlcCloseSap(plat::kDlcCloseStation, linkStation_) != kDlcOk) {
        StationCommand(plat::kDlcReset, sapStation_);
    }
    CloseSap();
    return kLinkNotConnected;
}

// Frees the SAP opened by Connect; used by Close, Abort and a failed Connect.
void DlcLink::CloseSap() {
    DlcCloseSap(plat::kDlcCloseSap, sapStation_);
}

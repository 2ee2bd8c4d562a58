/*
 * Implements CNPC's port states: Open moves CLOSED to OPEN, a successful Connect moves OPEN to
 * CONNECTED, Disconnect or CutLink moves it back to OPEN, and Close moves it to CLOSED. Connect
 * opens the spooler's printer for the job, then tries the primary transport and falls back through
 * NextTransport, at most kAttempts times. Each transport runs a ready-byte handshake over a link
 * made by MakeLink; on a ready answer, Established keeps the link and sends the banner. The
 * transport last chosen is written to the port store for the next job. Deletion of the job, read
 * from the spooler through printer_, stops each waiting loop.
 */
#include "portmonitor/CNPC.h"

#include <poll.h>

#include "platform/services/CallCancel.h"
#include "portmonitor/DlcLink.h"
#include "portmonitor/JobPackets.h"
#include "portmonitor/MonitorLog.h"
#include "portmonitor/MonitorStrings.h"
#include "portmonitor/PortStore.h"
#include "portmonitor/SpxLink.h"
#include "portmonitor/TcpLink.h"
#include "transport/ProtocolMask.h"

namespace {

// The ports and SAP the job stream connects to. SPX asks the status socket first, then sends the
// job to the job socket.
constexpr std::uint16_t kTcpJobPort = 2000;
constexpr std::uint16_t kSpxStatusSocket = 2001;
constexpr std::uint16_t kSpxJobSocket = 2000;
constexpr std::uint16_t kDlcJobSap = 8;
// Connect tries one transport per pass, so each of the three transports gets at most one try.
constexpr int kAttempts = 3;

// The next transport to try after `failed`, among those of the set not tried yet; 0 for none.
std::uint8_t NextTransport(std::uint8_t failed, std::uint8_t set, std::uint8_t tried) {
    // Worked example: IP failed, the set is IP|IPX, and IP was tried. Row 1 offers DLC, which is
    // not in the set, then IPX, which is returned.
    static constexpr std::uint8_t kOrder[][2] = {
        {kProtocolDlc, kProtocolIp},   // after IPX
        {kProtocolDlc, kProtocolIpx},  // after IP
        {kProtocolIp, kProtocolIpx},   // after DLC
    };
    // An unknown failed value gives row -1 and so 0, which ends the fallback.
    const int row = failed == kProtocolIpx ? 0 : failed == kProtocolIp ? 1 : failed == kProtocolDlc ? 2 : -1;
    if (row < 0) {
        return 0;
    }
    for (std::uint8_t next : kOrder[row]) {
        if ((set & next) != 0 && (tried & next) == 0) {
            return next;
        }
    }
    return 0;
}

// An absent field becomes empty. TryTransport skips the DNS attempt when dnsName_ is empty.
std::string Text(const std::optional<std::string>& text) {
    return text.value_or("");
}

}  // namespace

CNPC::CNPC(const ServerRecord& record, std::string portName, const MonitorSettings& settings)
    : name_(Text(record.name)),
      description_(Text(record.description)),
      mac_(Text(record.mac)),
      ip_(Text(record.ip)),
      ipx_(Text(record.ipx)),
      dnsName_(Text(record.dnsName)),
      protocols_(static_cast<std::uint8_t>(record.cProtocols & 7)),
      portName_(std::move(portName)),
      settings_(settings) {
    // Clearing the DLC bit keeps NextTransport from ever falling back to DLC.
    if (!DlcLink::Available()) {
        LogWrite("CNPC:DLC not available.\n");
        protocols_ &= static_cast<std::uint8_t>(~kProtocolDlc);
    }
    // The transport stored for this port takes precedence over the record's pProtocol.
    ChoosePrimary(ReadPortTransport(portName_).value_or(static_cast<std::uint8_t>(record.pProtocol)));
    LogPrintf("CNPC::cPrimaryProtocol = %d\n", primary_);
}

CNPC::~CNPC() {
    Disconnect();
}

// A preferred value equal to one transport is taken as it is. Any other value picks IP, then IPX,
// from protocols_, and DLC when neither is set.
void CNPC::ChoosePrimary(std::uint32_t preferred) {
    if (preferred == kProtocolIpx || preferred == kProtocolIp || preferred == kProtocolDlc) {
        primary_ = static_cast<std::uint8_t>(preferred);
    } else if ((protocols_ & kProtocolIp) != 0) {
        primary_ = kProtocolIp;
    } else if ((protocols_ & kProtocolIpx) != 0) {
        primary_ = kProtocolIpx;
    } else {
        primary_ = kProtocolDlc;
    }
}

// Only a closed port opens; an open or connected port returns 0.
int CNPC::Open() {
    if (state_ != PM32_PORT_CLOSED) {
        return 0;
    }
    state_ = PM32_PORT_OPEN;
    return 1;
}

// A port closed while connected holds a job that never ended.
int CNPC::Close() {
    if (state_ == PM32_PORT_CONNECTED) {
        CutLink();
    }
    state_ = PM32_PORT_CLOSED;
    return 1;
}

// The link is closed gently, and the port stays open for the next job.
int CNPC::Disconnect() {
    DropLink(false);
    ClosePrinter();
    return 0;
}

void CNPC::CutLink() {
    DropLink(true);
    ClosePrinter();
}

// cut selects Abort over Close. The state drops back to OPEN only from CONNECTED, so a closed port
// stays closed.
void CNPC::DropLink(bool cut) {
    if (link_) {
        cut ? link_->Abort() : link_->Close();
        link_.reset();
    }
    current_ = 0;
    if (state_ == PM32_PORT_CONNECTED) {
        state_ = PM32_PORT_OPEN;
    }
}

void CNPC::ClosePrinter() {
    if (printer_ != nullptr) {
        plat::ClosePrinter(printer_);
        printer_ = nullptr;
    }
}

// Without a printer, or when GetJob fails, the status is 0, so IsJobDeleted reads false and the
// waiting loops continue.
std::uint32_t CNPC::GetJobStatus() {
    plat::JobInfo1 job;
    return printer_ != nullptr && plat::GetJob(printer_, jobId_, job) ? job.status : 0;
}

int CNPC::Connect(const char* printerName, std::uint32_t jobId) {
    // Cleared before the state check, so even a refused call leaves no current transport.
    current_ = 0;
    LogPrintf("CNPC::Connect(%s)\n", printerName != nullptr ? printerName : "");
    if (state_ != PM32_PORT_OPEN) {
        LogWrite("Connect():error not PM32_PORT_OPEN\n");
        return 0;
    }
    jobId_ = jobId;
    checksum_ = 0;
    // A printer that fails to open does not stop the connect. The job then never reads as deleted,
    // and the banner goes without job details.
    if (!plat::OpenPrinter(printerName, &printer_)) {
        LogWrite("Connect():error OpenPrinter\n");
        printer_ = nullptr;
    }
    std::uint8_t tried = 0;
    for (int attempt = 0; attempt < kAttempts && !IsJobDeleted(); ++attempt) {
        // Worked example: protocols IP|IPX with IP primary. IP fails, so tried becomes IP and next
        // is IPX. IPX fails, tried becomes IP|IPX, next is 0, and the loop breaks.
        const std::uint8_t transport = primary_;
        if (TryTransport(transport)) {
            LogWrite("ok, connected, return TURE\n");
            WritePortTransport(portName_, primary_);
            return 1;
        }
        tried |= transport;
        const std::uint8_t next = NextTransport(transport, protocols_, tried);
        if (next == 0) {
            break;
        }
        primary_ = next;
    }
    LogWrite("failed to connect, return FALSE\n");
    // The last transport chosen is stored even on failure, so the next job starts from the last
    // fallback.
    WritePortTransport(portName_, primary_);
    ClosePrinter();
    return 0;
}

bool CNPC::TryTransport(std::uint8_t transport) {
    switch (transport) {
        case kProtocolIpx:
            LogWrite("Trying IPX Connection...");
            return RunSpxSequence();
        case kProtocolIp:
            LogWrite("Trying IP Connection...");
            // The DNS name is tried first; the numeric address is tried only if that attempt
            // fails.
            if (!dnsName_.empty() && RunStreamSequence(kProtocolIp, dnsName_, kTcpJobPort)) {
                LogWrite("ok, connected using DNS, return TURE\n");
                return true;
            }
            return RunStreamSequence(kProtocolIp, ip_, kTcpJobPort);
        case kProtocolDlc:
            LogWrite("Trying DLC Connection...");
            return RunStreamSequence(kProtocolDlc, mac_, kDlcJobSap);
        default:
            return false;
    }
}

std::unique_ptr<JobStreamLink> CNPC::MakeLink(std::uint8_t transport) {
    // The lambda captures this, so every wait of the link stops once this CNPC's job is deleted.
    // Any transport other than IP or IPX gets a DLC link.
    const LinkTiming timing{settings_.linkTimeOutMs, settings_.linkRetries, [this] { return IsJobDeleted(); },
                            settings_.cardLostMs};
    switch (transport) {
        case kProtocolIp:
            return std::make_unique<TcpLink>(timing);
        case kProtocolIpx:
            return std::make_unique<SpxLink>(timing);
        default:
            return std::make_unique<DlcLink>(timing);
    }
}

// A job cancelled in this process (CallCancel.h) ends the pause at once.
void CNPC::Pause(std::uint32_t milliseconds) {
    // poll with no descriptors only sleeps for the slice. Returning false means the slices alone
    // never end the wait early.
    plat::WaitInSlices(milliseconds, [](std::uint32_t sliceMs) {
        poll(nullptr, 0, static_cast<int>(sliceMs));
        return false;
    });
}

bool CNPC::WaitAfterRefusal(std::uint32_t& refusals) {
    // With linkRetries 3, refusals 1 and 2 pause for busyWaitMs and the third returns false. With
    // 0 or 1, the first refusal ends the attempt.
    if (++refusals >= settings_.linkRetries) {
        return false;
    }
    Pause(settings_.busyWaitMs);
    return true;
}

LinkResult CNPC::ReceiveReady(JobStreamLink& link, std::uint8_t& byte) {
    if (IsJobDeleted()) {
        return kLinkNothingReceived;
    }
    std::size_t length = 1;
    const LinkResult result = link.Receive(&byte, length);
    // A receive of zero bytes means the print server closed the connection, which reads as lost.
    return result == kLinkReceived && length == 0 ? kLinkNotConnected : result;
}

bool CNPC::AskReady(JobStreamLink& link, const std::string& address, std::uint16_t port, std::uint8_t& byte) {
    std::uint32_t refusals = 0;
    while (!IsJobDeleted()) {
        const LinkResult connected = link.Connect(address.c_str(), port);
        if (connected == kLinkRefused) {
            if (!WaitAfterRefusal(refusals)) {
                return false;
            }
            continue;
        }
        if (connected != kLinkConnected) {
            LogPrintf("connection error %d\n", connected);
            return false;
        }
        const LinkResult ready = ReceiveReady(link, byte);
        if (ready == kLinkReceived) {
            // An accepted or a rejected byte both return true with the link open; the caller
            // decides from byte.
            LogWrite(byte == kReadyByte ? "request accepted\n" : "request rejected\n");
            return true;
        }
        LogPrintf("ready byte not received: %d\n", ready);
        link.Close();
        return false;
    }
    return false;
}

bool CNPC::RunStreamSequence(std::uint8_t transport, const std::string& address, std::uint16_t port) {
    std::unique_ptr<JobStreamLink> link = MakeLink(transport);
    std::uint8_t byte = 0;
    // A busy answer closes the link, pauses and reconnects the same link object. The loop ends
    // when AskReady fails: refusals are used up, an error occurs, or the job is deleted.
    while (AskReady(*link, address, port, byte)) {
        if (byte == kReadyByte) {
            return Established(std::move(link), transport);
        }
        link->Close();
        Pause(settings_.busyWaitMs);
    }
    return false;
}

bool CNPC::RunSpxSequence() {
    std::unique_ptr<JobStreamLink> link = MakeLink(kProtocolIpx);
    std::uint8_t byte = 0;
    // The status socket tells whether the card is ready; the job goes to the job socket.
    while (AskReady(*link, ipx_, kSpxStatusSocket, byte)) {
        // The status link is closed whatever the answer. On ready, the same object reconnects to
        // the job socket.
        link->Close();
        if (byte == kReadyByte) {
            return link->Connect(ipx_.c_str(), kSpxJobSocket) == kLinkConnected &&
                   Established(std::move(link), kProtocolIpx);
        }
        Pause(settings_.busyWaitMs);
    }
    return false;
}

bool CNPC::Established(std::unique_ptr<JobStreamLink> link, std::uint8_t transport) {
    link_ = std::move(link);
    current_ = transport;
    // CONNECTED and link_ are set before the banner, because SendAll needs link_. A failed banner
    // returns the port to OPEN through DropLink.
    state_ = PM32_PORT_CONNECTED;
    if (SendBanner()) {
        return true;
    }
    // The link may be gone already: the print server dropped it.
    LogWrite("banner not sent\n");
    DropLink(true);
    return false;
}

bool CNPC::SendBanner() {
    plat::JobInfo1 job;
    const bool haveJob = printer_ != nullptr && plat::GetJob(printer_, jobId_, job);
    const std::string text = BannerText(haveJob ? &job : nullptr);
    // The header carries the text's size and goes first, then the text itself.
    const std::vector<std::uint8_t> header = BannerHeader(text.size());
    return SendAll(header.data(), header.size()) == kLinkSent &&
           SendAll(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) == kLinkSent;
}

LinkResult CNPC::SendAll(const std::uint8_t* bytes, std::size_t count) {
    if (!link_) {
        return kLinkNotConnected;
    }
    std::size_t offset = 0;
    bool held = false;  // the print server took nothing for a whole wait of the link
    while (true) {
        std::size_t taken = 0;
        const LinkResult result = link_->Send(bytes + offset, count - offset, taken);
        // Only the bytes the link accepted advance the offset; the rest is offered again on the
        // next pass.
        offset += taken;
        // A lost link is forgotten at once, and the port returns to OPEN.
        if (result == kLinkNotConnected) {
            DropLink(false);
            return result;
        }
        if (result != kLinkNotAllSent || IsJobDeleted()) {
            // Worked example: a pass takes 0 bytes, so "not taking data" is reported and held
            // becomes true. The next pass sends everything, so "printing" is reported before
            // returning.
            if (held && result == kLinkSent) {
                ReportState(kStrPrinting);
            }
            return result;
        }
        // Only the bytes the link has not taken go again. A print server that takes nothing is
        // still there while the link holds: a printer out of paper takes the job later.
        if (taken == 0) {
            LogWrite("the print server takes no data: waiting\n");
            if (!held) {
                ReportState(kStrNotTakingData);
            }
        } else if (held) {
            ReportState(kStrPrinting);
        }
        held = taken == 0;
    }
}

std::size_t CNPC::MaxWriteBytes() const {
    // Without a link this is one packet's worth of data bytes.
    return (link_ ? link_->PacketsPerSend() : 1) * kMaxDataBytes;
}

LinkResult CNPC::Receive(std::uint8_t* buffer, std::size_t& length) {
    if (!link_) {
        return kLinkNotConnected;
    }
    const LinkResult result = link_->Receive(buffer, length);
    // As in SendAll, a lost link is dropped so the port returns to OPEN.
    if (result == kLinkNotConnected) {
        DropLink(false);
    }
    return result;
}

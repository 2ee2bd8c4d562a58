/*
 * Emulates a DLC adapter's command interface over the LAN engine: Execute dispatches each command
 * block to a handler, which either returns a nonzero status at once or returns 0 and completes the
 * block now or later through CompleteCommand or an event posted to board_. SAP records own a
 * SapPort and their link records; each link record owns a LinkStation whose callbacks come back
 * through the record into OnLinkData, OnLinkAcknowledged and OnLinkEvent. Received frames are
 * copied into buffers from the program's pool and reach the program through a pending RECEIVE and
 * board_. Ended link records are kept in retired_ and freed only later: at the next command, or by
 * a task scheduled after a Closed event.
 */
#include "platform/dlc/DlcAdapter.h"

#include <cerrno>
#include <cstring>

#include "platform/dlc/AdapterAddress.h"
#include "platform/lan/LanDrops.h"
#include "platform/lan/LanEngine.h"
#include "platform/lan/LanFrame.h"

namespace plat {

namespace {

// Reported by DIR.STATUS and the cap on how many SAPs OpenSap allows at once.
constexpr std::uint8_t kMaxSaps = 126;
// DIR.STATUS reports available stations as this minus the open links, cast to eight bits.
constexpr std::uint8_t kMaxStations = 255;
// Window used when OPEN.STATION gives maxOut 0, and for every link opened by a remote connect
// request.
constexpr std::uint8_t kDefaultWindow = 7;

// A station ID holds the SAP in its high byte: 0x0403 gives SAP 0x04.
std::uint8_t SapOf(std::uint16_t stationId) {
    return static_cast<std::uint8_t>(stationId >> 8);
}
// The low byte is the link number; 0 names the SAP itself rather than a link.
std::uint8_t LinkOf(std::uint16_t stationId) {
    return static_cast<std::uint8_t>(stationId & 0xFF);
}

// Casts without checking; every handler tests the result for null before use.
template <class Table>
Table* TableOf(DlcCommandBlock& block) {
    return static_cast<Table*>(block.parameter.table);
}

// The frame of a transmit: the first buffer (past `skip` bytes) followed by the second.
bool FrameData(const DlcTransmitParms& table, std::size_t skip, std::vector<std::uint8_t>& data) {
    // Rejects a skip longer than the first buffer, and any nonzero length whose pointer is null; a
    // first length equal to skip is allowed and yields only the second buffer's bytes.
    if (table.firstLength < skip || (table.firstLength > 0 && table.firstBuffer == nullptr) ||
        (table.secondLength > 0 && table.secondBuffer == nullptr)) {
        return false;
    }
    auto first = static_cast<const std::uint8_t*>(table.firstBuffer);
    auto second = static_cast<const std::uint8_t*>(table.secondBuffer);
    data.clear();
    if (table.firstLength > skip) {
        data.insert(data.end(), first + skip, first + table.firstLength);
    }
    if (table.secondLength > 0) {
        data.insert(data.end(), second, second + table.secondLength);
    }
    return true;
}

}  // namespace

// False means no RECEIVE or pool buffer took the frame; OnLinkData has then marked the record
// starved.
bool DlcLinkRecord::OnData(std::vector<std::uint8_t>& data) {
    return adapter_.OnLinkData(*this, data);
}

void DlcLinkRecord::OnAcknowledged(std::size_t count) {
    adapter_.OnLinkAcknowledged(*this, count);
}

void DlcLinkRecord::OnEvent(ReliableLink::Event event) {
    adapter_.OnLinkEvent(*this, event);
}

void DlcSapRecord::OnUiFrame(const HardwareAddress& source, std::uint8_t sourceSap,
                             std::span<const std::uint8_t> data) {
    adapter_.OnUiFrame(*this, source, sourceSap, data);
}

void DlcSapRecord::OnConnectRequest(const HardwareAddress& source, std::uint8_t sourceSap) {
    adapter_.OnConnectRequest(*this, source, sourceSap);
}

// Lowest link number from 1 to stationCount not in use: with stationCount 2 and link 1 open it
// gives 2; with 1 and 2 open, or stationCount 0, it gives 0, which callers take as "no station
// left".
std::uint8_t DlcSapRecord::FreeLinkNumber() const {
    for (unsigned number = 1; number <= stationCount; ++number) {
        if (!links.contains(static_cast<std::uint8_t>(number))) {
            return static_cast<std::uint8_t>(number);
        }
    }
    return 0;
}

// board_ gets a function that reports the pool's free buffers, or 0 before BUFFER.CREATE.
DlcAdapter::DlcAdapter(const HardwareAddress& station)
    : station_(station),
      board_([this] { return static_cast<std::uint16_t>(pool_ ? pool_->FreeCount() : 0); }) {}

// Shutting here completes every block the program still waits on before the records go.
DlcAdapter::~DlcAdapter() {
    Shut();
}

// Runs once: shut_ also tells TransmitUi, after it takes the lock back, that the adapter closed
// while its frame was out.
void DlcAdapter::Shut() {
    if (shut_) {
        return;
    }
    shut_ = true;
    board_.EndAll(kDlcStatusAdapterClosed);
    // Each pending RECEIVE completes with "adapter closed" before the map is emptied.
    for (auto& [id, receive] : receives_) {
        CompleteCommand(receive, kDlcStatusAdapterClosed);
    }
    receives_.clear();
    retired_.clear();
    for (auto& [number, sap] : saps_) {
        for (auto& [link, record] : sap->links) {
            // A connect waiting for the remote answer, or a close waiting for its agreement, would
            // otherwise never complete.
            for (DlcCommandBlock* block : {record->connectBlock, record->closeBlock}) {
                if (block != nullptr) {
                    CompleteCommand(block, kDlcStatusAdapterClosed);
                }
            }
        }
    }
    saps_.clear();
}

// Clearing retired_ first frees link records ended by earlier events, whose callbacks have
// returned by now. Only TransmitUi gets the lock, because it alone releases it while sending.
std::uint8_t DlcAdapter::Execute(DlcCommandBlock& block, std::unique_lock<std::recursive_mutex>& lock) {
    retired_.clear();
    switch (block.command) {
        case kDlcDirStatus:
            return DirStatus(block);
        case kDlcBufferCreate:
            return BufferCreate(block);
        case kDlcBufferFree:
            return BufferFree(block);
        case kDlcOpenSap:
            return OpenSap(block);
        case kDlcCloseSap:
            return CloseSap(block);
        case kDlcOpenStation:
            return OpenStation(block);
        case kDlcConnectStation:
            return ConnectStation(block);
        case kDlcCloseStation:
            return CloseStation(block);
        case kDlcReset:
            return ResetStations(block);
        case kDlcReceive:
            return Receive(block);
        case kDlcReceiveCancel:
            return ReceiveCancel(block);
        case kDlcRead:
            return Read(block);
        case kDlcReadCancel:
            return ReadCancel(block);
        case kDlcTransmitUiFrame:
            return TransmitUi(block, lock);
        case kDlcTransmitIFrame:
            return TransmitI(block);
        default:
            return kDlcStatusInvalidCommand;
    }
}

std::uint8_t DlcAdapter::DirStatus(DlcCommandBlock& block) {
    auto* table = TableOf<DlcDirStatusParms>(block);
    if (table == nullptr) {
        return kDlcStatusInvalidParameter;
    }
    // The table is zeroed so fields the adapter does not fill read as 0.
    std::memset(table, 0, sizeof *table);
    ToAdapterForm(station_, table->permanentAddress);
    ToAdapterForm(station_, table->nodeAddress);
    std::size_t links = 0;
    for (const auto& [number, sap] : saps_) {
        links += sap->links.size();
    }
    table->maxSaps = kMaxSaps;
    table->openSaps = static_cast<std::uint8_t>(saps_.size());
    table->maxStations = kMaxStations;
    table->openStations = static_cast<std::uint8_t>(links);
    table->availableStations = static_cast<std::uint8_t>(kMaxStations - links);
    table->maxFrameLength = kDlcMaxFrameSize;
    table->adapterType = kDlcAdapterTypeSegment;
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::BufferCreate(DlcCommandBlock& block) {
    auto* table = TableOf<DlcBufferCreateParms>(block);
    // The pool needs room for at least two buffers; a second BUFFER.CREATE is refused while one
    // pool exists.
    if (table == nullptr || table->buffer == nullptr || table->bufferSize < 2 * kDlcBufferSize) {
        return kDlcStatusInvalidParameter;
    }
    if (pool_) {
        return kDlcStatusNoBufferPool;
    }
    pool_ = std::make_unique<BufferPool>(table->buffer, table->bufferSize);
    // The pool handle given back is the program's own buffer address.
    table->poolHandle = table->buffer;
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::BufferFree(DlcCommandBlock& block) {
    auto* table = TableOf<DlcBufferFreeParms>(block);
    if (table == nullptr) {
        return kDlcStatusInvalidParameter;
    }
    if (!pool_) {
        return kDlcStatusNoBufferPool;
    }
    // Free count and starved links are updated even when the buffer was not valid, before that
    // error is returned.
    bool valid = pool_->Release(table->firstBuffer);
    table->buffersLeft = static_cast<std::uint16_t>(pool_->FreeCount());
    FeedStarvedLinks();
    if (!valid) {
        return kDlcStatusInvalidBuffer;
    }
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::OpenSap(DlcCommandBlock& block) {
    auto* table = TableOf<DlcOpenSapParms>(block);
    // Only even, nonzero SAP values are accepted.
    if (table == nullptr || table->sapValue == 0 || (table->sapValue & 1) != 0) {
        return kDlcStatusInvalidParameter;  // SAP 0 is the null SAP; odd values are group SAPs
    }
    if (saps_.contains(table->sapValue) || saps_.size() >= kMaxSaps) {
        return kDlcStatusSapInUse;
    }
    auto record = std::make_unique<DlcSapRecord>(*this, table->sapValue, table->stationCount);
    int error = 0;
    record->port = SapPort::Open(station_, table->sapValue, *record, error);
    if (!record->port) {
        return error == EADDRINUSE ? kDlcStatusSapInUse : kDlcStatusNotInstalled;
    }
    // The SAP's station ID has link number 0: SAP 0x04 gives 0x0400.
    table->stationId = static_cast<std::uint16_t>(table->sapValue << 8);
    table->linkStationsAvailable = table->stationCount;
    saps_[table->sapValue] = std::move(record);
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::CloseSap(DlcCommandBlock& block) {
    std::uint16_t stationId = block.parameter.stationId;
    // Only a SAP's own ID (link byte 0) can close it.
    DlcSapRecord* sap = LinkOf(stationId) == 0 ? FindSap(stationId) : nullptr;
    if (sap == nullptr) {
        return kDlcStatusInvalidStationId;
    }
    // EndLink moves each record into retired_; clearing at once frees it, since no link callback
    // is running inside a command.
    while (!sap->links.empty()) {
        EndLink(*sap->links.begin()->second);
        retired_.clear();
    }
    // true ends the READ state of every station of this SAP; frames still queued for them go back
    // to the pool.
    board_.EndStation(stationId, true, kDlcStatusInvalidStationId,
                      [this](DlcBuffer* frame) { pool_->Release(frame); });
    EndReceives(stationId, true, kDlcStatusInvalidStationId);
    saps_.erase(SapOf(stationId));
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::OpenStation(DlcCommandBlock& block) {
    auto* table = TableOf<DlcOpenStationParms>(block);
    if (table == nullptr || table->remoteNodeAddress == nullptr) {
        return kDlcStatusInvalidParameter;
    }
    // Links are opened on a SAP's ID, never on another link's.
    DlcSapRecord* sap = LinkOf(table->sapStationId) == 0 ? FindSap(table->sapStationId) : nullptr;
    if (sap == nullptr) {
        return kDlcStatusInvalidStationId;
    }
    std::uint8_t number = sap->FreeLinkNumber();
    if (number == 0) {
        return kDlcStatusNoStations;
    }
    // SAP 0x04 with free number 1 gives link ID 0x0401.
    auto stationId = static_cast<std::uint16_t>(sap->sap << 8 | number);
    auto record = std::make_unique<DlcLinkRecord>(*this, stationId);
    int error = 0;
    record->link = LinkStation::Open(*sap->port, FromAdapterForm(table->remoteNodeAddress), table->remoteSap,
                                     table->maxOut != 0 ? table->maxOut : kDefaultWindow, *record, error);
    // Any failure to open the link station is reported as the station already existing.
    if (!record->link) {
        return kDlcStatusStationExists;
    }
    table->linkStationId = stationId;
    sap->links[number] = std::move(record);
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::ConnectStation(DlcCommandBlock& block) {
    auto* table = TableOf<DlcConnectStationParms>(block);
    if (table == nullptr) {
        return kDlcStatusInvalidParameter;
    }
    DlcLinkRecord* record = FindLink(table->stationId);
    if (record == nullptr) {
        return kDlcStatusInvalidStationId;
    }
    // A link opened by a remote connect request is accepted here and completes at once.
    if (record->awaitingAccept) {
        record->awaitingAccept = false;
        record->link->Accept();
        CompleteCommand(&block, kDlcStatusSuccess);
        return 0;
    }
    auto state = record->link->State();
    // One connect at a time, and none on a link that is up or going down.
    if (record->connectBlock != nullptr || state == ReliableLink::State::Connected ||
        state == ReliableLink::State::Disconnecting) {
        return kDlcStatusInvalidState;
    }
    record->connectBlock = &block;  // completes when the remote station answers, or fails to
    record->link->Connect();
    return 0;
}

std::uint8_t DlcAdapter::CloseStation(DlcCommandBlock& block) {
    DlcLinkRecord* record = FindLink(block.parameter.stationId);
    if (record == nullptr || record->closeBlock != nullptr) {
        return record == nullptr ? kDlcStatusInvalidStationId : kDlcStatusInvalidState;
    }
    // A connected link completes the close on the Closed event; any other state is ended and
    // answered at once.
    if (record->link->State() == ReliableLink::State::Connected) {
        record->closeBlock = &block;  // completes when the remote station agrees, or stays silent
        record->link->Disconnect();
        return 0;
    }
    EndLink(*record);
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::ResetStations(DlcCommandBlock& block) {
    std::uint16_t stationId = block.parameter.stationId;
    DlcSapRecord* sap = FindSap(stationId);
    // A SAP ID resets every link of that SAP; a link ID must name an open link and resets only it.
    if (sap == nullptr || (LinkOf(stationId) != 0 && FindLink(stationId) == nullptr)) {
        return kDlcStatusInvalidStationId;
    }
    // Records are gathered first because EndLink erases them from sap->links while this loop would
    // still walk it.
    std::vector<DlcLinkRecord*> reset;
    for (auto& [number, record] : sap->links) {
        if (LinkOf(stationId) == 0 || number == LinkOf(stationId)) {
            reset.push_back(record.get());
        }
    }
    for (DlcLinkRecord* record : reset) {
        EndLink(*record);  // the remote station is told by a DM when the station goes
    }
    retired_.clear();
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::Receive(DlcCommandBlock& block) {
    auto* table = TableOf<DlcReceiveParms>(block);
    if (table == nullptr) {
        return kDlcStatusInvalidParameter;
    }
    if (!pool_) {
        return kDlcStatusNoBufferPool;
    }
    if (!StationExists(table->stationId)) {
        return kDlcStatusInvalidStationId;
    }
    // At most one RECEIVE per station ID; a link with none falls back to its SAP's.
    if (receives_.contains(table->stationId)) {
        return kDlcStatusInvalidState;
    }
    receives_[table->stationId] = &block;  // stays pending until cancelled
    // A new RECEIVE may be what a starved link was waiting for.
    FeedStarvedLinks();
    return 0;
}

std::uint8_t DlcAdapter::ReceiveCancel(DlcCommandBlock& block) {
    std::uint16_t stationId = block.parameter.stationId;
    auto it = receives_.find(stationId);
    // Cancelling succeeds even with no RECEIVE pending, as long as the station exists.
    if (it == receives_.end() && !StationExists(stationId)) {
        return kDlcStatusInvalidStationId;
    }
    if (it != receives_.end()) {
        CompleteCommand(it->second, kDlcStatusCancelledByUser);
        receives_.erase(it);
    }
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::Read(DlcCommandBlock& block) {
    auto* table = TableOf<DlcReadParms>(block);
    // Option values above kDlcReadAll are refused; kDlcReadAll skips the station check.
    if (table == nullptr || table->optionIndicator > kDlcReadAll) {
        return kDlcStatusInvalidParameter;
    }
    bool known = table->optionIndicator == kDlcReadAll ||
                 (table->optionIndicator == kDlcReadSap ? FindSap(table->stationId) != nullptr
                                                        : StationExists(table->stationId));
    if (!known) {
        return kDlcStatusInvalidStationId;
    }
    board_.Issue(&block);
    return 0;
}

std::uint8_t DlcAdapter::ReadCancel(DlcCommandBlock& block) {
    // Fails when the named READ is not one board_ holds.
    if (block.parameter.readBlock == nullptr || !board_.Cancel(block.parameter.readBlock)) {
        return kDlcStatusNothingToCancel;
    }
    CompleteCommand(&block, kDlcStatusSuccess);
    return 0;
}

std::uint8_t DlcAdapter::TransmitUi(DlcCommandBlock& block, std::unique_lock<std::recursive_mutex>& lock) {
    auto* table = TableOf<DlcTransmitParms>(block);
    std::vector<std::uint8_t> data;
    // The first buffer starts with the LAN header, which is skipped for the data but read for the
    // destination.
    if (table == nullptr || !FrameData(*table, kDlcLanHeaderSize, data)) {
        return kDlcStatusInvalidParameter;
    }
    if (LinkOf(table->stationId) != 0 || FindSap(table->stationId) == nullptr) {
        return kDlcStatusInvalidStationId;
    }
    if (data.size() > kDlcMaxFrameSize) {
        return kDlcStatusInvalidFrameLength;
    }
    auto header = static_cast<const std::uint8_t*>(table->firstBuffer);
    HardwareAddress destination = FromAdapterForm(header + 2);
    // Everything needed is copied out before the lock is released, so nothing of the table is read
    // while unlocked.
    HardwareAddress source = station_;
    std::uint8_t sap = SapOf(table->stationId);
    std::uint8_t remoteSap = table->remoteSap;
    std::uint16_t stationId = table->stationId;
    // Keeps this adapter alive through the unlocked send even if its last other owner lets go.
    auto self = shared_from_this();  // the adapter may be closed while the frame is out
    lock.unlock();
    SendUiFrame(source, sap, destination, remoteSap, data);
    lock.lock();
    // If Shut ran meanwhile, the block only gets its status; no completion event is posted.
    block.status = shut_ ? kDlcStatusAdapterClosed : kDlcStatusSuccess;
    if (!shut_) {
        board_.Post(TransmitCompletionEvent(stationId, &block));
    }
    return 0;
}

std::uint8_t DlcAdapter::TransmitI(DlcCommandBlock& block) {
    auto* table = TableOf<DlcTransmitParms>(block);
    std::vector<std::uint8_t> data;
    // An I-frame's buffers hold data only, so nothing is skipped.
    if (table == nullptr || !FrameData(*table, 0, data)) {
        return kDlcStatusInvalidParameter;
    }
    DlcLinkRecord* record = FindLink(table->stationId);
    if (record == nullptr) {
        return kDlcStatusInvalidStationId;
    }
    if (data.size() > kDlcMaxFrameSize) {
        return kDlcStatusInvalidFrameLength;
    }
    // A nonzero result from Send, such as on a link not up, is reported as invalid state and
    // nothing is queued.
    if (record->link->Send(std::move(data)) != 0) {
        return kDlcStatusInvalidState;
    }
    // Blocks queue in send order, which OnLinkAcknowledged relies on.
    record->transmits.push_back(&block);  // completes when the remote station acknowledges it
    return 0;
}

void DlcAdapter::OnLinkAcknowledged(DlcLinkRecord& record, std::size_t count) {
    // Completes the oldest blocks first: with three pending and count 2, the first two complete
    // and the third waits; a count beyond the queue is ignored.
    for (; count > 0 && !record.transmits.empty(); --count) {
        DlcCommandBlock* block = record.transmits.front();
        record.transmits.pop_front();
        block->status = kDlcStatusSuccess;
        board_.Post(TransmitCompletionEvent(record.stationId, block));
    }
}

void DlcAdapter::FailTransmits(DlcLinkRecord& record) {
    // Every unacknowledged transmit completes with "transmit failed" through its completion event.
    for (DlcCommandBlock* block : record.transmits) {
        block->status = kDlcStatusTransmitFailed;
        board_.Post(TransmitCompletionEvent(record.stationId, block));
    }
    record.transmits.clear();
}

void DlcAdapter::PostStatus(DlcLinkRecord& record, std::uint16_t code) {
    board_.Post(StatusChangeEvent(record.stationId, code, record.link->Remote(), record.link->RemoteSap()));
}

void DlcAdapter::OnLinkEvent(DlcLinkRecord& record, ReliableLink::Event event) {
    using Event = ReliableLink::Event;
    switch (event) {
        // Connection outcomes only complete a CONNECT.STATION that is waiting; an accepted
        // incoming link has none.
        case Event::Connected:
        case Event::ConnectFailed:
        case Event::Refused:
            if (record.connectBlock != nullptr) {
                CompleteCommand(record.connectBlock,
                                event == Event::Connected ? kDlcStatusSuccess : kDlcStatusConnectFailed);
                record.connectBlock = nullptr;
            }
            break;
        case Event::RemoteBusy:
            PostStatus(record, kDlcRemoteBusy);
            break;
        case Event::RemoteReady:
            PostStatus(record, kDlcRemoteBusyCleared);
            break;
        // A remote station that disconnected with I-frames of this one unacknowledged rejected
        // them: that shows as FRMR, told apart from an orderly DISC.
        case Event::PeerDisconnected:
        case Event::PeerReset:
            FailTransmits(record);
            PostStatus(record, event == Event::PeerDisconnected ? kDlcDmOrDiscReceived : kDlcFrmrReceived);
            break;
        case Event::Lost:
            FailTransmits(record);
            PostStatus(record, kDlcLinkLost);
            break;
        case Event::Closed:
            // closeBlock is completed and cleared first, else EndLink would complete it as an
            // invalid station.
            if (record.closeBlock != nullptr) {
                CompleteCommand(record.closeBlock, kDlcStatusSuccess);
                record.closeBlock = nullptr;
            }
            EndLink(record);
            // The record is now in retired_ and this call is still inside its link's callback, so
            // it is freed by a later task rather than here.
            ScheduleRetiredCleanup();
            break;
    }
}

bool DlcAdapter::OnLinkData(DlcLinkRecord& record, std::vector<std::uint8_t>& data) {
    const LinkStation& link = *record.link;
    // I-frame data has no LLC control byte to pass, so 0 is given.
    if (!TakeFrame(record.stationId, link.Remote(), SapOf(record.stationId), link.RemoteSap(), 0, data)) {
        record.starved = true;  // the remote station hears that this one is busy
        return false;
    }
    return true;
}

void DlcAdapter::OnUiFrame(DlcSapRecord& sap, const HardwareAddress& source, std::uint8_t sourceSap,
                           std::span<const std::uint8_t> data) {
    // A frame that finds no RECEIVE is lost, as on the wire; one that finds no room in the pool was
    // not taken in time by the program, and is counted with the segment's drops.
    const auto stationId = static_cast<std::uint16_t>(sap.sap << 8);
    // With no RECEIVE the frame is dropped silently; only a failure with one pending is counted.
    if (ReceiveFor(stationId) != nullptr &&
        !TakeFrame(stationId, source, sap.sap, sourceSap, kLlcUiControl, data)) {
        CountLanDrop();
    }
}

void DlcAdapter::OnConnectRequest(DlcSapRecord& sap, const HardwareAddress& source, std::uint8_t sourceSap) {
    // With no link number free the request is ignored.
    std::uint8_t number = sap.FreeLinkNumber();
    if (number == 0) {
        return;  // refused: no station left
    }
    auto record = std::make_unique<DlcLinkRecord>(*this, static_cast<std::uint16_t>(sap.sap << 8 | number));
    int error = 0;
    record->link = LinkStation::Open(*sap.port, source, sourceSap, kDefaultWindow, *record, error);
    if (!record->link) {
        return;
    }
    // Stays set until the program's CONNECT.STATION accepts the link.
    record->awaitingAccept = true;  // DLC.CONNECT.STATION accepts it
    DlcLinkRecord& opened = *record;
    sap.links[number] = std::move(record);
    // Tells the program's READs, with the remote's address and SAP, that a remote station asks to
    // connect.
    PostStatus(opened, kDlcConnectRequest);
}

bool DlcAdapter::TakeFrame(std::uint16_t stationId, const HardwareAddress& source, std::uint8_t dsap,
                           std::uint8_t ssap, std::uint8_t control, std::span<const std::uint8_t> data) {
    // Needs a RECEIVE for the station or its SAP and a pool buffer that takes the data; otherwise
    // nothing is posted.
    DlcCommandBlock* receive = ReceiveFor(stationId);
    DlcBuffer* frame = receive != nullptr && pool_ ? pool_->TakeFrame(data) : nullptr;
    if (frame == nullptr) {
        return false;
    }
    frame->stationId = stationId;
    // The emulated LAN header names this adapter as destination and the remote as source; the DLC
    // header carries the SAPs and control byte.
    ToAdapterForm(station_, frame->lanHeader + 2);
    ToAdapterForm(source, frame->lanHeader + kDlcLanSourceOffset);
    frame->dlcHeader[0] = dsap;
    frame->dlcHeader[kDlcSourceSapOffset] = ssap;
    frame->dlcHeader[2] = control;
    // The RECEIVE stays pending; each frame is posted to the READs with that RECEIVE's flag.
    board_.Post(ReceiveDataEvent(stationId, TableOf<DlcReceiveParms>(*receive)->receiveFlag, frame));
    return true;
}

void DlcAdapter::FeedStarvedLinks() {
    for (auto& [number, sap] : saps_) {
        for (auto& [link, record] : sap->links) {
            // A link stays busy until there is both a RECEIVE for it and at least one free pool
            // buffer.
            if (record->starved && ReceiveFor(record->stationId) != nullptr && pool_ &&
                pool_->FreeCount() > 0) {
                record->starved = false;
                record->link->SetLocalBusy(false);
            }
        }
    }
}

void DlcAdapter::EndLink(DlcLinkRecord& record) {
    // Pending connect and close blocks complete as an invalid station and are cleared, so later
    // code does not complete them again.
    for (DlcCommandBlock** block : {&record.connectBlock, &record.closeBlock}) {
        if (*block != nullptr) {
            CompleteCommand(*block, kDlcStatusInvalidStationId);
            *block = nullptr;
        }
    }
    // false limits this to the one link station; its queued frames go back to the pool.
    board_.EndStation(record.stationId, false, kDlcStatusInvalidStationId,
                      [this](DlcBuffer* frame) { pool_->Release(frame); });
    EndReceives(record.stationId, false, kDlcStatusInvalidStationId);
    FailTransmits(record);  // reported to the READs of the SAP
    // Assumes the record's SAP is still open; the record is moved to retired_ so it outlives any
    // callback of its link still on the stack.
    DlcSapRecord* sap = FindSap(record.stationId);
    auto it = sap->links.find(LinkOf(record.stationId));
    retired_.push_back(std::move(it->second));
    sap->links.erase(it);
}

void DlcAdapter::EndReceives(std::uint16_t stationId, bool wholeSap, std::uint8_t status) {
    for (auto it = receives_.begin(); it != receives_.end();) {
        // For a whole SAP, IDs match on the high byte, so 0x0400 also ends RECEIVEs of 0x0401 and
        // 0x0402.
        bool concerned = wholeSap ? SapOf(it->first) == SapOf(stationId) : it->first == stationId;
        if (concerned) {
            CompleteCommand(it->second, status);
            it = receives_.erase(it);
        } else {
            ++it;
        }
    }
}

void DlcAdapter::ScheduleRetiredCleanup() {
    // The weak pointer lets the adapter be destroyed before the task runs, which then does
    // nothing.
    std::weak_ptr<DlcAdapter> weak = weak_from_this();
    LanEngine::Get().After(0, [weak] {
        if (auto adapter = weak.lock()) {
            adapter->retired_.clear();
        }
    });
}

DlcSapRecord* DlcAdapter::FindSap(std::uint16_t stationId) {
    auto it = saps_.find(SapOf(stationId));
    return it == saps_.end() ? nullptr : it->second.get();
}

DlcLinkRecord* DlcAdapter::FindLink(std::uint16_t stationId) {
    DlcSapRecord* sap = FindSap(stationId);
    // A link byte of 0 names the SAP, never a link.
    if (sap == nullptr || LinkOf(stationId) == 0) {
        return nullptr;
    }
    auto it = sap->links.find(LinkOf(stationId));
    return it == sap->links.end() ? nullptr : it->second.get();
}

bool DlcAdapter::StationExists(std::uint16_t stationId) {
    return LinkOf(stationId) == 0 ? FindSap(stationId) != nullptr : FindLink(stationId) != nullptr;
}

DlcCommandBlock* DlcAdapter::ReceiveFor(std::uint16_t stationId) {
    // A link station's frames go to its own RECEIVE, else to its SAP's.
    for (std::uint16_t id : {stationId, static_cast<std::uint16_t>(stationId & 0xFF00)}) {
        auto it = receives_.find(id);
        if (it != receives_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

}  // namespace plat

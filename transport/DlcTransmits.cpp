/*
 * Keeps each outgoing transmit, with its LAN header and a private copy of the data, alive in one
 * locked map keyed by its command block, from before it is issued until its completion is seen.
 * Completions come back through READs, whose chain of completed blocks DlcFreeTransmitCompletions
 * erases from the map. DlcCollectTransmits issues such READs itself until a station has none left
 * or its time runs out. Entries that are no longer pending can also be swept for every station, or
 * for one closed SAP, where station ids are matched on their high byte.
 */
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "platform/services/Undestroyed.h"
#include "transport/DlcCommandLayer.h"

namespace {

constexpr std::uint32_t kIFrameCompletionFlag = 0x50404030;

// A transmit with the LAN header and a copy of the data: the adapter reads them until the transmit
// completes, so they belong to it, not to the caller.
struct DlcTransmitCommand : DlcTableCommand<plat::DlcTransmitParms> {
    using DlcTableCommand::DlcTableCommand;

    // Left zero except for the destination, written from offset 2 by a UI frame; an I-frame does
    // not use it.
    std::uint8_t header[plat::kDlcLanHeaderSize] = {};
    std::vector<std::uint8_t> data;
};

// Transmits handed to the adapter whose completion has not been read, by command block.
struct TransmitsInFlight {
    std::mutex lock;
    std::map<const plat::DlcCommandBlock*, std::unique_ptr<DlcTransmitCommand>> byBlock;
};

TransmitsInFlight& InFlight() {
    return plat::Undestroyed<TransmitsInFlight>();
}

// Issues the transmit without an event: its completion comes through a READ of its station.
DlcResult IssueTransmit(std::unique_ptr<DlcTransmitCommand> transmit) {
    TransmitsInFlight& inFlight = InFlight();
    // Both pointers are taken before the move: the map then owns the command, whose address and
    // block stay the same.
    const plat::DlcCommandBlock* block = &transmit->block;
    DlcTransmitCommand* issued = transmit.get();
    // The guard sits inside the try, so a bad_alloc from the map's new node returns with the lock
    // already released.
    try {
        // Registered first: its completion may be read on another thread as soon as it is issued.
        std::lock_guard guard(inFlight.lock);
        inFlight.byBlock[block] = std::move(transmit);
    } catch (const std::bad_alloc&) {
        return kDlcNoMemory;
    }
    if (DlcIssue(*issued, false) == kDlcOk) {
        return kDlcOk;
    }
    // An issue the adapter refused is erased, which destroys the command together with its header
    // and data copy.
    std::lock_guard guard(inFlight.lock);
    inFlight.byBlock.erase(block);
    return kDlcFailed;
}

std::unique_ptr<DlcTransmitCommand> MakeTransmit(std::uint8_t code, std::uint16_t stationId, const void* data,
                                                 std::uint32_t length) {
    // Allocated with nothrow, so a shortage returns null, which the callers report as
    // kDlcNoMemory.
    std::unique_ptr<DlcTransmitCommand> transmit(new (std::nothrow) DlcTransmitCommand(code));
    if (!transmit) {
        return nullptr;
    }
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        transmit->data.assign(bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    transmit->table.stationId = stationId;
    return transmit;
}

}  // namespace

DlcResult DlcTransmitUiFrame(std::uint16_t stationId, const void* data, std::uint32_t length,
                             const std::uint8_t* destination, std::uint8_t remoteSap) {
    // The length is checked before anything is allocated or copied.
    if (!DlcAvailable() || length > plat::kDlcMaxFrameSize) {
        return kDlcFailed;
    }
    std::unique_ptr<DlcTransmitCommand> transmit =
        MakeTransmit(plat::kDlcTransmitUiFrame, stationId, data, length);
    if (!transmit) {
        return kDlcNoMemory;
    }
    // The destination goes at offset 2 of the header with each byte's bits reversed, the same
    // reversal DlcCopyFrame applies to a sender's address.
    std::memcpy(transmit->header + 2, destination, kDlcAddressBytes);
    ReverseBitsInBuffer(transmit->header + 2, kDlcAddressBytes);
    plat::DlcTransmitParms& table = transmit->table;
    table.remoteSap = remoteSap;
    // A UI frame is sent from two buffers: the LAN header first, then the caller's data.
    table.firstLength = plat::kDlcLanHeaderSize;
    table.firstBuffer = transmit->header;
    table.secondLength = static_cast<std::uint16_t>(length);
    table.secondBuffer = transmit->data.data();
    return IssueTransmit(std::move(transmit));
}

DlcResult DlcTransmitIFrame(std::uint16_t stationId, const void* data, std::uint32_t length) {
    if (!DlcAvailable() || length > plat::kDlcMaxFrameSize) {
        return kDlcFailed;
    }
    std::unique_ptr<DlcTransmitCommand> transmit =
        MakeTransmit(plat::kDlcTransmitIFrame, stationId, data, length);
    if (!transmit) {
        return kDlcNoMemory;
    }
    transmit->block.completionFlag = kIFrameCompletionFlag;
    transmit->table.firstLength = static_cast<std::uint16_t>(length);
    transmit->table.firstBuffer = transmit->data.data();
    return IssueTransmit(std::move(transmit));
}

int DlcFreeTransmitCompletions(const plat::DlcReadParms& read) {
    TransmitsInFlight& inFlight = InFlight();
    int freed = 0;
    std::lock_guard guard(inFlight.lock);
    const plat::DlcCommandBlock* block = read.completedCommands;
    // The walk stops at the reported count or at a null link, whichever comes first.
    for (unsigned i = 0; i < read.completedCommandCount && block != nullptr; ++i) {
        // The next link is read before the erase, which destroys the command that owns this block.
        const plat::DlcCommandBlock* next = block->next;
        // Erasing a block the map does not hold returns 0, so only transmits issued here are
        // counted.
        freed += static_cast<int>(inFlight.byBlock.erase(block));
        block = next;
    }
    return freed;
}

int DlcTransmitsInFlight(std::uint16_t stationId, bool wholeSap) {
    TransmitsInFlight& inFlight = InFlight();
    std::lock_guard guard(inFlight.lock);
    int count = 0;
    for (const auto& [block, transmit] : inFlight.byBlock) {
        const std::uint16_t station = transmit->table.stationId;
        // The comparison adds 0 or 1; for a whole SAP only the high byte counts, so stations
        // 0x0301 and 0x0302 both match 0x0305.
        count += wholeSap ? (station >> 8) == (stationId >> 8) : station == stationId;
    }
    return count;
}

void DlcCollectTransmits(std::uint16_t stationId, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count is taken again on every pass, so the loop ends as soon as the station's last
    // completion has been freed.
    while (DlcTransmitsInFlight(stationId, false) > 0) {
        std::unique_ptr<DlcReadCommand> read = DlcRead(stationId, plat::kDlcEventTransmitCompletion);
        if (!read) {
            return;
        }
        if (!read->event.Wait(MillisecondsUntil(deadline))) {
            DlcCancelRead(*read);
            // Completions the READ got before the cancel reached it are still freed; the READ
            // itself is then retired rather than freed.
            if (read->event.IsSet() && read->block.status == plat::kDlcStatusSuccess) {
                DlcFreeTransmitCompletions(read->table);
            }
            DlcRetire(std::move(read));
            return;
        }
        if (read->block.status != plat::kDlcStatusSuccess) {
            return;
        }
        DlcFreeTransmitCompletions(read->table);
    }
}

void DlcReleaseCompletedTransmits() {
    TransmitsInFlight& inFlight = InFlight();
    std::lock_guard guard(inFlight.lock);
    // Sweeps transmits of every station whose status is no longer pending.
    std::erase_if(inFlight.byBlock,
                  [](const auto& entry) { return entry.second->block.status != plat::kDlcStatusPending; });
}

void DlcReleaseClosedSapTransmits(std::uint16_t sapStationId) {
    TransmitsInFlight& inFlight = InFlight();
    std::lock_guard guard(inFlight.lock);
    std::erase_if(inFlight.byBlock, [&](const auto& entry) {
        const DlcTransmitCommand& transmit = *entry.second;
        // Only transmits of the closed SAP that are no longer pending are dropped; pending ones
        // stay in the map.
        return (transmit.table.stationId >> 8) == (sapStationId >> 8) &&
               transmit.block.status != plat::kDlcStatusPending;
    });
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/services/CallCancel.h"
#include "transport/DlcCommandLayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame never spans more buffers than the pool holds.
constexpr unsigned kMaxBuffersPerFrame = kDlcPoolSize / plat::kDlcBufferSize;

// The end of the link a status change tells: an error, an orderly close, or none.
std::optional<DlcResult> LinkEnd(std::uint16_t dlcStatus) {
    if ((dlcStatus & (plat::kDlcLinkLost | plat::kDlcFrmrReceived)) != 0) {
        return kDlcLinkError;
    }
    if ((dlcStatus & plat::kDlcDmOrDiscReceived) != 0) {
        return kDlcLinkClosed;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<DlcReadCommand> DlcRead(std::uint16_t stationId, std::uint8_t eventSet) {
    auto read = MakeDlcCommand<DlcReadCommand>(plat::kDlcRead);
    if (!read) {
        return nullptr;
    }
    read->table.stationId = stationId;
    read->table.optionIndicator = plat::kDlcReadSap;
    read->table.eventSet = eventSet;
    if (DlcIssue(*read, true) != kDlcOk) {
        return nullptr;
    }
    return read;
}

DlcResult DlcCancelRead(DlcReadCommand& read) {
    auto command = MakeDlcCommand<DlcCommand>(plat::kDlcReadCancel);
    if (!command) {
        return kDlcNoMemory;
    }
    command->block.parameter.readBlock = &read.block;
    const DlcResult result = DlcExecute(command);
    if (result == kDlcOk) {
        // The adapter lets go of a cancelled READ without setting its event: set here, it wakes the
        // READ's waiter and lets the READ be freed rather than kept for a completion that never comes.
        read.event.Set();
    }
    return result;
}

DlcResult DlcFreeBuffer(plat::DlcBuffer* firstBuffer) {
    auto command = MakeDlcCommand<DlcTableCommand<plat::DlcBufferFreeParms>>(plat::kDlcBufferFree);
    if (!command) {
        return kDlcNoMemory;
    }
    command->table.firstBuffer = firstBuffer;
    return DlcExecute(command);
}

std::uint32_t DlcFrameLength(const plat::DlcReadParms& read) {
    std::uint32_t length = 0;
    unsigned count = 0;
    for (const plat::DlcBuffer* part = read.receivedFrame; part != nullptr && count < kMaxBuffersPerFrame;
         part = part->next, ++count) {
        length += std::min<std::uint32_t>(part->dataLength, sizeof part->data);
    }
    return length;
}

DlcResult DlcCopyFrame(const plat::DlcReadParms& read, void* buffer, std::uint32_t size,
                       std::uint32_t* length, std::uint8_t* sender, std::uint8_t* senderSap) {
    plat::DlcBuffer* first = read.receivedFrame;
    if (length != nullptr) {
        *length = 0;
    }
    if (first == nullptr) {
        return kDlcFailed;
    }
    if (sender != nullptr) {
        std::memcpy(sender, first->lanHeader + plat::kDlcLanSourceOffset, kDlcAddressBytes);
        ReverseBitsInBuffer(sender, kDlcAddressBytes);
    }
    if (senderSap != nullptr) {
        *senderSap = first->dlcHeader[plat::kDlcSourceSapOffset];
    }
    DlcResult result = kDlcOk;
    std::uint32_t copied = 0;
    unsigned count = 0;
    for (const plat::DlcBuffer* part = first; part != nullptr && count < kMaxBuffersPerFrame;
         part = part->next, ++count) {
        const std::uint32_t partLength = std::min<std::uint32_t>(part->dataLength, sizeof part->data);
        if (partLength > size - copied) {
            result = kDlcFrameTooLarge;
            break;
        }
        std::memcpy(static_cast<std::uint8_t*>(buffer) + copied, part->data, partLength);
        copied += partLength;
        if (length != nullptr) {
            *length = copied;
        }
    }
    DlcFreeBuffer(first);
    return result;
}

namespace {

// What a completed READ means to a waiter for a frame: a result, or nothing when it should read on.
// Transmit completions are released on the way.
std::optional<DlcResult> TakeReadEvent(const DlcReadCommand& read, void* buffer, std::uint32_t size,
                                       std::uint32_t* length, std::uint8_t* sender, std::uint8_t* senderSap) {
    if (read.block.status != plat::kDlcStatusSuccess) {
        return kDlcLinkError;
    }
    switch (read.table.event) {
        case plat::kDlcEventTransmitCompletion:
            DlcFreeTransmitCompletions(read.table);
            return std::nullopt;
        case plat::kDlcEventReceiveData:
            return DlcCopyFrame(read.table, buffer, size, length, sender, senderSap);
        case plat::kDlcEventStatusChange:
            return LinkEnd(read.table.dlcStatusCode);
        default:
            return std::nullopt;
    }
}

}  // namespace

DlcResult DlcWaitFrame(void* buffer, std::uint32_t size, std::uint32_t* length, std::uint8_t* sender,
                       std::uint8_t* senderSap, std::uint16_t stationId, std::uint32_t seconds) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        std::unique_ptr<DlcReadCommand> read = DlcRead(stationId);
        if (!read) {
            return kDlcFailed;
        }
        // In slices, so that a Cancel ends the wait soon after it, as if no frame had come.
        const plat::SlicedWait wait = plat::WaitInSlices(
            MillisecondsUntil(deadline), [&](std::uint32_t sliceMs) { return read->event.Wait(sliceMs); });
        if (wait != plat::SlicedWait::kReady) {
            DlcCancelRead(*read);
            // The READ may have completed with an event before the cancel reached it: that event
            // is taken like any other, so that no frame is lost.
            if (!read->event.IsSet()) {
                DlcRetire(std::move(read));
                return kDlcTimedOut;
            }
            if (read->block.status == plat::kDlcStatusCancelledByUser) {
                return kDlcTimedOut;
            }
        }
        if (const std::optional<DlcResult> result =
                TakeReadEvent(*read, buffer, size, length, sender, senderSap)) {
            return *result;
        }
    }
}

/*
 * Waits for datagrams with a deadline and for the answer to one request. ReceiveBefore first
 * checks the transport's socket for a waiting datagram in cancellable slices. It then calls the
 * transport's own Receive, which is also how a transport without a socket times its wait.
 * AwaitAnswer calls ReceiveBefore again and again, decodes each datagram and stops at the matching
 * answer, at the deadline, or at a cancel.
 */
#include "confighelper/DeadlineReceive.h"

#include "platform/services/CallCancel.h"
#include "transport/WinsockTable.h"

namespace {

// True when the socket has a datagram within `waitMs`. The wait goes in slices, so that a cancelled
// call ends it soon after the Cancel, as if nothing had come.
bool Readable(DatagramTransport::Socket socket, std::uint32_t waitMs) {
    WinsockTable sockets;
    plat::SocketsData data{};
    // Each wait starts and stops its own use of the socket library; if the start fails the socket
    // counts as not readable, so the caller sees a timeout.
    if (sockets.WSAStartup(plat::MakeVersion(1, 1), &data) != 0) {
        return false;
    }
    const plat::SlicedWait readable = plat::WaitInSlices(waitMs, [&](std::uint32_t sliceMs) {
        plat::FdSet readSet;
        plat::FdZero(readSet);
        plat::FdAdd(static_cast<plat::SocketHandle>(socket), readSet);
        // The slice is split into seconds and microseconds for select: 1500 ms becomes {1,
        // 500000}.
        const plat::TimeValue wait{static_cast<std::int32_t>(sliceMs / 1000),
                                   static_cast<std::int32_t>(sliceMs % 1000) * 1000};
        return sockets.select(0, &readSet, nullptr, nullptr, &wait) > 0;
    });
    sockets.WSACleanup();
    return readable == plat::SlicedWait::kReady;
}

}  // namespace

TransportResult ReceiveBefore(DatagramTransport& transport, std::uint32_t deadline,
                              std::vector<std::uint8_t>& buffer, std::uint32_t& length) {
    buffer.resize(kDatagramRoom);
    const DatagramTransport::Socket socket = transport.GetSocket();
    if (socket != DatagramTransport::kNoSocket) {
        // The difference is taken as signed so that a deadline already passed, even across a
        // tick-count wrap, gives 0 rather than a huge wait: deadline 100 and now 150 give -50, so
        // the wait is 0.
        const auto left = static_cast<std::int32_t>(deadline - plat::TickCount());
        if (!Readable(socket, left > 0 ? static_cast<std::uint32_t>(left) : 0)) {
            return kTransportTimedOut;
        }
    }
    // The sender is not used here; 10 bytes hold the longest sender address a transport writes
    // (IPX).
    std::uint8_t sender[10];
    std::uint16_t port = 0;
    return transport.Receive(buffer.data(), kDatagramRoom, &length, sender, &port);
}

Answer AwaitAnswer(DatagramTransport& transport, std::uint32_t deadline, std::int32_t requestId,
                   Refusal refusal, bool* undecodable) {
    std::vector<std::uint8_t> datagram;
    do {
        std::uint32_t length = 0;
        // A socket wait ends only at the deadline; any other failure will not mend itself.
        if (ReceiveBefore(transport, deadline, datagram, length) != kTransportOk) {
            return nullptr;
        }
        Answer answer = DecodeAnswer(datagram.data(), length);
        // A datagram that does not decode is only noted; the wait goes on for the real answer.
        if (answer == nullptr) {
            if (undecodable != nullptr) {
                *undecodable = true;
            }
        } else if (answer->RequestId == requestId) {
            if (answer->ErrorStatus == 0) {
                return answer;
            }
            // With kPassedOver a refusal is skipped, so another card's error-free answer to the
            // same broadcast can still end the wait.
            if (refusal == Refusal::kEnds) {
                return nullptr;
            }
        }
    } while (static_cast<std::int32_t>(deadline - plat::TickCount()) > 0 && !plat::CallCancelled());
    return nullptr;
}

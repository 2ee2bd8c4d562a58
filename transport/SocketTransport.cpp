/*
 * Builds the UDP and IPX transports from one template. The constructor starts the socket library
 * and takes a spare socket or makes a non-blocking datagram socket. Bind fixes its local port, the
 * send and receive methods hand each datagram to the shared loops in socketio and count what went
 * out and came back, and the destructor closes the socket or hands it back as the thread's spare.
 * The spare path is compiled only for a socket library that has TakeSpare and KeepSpare, and is
 * used only by a synchronous transport that sends no broadcasts.
 */
#include "transport/SocketTransport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/sock/ReceiveDrops.h"
#include "transport/InetAddressForm.h"
#include "transport/IpxAddressForm.h"
#include "transport/LinkedSockets.h"
#include "transport/SocketDatagramIo.h"
#include "transport/WinsockTable.h"

namespace {
constexpr const char* kWindowTitle = "CPH";

// True for a socket library type that has both TakeSpare and KeepSpare; the spare calls below are
// compiled only then, so a library without them still builds.
template <class Sockets>
concept KeepsSpare = requires(Sockets sockets, plat::SocketHandle socket) {
    sockets.TakeSpare();
    sockets.KeepSpare(socket);
};
}  // namespace

template <class Sockets, class Form>
SocketTransport<Sockets, Form>::SocketTransport(std::int32_t retries, std::int32_t timeOutSeconds,
                                                std::uint32_t flags, plat::WindowProc windowProcedure,
                                                ModuleInstance instance)
    : DatagramTransport(retries, timeOutSeconds, flags, windowProcedure, instance) {
    // open_ is set before any step can fail, so a transport that got no window or no library still
    // counts as open until Bind finds no socket and clears it.
    open_ = true;
    if (Asynchronous()) {
        CreateNotifyWindow(Form::kWindowClass, kWindowTitle);
        // Without the notify window the library is never started: started_ stays false, so the
        // destructor calls no WSACleanup.
        if (window_ == 0) {
            return;
        }
    }
    plat::SocketsData data{};
    if (sockets_.WSAStartup(plat::MakeVersion(1, 1), &data) != 0) {
        return;
    }
    started_ = true;
    // A spare is already bound to port 0, so none is made; when no spare is allowed or none comes,
    // a fresh unbound socket is made.
    if (!TakeSpare()) {
        MakeSocket();
    }
}

template <class Sockets, class Form>
bool SocketTransport<Sockets, Form>::MaySpare() const {
    return KeepsSpare<Sockets> && !Asynchronous() && !BroadcastAllowed();
}

template <class Sockets, class Form>
bool SocketTransport<Sockets, Form>::TakeSpare() {
    if constexpr (KeepsSpare<Sockets>) {
        if (MaySpare()) {
            socket_ = sockets_.TakeSpare();
            // A spare that came is bound to a port the system chose, so anyPort_ follows spare_;
            // kNoSocket leaves both false.
            spare_ = anyPort_ = socket_ != kNoSocket;
        }
    }
    return spare_;
}

template <class Sockets, class Form>
void SocketTransport<Sockets, Form>::LeaveSpare() {
    if constexpr (KeepsSpare<Sockets>) {
        // When the library accepts the socket it owns it from then on, so socket_ is cleared and
        // the CloseSocket that follows does nothing; a refused socket is closed.
        if (sockets_.KeepSpare(socket_)) {
            socket_ = kNoSocket;
        }
    }
    CloseSocket();
}

template <class Sockets, class Form>
void SocketTransport<Sockets, Form>::MakeSocket() {
    socket_ = sockets_.socket(Form::kFamily, plat::kSockDgram, Form::kProtocol);
    if (socket_ == kNoSocket) {
        return;
    }
    std::uint32_t nonBlocking = 1;
    // The receive loop relies on a non-blocking socket when it takes a datagram after select; a
    // socket that cannot be switched is closed, so Bind later fails.
    if (sockets_.ioctlsocket(socket_, plat::kFionbio, &nonBlocking) == plat::kSocketError) {
        CloseSocket();
        return;
    }
    const std::int32_t on = 1;
    if (BroadcastAllowed() &&
        sockets_.setsockopt(socket_, plat::kSolSocket, plat::kSoBroadcast, reinterpret_cast<const char*>(&on),
                            sizeof on) == plat::kSocketError) {
        CloseSocket();
        return;
    }
    if (Asynchronous()) {
        // A failure only means that the owner hears of no datagram.
        sockets_.WSAAsyncSelect(socket_, window_, WM_DATAGRAM_NOTIFY, plat::kFdRead | plat::kFdClose);
    }
}

template <class Sockets, class Form>
void SocketTransport<Sockets, Form>::CloseSocket() {
    if (socket_ != kNoSocket) {
        sockets_.closesocket(socket_);
        socket_ = kNoSocket;
    }
}

template <class Sockets, class Form>
SocketTransport<Sockets, Form>::~SocketTransport() {
    // The socket is handed on only if it is bound to a system-chosen port, no call failed and as
    // many answers came as requests went out. With 3 sent and 2 received a late answer could still
    // arrive, so the socket is closed instead.
    if (MaySpare() && open_ && anyPort_ && !failed_ && sent_ == received_) {
        LeaveSpare();
    }
    CloseSocket();
    DestroyNotifyWindow();
    open_ = false;
    if (started_) {
        sockets_.WSACleanup();
    }
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::Bind(std::uint16_t port) {
    if (spare_) {
        spare_ = false;
        // Port 0 is what the spare is already bound to, so it is kept as it is.
        if (port == 0) {
            open_ = true;
            return kTransportOk;
        }
        // Another port needs a socket of its own: the spare stays the thread's.
        LeaveSpare();
        anyPort_ = false;
        MakeSocket();
    }
    // The port goes into the address in network order; Form builds the local address of its own
    // family.
    const typename Form::Address local = Form::Local(sockets_.htons(port));
    if (socket_ == kNoSocket || sockets_.bind(socket_, reinterpret_cast<const plat::SocketAddress*>(&local),
                                              sizeof local) == plat::kSocketError) {
        // A missing socket (from the constructor or MakeSocket) and a failed bind end the same
        // way: closed, not open, kTransportBindFailed.
        CloseSocket();
        open_ = false;
        return kTransportBindFailed;
    }
    boundPort_ = port;
    anyPort_ = port == 0;
    open_ = true;
    return kTransportOk;
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::Broadcast(const void* data, std::uint32_t length,
                                                          std::uint16_t port) {
    return SendPacket(data, length, Form::kBroadcastAddress, port);
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::SendTo(const void* data, std::uint32_t length,
                                                       const char* address, std::uint16_t port) {
    return SendPacket(data, length, address, port);
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::SendToDefault(const void* data, std::uint32_t length,
                                                              const char* address) {
    return SendPacket(data, length, address, Form::kDefaultPort);
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::SendPacket(const void* data, std::uint32_t length,
                                                           const char* address, std::uint16_t port) {
    if (!open_) {
        return kTransportNotOpen;
    }
    const std::optional<typename Form::Address> to = Form::Destination(address, sockets_.htons(port));
    if (!to) {
        return kTransportSendFailed;
    }
    const TransportResult sent =
        socketio::SendDatagram(sockets_, socket_, retries_, data, length,
                               reinterpret_cast<const plat::SocketAddress&>(*to), sizeof *to);
    // Only sends that went out count in sent_, which the destructor compares with received_.
    sent_ += sent == kTransportOk ? 1 : 0;
    failed_ = failed_ || sent != kTransportOk;
    return sent;
}

template <class Sockets, class Form>
TransportResult SocketTransport<Sockets, Form>::Receive(void* buffer, std::uint32_t size,
                                                        std::uint32_t* length, std::uint8_t* sender,
                                                        std::uint16_t* port) {
    if (!open_) {
        return kTransportNotOpen;
    }
    socketio::Received received;
    const TransportResult result = socketio::ReceiveDatagram(
        sockets_, socket_, retries_, timeOutSeconds_, buffer, size, received, Form::kReportsFailedReceives);
    if (result != kTransportOk) {
        // A timeout also sets failed_, so a socket that waited in vain is never left as the spare.
        failed_ = true;
        return result;
    }
    ++received_;
    typename Form::Address from{};
    std::memcpy(&from, &received.from, sizeof from);
    if (length != nullptr) {
        *length = received.length;
    }
    if (sender != nullptr) {
        Form::SenderBytes(from, sender);
    }
    if (port != nullptr) {
        *port = sockets_.ntohs(Form::Port(from));
    }
    return kTransportOk;
}

template <class Sockets, class Form>
std::uint32_t SocketTransport<Sockets, Form>::SocketNumber(int option) {
    std::int32_t number = 0;
    int length = sizeof number;
    if (!open_ || sockets_.getsockopt(socket_, plat::kSolSocket, option, reinterpret_cast<char*>(&number),
                                      &length) == plat::kSocketError) {
        return 0;
    }
    return static_cast<std::uint32_t>(number);
}

template <class Sockets, class Form>
std::uint32_t SocketTransport<Sockets, Form>::SizeReceiveBuffer(std::uint32_t bytes) {
    // setsockopt takes a signed int, so larger requests are clamped: 0xFFFFFFFF asks for
    // 2147483647. The result of the set is not checked; the answer is whatever getsockopt reads
    // afterwards.
    const auto asked = static_cast<std::int32_t>(std::min<std::uint32_t>(bytes, INT32_MAX));
    if (open_) {
        sockets_.setsockopt(socket_, plat::kSolSocket, plat::kSoRcvBuf, reinterpret_cast<const char*>(&asked),
                            sizeof asked);
    }
    return SocketNumber(plat::kSoRcvBuf);
}

template <class Sockets, class Form>
std::uint32_t SocketTransport<Sockets, Form>::ReceiveDrops() {
    return SocketNumber(plat::kSoReceiveDrops);
}

// Only these two pairings are built: the linked library with internet addresses, and the run-time
// table with IPX addresses.
template class SocketTransport<LinkedSockets, InetAddressForm>;
template class SocketTransport<WinsockTable, IpxAddressForm>;

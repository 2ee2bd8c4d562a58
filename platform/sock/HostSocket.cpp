/*
 * Maps the library's socket interface onto a host IPv4 socket. Create makes a non-blocking,
 * close-on-exec TCP or UDP socket, and each call translates interface addresses, flags, option
 * names and error numbers to the host's and back. Blocking behaviour is built on top: a call that
 * meets EAGAIN or EINTR waits on the read or write poll target with the receive, send or connect
 * limit and tries again. A connect under way is tracked in connecting_ and connectError_, which
 * SettleConnect fills from SO_ERROR once the descriptor turns writable; Connect, WriteReady,
 * ExceptReady and the kSoError option all read that state.
 */
#include "platform/sock/HostSocket.h"

#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/sock/AddressForms.h"
#include "platform/sock/ReceiveDrops.h"
#include "platform/sock/SocketError.h"

namespace plat {

namespace {

// The longest a blocking Connect waits for the host's connect to finish.
constexpr std::uint32_t kConnectLimitMs = 30000;

// MSG_DONTWAIT is set on every call, so the kernel never blocks and any waiting is done by Wait;
// MSG_NOSIGNAL turns a send on a closed stream into an EPIPE error instead of SIGPIPE. Only the
// out-of-band and peek flags are passed on; other interface flags are dropped.
int HostFlags(int flags) {
    int host = MSG_DONTWAIT | MSG_NOSIGNAL;
    host |= (flags & kMsgOob) != 0 ? MSG_OOB : 0;
    host |= (flags & kMsgPeek) != 0 ? MSG_PEEK : 0;
    return host;
}

// The host's socket option for one of the interface's, at its level. `scale` turns the interface's
// value into the host's (the host counts its user time-out in milliseconds).
struct HostOptionName {
    int level = 0;
    int option = 0;
    // 1 for every option except the TCP user time-out.
    int scale = 1;
};

// No mapping gives nullopt, and both option methods then return false.
std::optional<HostOptionName> HostOption(int level, int option) {
    if (level == kSolSocket) {
        switch (option) {
            case kSoReuseAddr:
                return HostOptionName{SOL_SOCKET, SO_REUSEADDR};
            case kSoKeepAlive:
                return HostOptionName{SOL_SOCKET, SO_KEEPALIVE};
            case kSoBroadcast:
                return HostOptionName{SOL_SOCKET, SO_BROADCAST};
            case kSoSndBuf:
                return HostOptionName{SOL_SOCKET, SO_SNDBUF};
            case kSoRcvBuf:
                return HostOptionName{SOL_SOCKET, SO_RCVBUF};
            default:
                return std::nullopt;
        }
    }
    if (level == kIpProtoTcp) {
        switch (option) {
            case kTcpNoDelay:
                return HostOptionName{IPPROTO_TCP, TCP_NODELAY};
            case kTcpKeepIdle:
                return HostOptionName{IPPROTO_TCP, TCP_KEEPIDLE};
            case kTcpKeepInterval:
                return HostOptionName{IPPROTO_TCP, TCP_KEEPINTVL};
            case kTcpKeepCount:
                return HostOptionName{IPPROTO_TCP, TCP_KEEPCNT};
            case kTcpMaxRt:
                // The interface gives seconds: 5 is set as 5000 ms.
                return HostOptionName{IPPROTO_TCP, TCP_USER_TIMEOUT, 1000};
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// The type must be stream or datagram, and the protocol 0 or the one that matches it: a datagram
// socket asking for TCP fails with kWsaEprotonosupport, any other type with kWsaEsocktnosupport.
// The host picks TCP or UDP from the type, so 0 is passed to socket.
std::shared_ptr<HostSocket> HostSocket::Create(int type, int protocol, int& error) {
    bool stream = type == kSockStream;
    if ((type != kSockStream && type != kSockDgram) ||
        (protocol != 0 && protocol != (stream ? kIpProtoTcp : kIpProtoUdp))) {
        error = type != kSockStream && type != kSockDgram ? kWsaEsocktnosupport : kWsaEprotonosupport;
        return nullptr;
    }
    int fd = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SocketErrorNumber(errno);
        return nullptr;
    }
    return std::make_shared<HostSocket>(fd, type);
}

HostSocket::HostSocket(int fd, int type) : LibrarySocket(type), fd_(fd) {}

// The descriptor is closed only here; Release at most shuts it down.
HostSocket::~HostSocket() {
    close(fd_);
}

void HostSocket::Release() {
    // Only a stream tells its peer of its end: a datagram socket needs no look at its linger setting
    // first (the console's keep-alive round closes a socket for every print server).
    if (Type() != kSockStream) {
        return;
    }
    // The struct starts zeroed, so a failed getsockopt counts as no lingering and the orderly
    // shutdown happens.
    linger lingering{};
    socklen_t length = sizeof lingering;
    getsockopt(fd_, SOL_SOCKET, SO_LINGER, &lingering, &length);
    // Linger on with zero seconds means an abortive close: the shutdown is skipped so that the
    // close in the destructor resets the connection, as SO_LINGER with zero time does on the host.
    const bool abortive = lingering.l_onoff != 0 && lingering.l_linger == 0;
    if (!abortive) {
        shutdown(fd_, SHUT_RDWR);  // the peer sees the end now; waits on the socket wake
    }
}

int HostSocket::Bind(const SocketAddress* address, int length) {
    sockaddr_in host;
    if (int error = InetFromInterface(address, length, host); error != 0) {
        return Fail(error);
    }
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0) {
        return Fail(SocketErrorNumber(errno));
    }
    return 0;
}

int HostSocket::Connect(const SocketAddress* address, int length) {
    sockaddr_in host;
    if (int error = InetFromInterface(address, length, host); error != 0) {
        return Fail(error);
    }
    SettleConnect();  // a connect under way may have ended since it was last looked at
    // A second Connect while one is still pending fails with kWsaEalready.
    if (connecting_) {
        return Fail(kWsaEalready);
    }
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&host), sizeof host) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        return Fail(SocketErrorNumber(errno));
    }
    // Marked pending before the wait, so a wait that returns early leaves the outcome for
    // SettleConnect to collect later.
    connecting_ = true;
    connectError_ = 0;
    if (int error = Wait(WritePoll(), kConnectLimitMs); error != 0) {
        return Fail(error);  // non-blocking: "would block" while it goes on
    }
    SettleConnect();
    // A failure stays in connectError_: WriteReady then stays false, ExceptReady true, and reading
    // kSoError hands it out once.
    return connectError_ == 0 ? 0 : Fail(connectError_);
}

void HostSocket::SettleConnect() {
    if (!connecting_) {
        return;
    }
    // A zero time-out never blocks; a descriptor not yet writable leaves the connect pending.
    pollfd entry{fd_, POLLOUT, 0};
    if (poll(&entry, 1, 0) != 1) {
        return;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears the host's pending error, so the result is kept in
    // connectError_.
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    connectError_ = error == 0 ? 0 : SocketErrorNumber(error);
    connecting_ = false;
}

int HostSocket::Listen(int backlog) {
    if (listen(fd_, backlog) != 0) {
        return Fail(SocketErrorNumber(errno));
    }
    return 0;
}

std::shared_ptr<LibrarySocket> HostSocket::Accept(SocketAddress* address, int* length) {
    // A return buffer too small for SocketAddressIn fails with kWsaEfault before any connection is
    // taken.
    if (address != nullptr && (length == nullptr || *length < static_cast<int>(sizeof(SocketAddressIn)))) {
        Fail(kWsaEfault);
        return nullptr;
    }
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        int fd = accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        Received();
        if (fd >= 0) {
            if (address != nullptr) {
                InetToInterface(peer, address, length);
            }
            return std::make_shared<HostSocket>(fd, kSockStream);
        }
        // EINTR is tried again like EAGAIN; any other error ends the accept.
        if (errno != EAGAIN && errno != EINTR) {
            Fail(SocketErrorNumber(errno));
            return nullptr;
        }
        // Any error from Wait, including the would-block a non-blocking socket gets, ends the
        // accept.
        if (int error = Wait(ReadPoll(), 0); error != 0) {
            Fail(error);
            return nullptr;
        }
    }
}

int HostSocket::SendAll(const char* buffer, int length, int flags, const sockaddr_in* to) {
    // A null buffer is accepted only with length 0.
    if ((buffer == nullptr && length > 0) || length < 0) {
        return Fail(kWsaEfault);
    }
    int sent = 0;
    for (;;) {
        ssize_t n = to != nullptr
                        ? sendto(fd_, buffer + sent, static_cast<std::size_t>(length - sent),
                                 HostFlags(flags), reinterpret_cast<const sockaddr*>(to), sizeof *to)
                        : send(fd_, buffer + sent, static_cast<std::size_t>(length - sent), HostFlags(flags));
        if (n >= 0) {
            sent += static_cast<int>(n);
            // A blocking stream loops until every byte is out, e.g. 10000 bytes with 6000 taken
            // goes round again for 4000; a datagram goes in one call, and a non-blocking socket
            // returns the partial count.
            if (sent == length || Type() == kSockDgram || NonBlocking()) {
                return sent;
            }
            continue;
        }
        if (errno != EAGAIN && errno != EINTR) {
            int error = SocketErrorNumber(errno);
            // Bytes already sent are reported instead of the error; an unconnected datagram socket
            // sending without an address gets kWsaEdestaddrreq rather than kWsaEnotconn.
            return sent > 0 ? sent
                            : Fail(error == kWsaEnotconn && Type() == kSockDgram ? kWsaEdestaddrreq : error);
        }
        if (int error = Wait(WritePoll(), SendTimeout()); error != 0) {
            return sent > 0 ? sent : Fail(error);
        }
    }
}

int HostSocket::Send(const char* buffer, int length, int flags) {
    return SendAll(buffer, length, flags, nullptr);
}

int HostSocket::SendTo(const char* buffer, int length, int flags, const SocketAddress* to, int toLength) {
    if (to == nullptr || Type() == kSockStream) {
        return SendAll(buffer, length, flags, nullptr);  // a stream goes to its peer, whatever is named
    }
    sockaddr_in host;
    if (int error = InetFromInterface(to, toLength, host); error != 0) {
        return Fail(error);
    }
    return SendAll(buffer, length, flags, &host);
}

int HostSocket::Receive(char* buffer, int length, int flags, SocketAddress* from, int* fromLength,
                        bool* partial) {
    if ((buffer == nullptr && length > 0) || length < 0) {
        return Fail(kWsaEfault);
    }
    bool datagram = Type() == kSockDgram;
    if (datagram && from != nullptr &&
        (fromLength == nullptr || *fromLength < static_cast<int>(sizeof(SocketAddressIn)))) {
        return Fail(kWsaEfault);
    }
    for (;;) {
        sockaddr_in sender{};
        // One piece over the caller's buffer; msg_name collects a datagram's sender.
        iovec part{buffer, static_cast<std::size_t>(length)};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        ssize_t got = recvmsg(fd_, &message, HostFlags(flags));
        // errno is saved before Received(), which might change it.
        int hostError = errno;
        Received();
        if (got >= 0) {
            if (datagram && from != nullptr) {
                InetToInterface(sender, from, fromLength);
            }
            // MSG_TRUNC marks a datagram longer than the buffer: a 1500-byte datagram into 512
            // bytes returns 512 with *partial set, or fails with kWsaEmsgsize when partial is
            // null. Streams are never cut.
            bool cut = datagram && (message.msg_flags & MSG_TRUNC) != 0;
            if (partial != nullptr) {
                *partial = cut;
            } else if (cut) {
                return Fail(kWsaEmsgsize);  // the buffer holds the first part; the rest is gone
            }
            return static_cast<int>(got);
        }
        if (hostError != EAGAIN && hostError != EINTR) {
            // An unreachable port answers a datagram; the interface reports it as a reset.
            return Fail(datagram && hostError == ECONNREFUSED ? kWsaEconnreset
                                                              : SocketErrorNumber(hostError));
        }
        if (int error = Wait(ReadPoll(), ReceiveTimeout()); error != 0) {
            return Fail(error);
        }
    }
}

int HostSocket::GetName(SocketAddress* address, int* length) {
    sockaddr_in host{};
    socklen_t hostLength = sizeof host;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&host), &hostLength) != 0) {
        return Fail(SocketErrorNumber(errno));
    }
    if (host.sin_port == 0 && host.sin_addr.s_addr == 0) {
        return Fail(kWsaEinval);  // not bound yet
    }
    int error = InetToInterface(host, address, length);
    return error == 0 ? 0 : Fail(error);
}

int HostSocket::GetPeer(SocketAddress* address, int* length) {
    sockaddr_in host{};
    socklen_t hostLength = sizeof host;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&host), &hostLength) != 0) {
        return Fail(SocketErrorNumber(errno));
    }
    int error = InetToInterface(host, address, length);
    return error == 0 ? 0 : Fail(error);
}

int HostSocket::Shutdown(int how) {
    // Indexed by how itself, so the interface's receive, send and both values must be 0, 1 and 2
    // in that order.
    static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    if (how < kShutReceive || how > kShutBoth) {
        return Fail(kWsaEinval);
    }
    if (shutdown(fd_, kHow[how]) != 0) {
        return Fail(SocketErrorNumber(errno));
    }
    return 0;
}

LibrarySocket::PollTarget HostSocket::ExceptPoll() {
    // While connecting, the except target watches POLLOUT so that a failed connect surfaces
    // through ExceptReady.
    return connecting_ ? PollTarget{fd_, POLLOUT} : PollTarget{};
}

bool HostSocket::ReadReady(short revents) {
    // Hang-up and error count as readable so that a reader meets the end or the error in its
    // receive.
    return (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool HostSocket::WriteReady(short revents) {
    // Settled first: a socket whose connect failed never counts as writable.
    SettleConnect();
    return !connecting_ && connectError_ == 0 && (revents & POLLOUT) != 0;
}

bool HostSocket::ExceptReady(short) {
    SettleConnect();
    return !connecting_ && connectError_ != 0;
}

bool HostSocket::SetOwnOption(int level, int option, const char* value, int length, int& error) {
    int number = 0;
    // The number is read from value for every option, the linger ones included.
    OptionNumber(value, length, number);
    if (level == kSolSocket && (option == kSoLinger || option == kSoDontLinger)) {
        // kSoDontLinger with a nonzero value turns lingering off, and with 0 turns it on with zero
        // seconds; kSoLinger replaces this with the caller's whole Linger.
        Linger given{static_cast<std::uint16_t>(number == 0), 0};
        if (option == kSoLinger) {
            if (length < static_cast<int>(sizeof given)) {
                error = kWsaEfault;
                return true;
            }
            std::memcpy(&given, value, sizeof given);
        }
        linger host{given.onOff != 0, given.seconds};
        error =
            setsockopt(fd_, SOL_SOCKET, SO_LINGER, &host, sizeof host) == 0 ? 0 : SocketErrorNumber(errno);
        return true;
    }
    const std::optional<HostOptionName> host = HostOption(level, option);
    if (!host) {
        return false;
    }
    // Checked before scaling: a user time-out above INT_MAX / 1000 = 2147483 seconds fails with
    // kWsaEinval rather than overflowing.
    if (number > INT_MAX / host->scale || number < INT_MIN / host->scale) {
        error = kWsaEinval;
        return true;
    }
    number *= host->scale;
    // Past the host's limit only a privileged process gets the room it asks for.
    if (host->option == SO_RCVBUF &&
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &number, sizeof number) == 0) {
        // Otherwise the plain SO_RCVBUF below sets what the host allows without privilege.
        error = 0;
        return true;
    }
    error = setsockopt(fd_, host->level, host->option, &number, sizeof number) == 0
                ? 0
                : SocketErrorNumber(errno);
    return true;
}

bool HostSocket::GetOwnOption(int level, int option, char* value, int* length, int& error) {
    if (level == kSolSocket && option == kSoError) {
        // exchange clears a stored connect error so it is reported once; without one, the host's
        // pending error is read.
        int pending = connectError_.exchange(0);
        if (pending == 0) {
            int hostError = 0;
            socklen_t hostLength = sizeof hostError;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &hostError, &hostLength);
            pending = hostError == 0 ? 0 : SocketErrorNumber(hostError);
        }
        error = PutOptionNumber(pending, value, length);
        return true;
    }
    if (level == kSolSocket && option == kSoLinger) {
        linger host{};
        socklen_t hostLength = sizeof host;
        getsockopt(fd_, SOL_SOCKET, SO_LINGER, &host, &hostLength);
        if (*length < static_cast<int>(sizeof(Linger))) {
            error = kWsaEfault;
            return true;
        }
        // Both fields are narrowed to 16 bits for the interface's Linger.
        Linger given{static_cast<std::uint16_t>(host.l_onoff), static_cast<std::uint16_t>(host.l_linger)};
        std::memcpy(value, &given, sizeof given);
        *length = sizeof given;
        return true;
    }
    if (level == kIpProtoTcp &&
        (option == kTcpSegmentsInFlight || option == kTcpUnansweredProbes ||
         option == kTcpSincePeerAnswered) &&
        Type() == kSockStream) {
        tcp_info info{};
        socklen_t hostLength = sizeof info;
        if (getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &hostLength) != 0) {
            error = SocketErrorNumber(errno);
            return true;
        }
        // tcp_info gives the unacknowledged segment count, the unanswered probe count, and the
        // milliseconds since the last acknowledgement arrived.
        const auto number = option == kTcpSegmentsInFlight   ? info.tcpi_unacked
                            : option == kTcpUnansweredProbes ? info.tcpi_probes
                                                             : info.tcpi_last_ack_recv;
        error = PutOptionNumber(static_cast<int>(number), value, length);
        return true;
    }
    if (level == kSolSocket && option == kSoReceiveDrops) {
        std::uint32_t memory[SK_MEMINFO_VARS] = {};
        socklen_t hostLength = sizeof memory;
        if (getsockopt(fd_, SOL_SOCKET, SO_MEMINFO, memory, &hostLength) != 0) {
            error = SocketErrorNumber(errno);
            return true;
        }
        // SK_MEMINFO_DROPS is the host's count of packets dropped for this socket.
        error = PutOptionNumber(static_cast<int>(memory[SK_MEMINFO_DROPS]), value, length);
        return true;
    }
    const std::optional<HostOptionName> host = HostOption(level, option);
    if (!host) {
        return false;
    }
    int number = 0;
    socklen_t hostLength = sizeof number;
    getsockopt(fd_, host->level, host->option, &number, &hostLength);
    // Scaled back: 5000 ms on the host reads as 5 seconds.
    error = PutOptionNumber(number / host->scale, value, length);
    return true;
}

int HostSocket::BytesReadable(std::uint32_t& count) {
    int available = 0;
    if (ioctl(fd_, FIONREAD, &available) != 0) {
        // These two counting methods return the error number directly and do not go through Fail.
        return SocketErrorNumber(errno);
    }
    count = static_cast<std::uint32_t>(available);
    return 0;
}

// TCP's output queue is what the peer has not acknowledged, sent or not.
int HostSocket::BytesUnacknowledged(std::uint32_t& count) {
    if (Type() != kSockStream) {
        // Only a stream has an acknowledged byte count.
        return kWsaEinval;
    }
    int queued = 0;
    // SIOCOUTQ gives the bytes still in TCP's send queue.
    if (ioctl(fd_, SIOCOUTQ, &queued) != 0) {
        return SocketErrorNumber(errno);
    }
    count = static_cast<std::uint32_t>(queued);
    return 0;
}

}  // namespace plat

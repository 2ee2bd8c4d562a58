/*
 * Carries an SPX stream over the simulated LAN through two parts kept under partsLock_: an
 * SpxListener for a bound socket and an SpxConnection for a connected one. Bind opens the listener
 * and Listen marks it listening; Accept then takes connections off it and wraps each in a new
 * SpxSocket. Connect opens a connection from the listener's address, or from a fresh dynamic one,
 * and waits on the connection's status descriptor for the outcome. Send and Receive call the
 * connection's host descriptor with MSG_DONTWAIT and block only through Wait, first checking the
 * connection's status so that a refused, reset or aborted stream gives the interface's error. The
 * poll and ready methods pick the descriptor select waits on from the connection's state.
 */
#include "platform/sock/SpxSocket.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <random>

#include "platform/lan/LanSettings.h"
#include "platform/sock/AddressForms.h"
#include "platform/sock/SocketError.h"

namespace plat {

namespace {

using Status = SpxConnection::Status;

// Refused and TimedOut are the states in which connecting never succeeded; callers treat them as a
// socket that never connected, not as a broken stream.
bool Failed(Status status) {
    return status == Status::Refused || status == Status::TimedOut;
}

// The error of a connection that ended badly, for the stream's reads and writes.
int EndedError(Status status) {
    // Aborted gives 10053; any other status given here, in practice Reset, gives 10054.
    return status == Status::Aborted ? kWsaEconnaborted : kWsaEconnreset;
}

std::uint16_t DynamicSocket() {
    // A fresh random_device is read on each call, and the modulo keeps the result within
    // kFirstDynamicSocket .. kFirstDynamicSocket + kDynamicSockets - 1.
    return static_cast<std::uint16_t>(kFirstDynamicSocket + std::random_device{}() % kDynamicSockets);
}

}  // namespace

// Only the connection is set: listener_ stays empty and listening_ false, so this socket acts
// purely as a connected stream.
SpxSocket::SpxSocket(int type, std::shared_ptr<SpxConnection> connection)
    : LibrarySocket(type), connection_(std::move(connection)) {}

SpxSocket::~SpxSocket() {
    // Only a connection needs ending here; a listener is released by its unique_ptr.
    if (!connection_) {
        return;
    }
    // A linger of 0 s cuts the connection, as over TCP: the peer is told at once, nothing unsent goes.
    Linger linger{};
    int length = sizeof linger;
    // A failing GetOption counts as "no cut", so the connection then ends gracefully through
    // Close.
    const bool cut = GetOption(kSolSocket, kSoLinger, reinterpret_cast<char*>(&linger), &length) == 0 &&
                     linger.onOff != 0 && linger.seconds == 0;
    cut ? connection_->Abort() : connection_->Close();
}

// The shared_ptr is copied under the lock, so a caller may keep using the connection after the
// lock is released, even while another thread's Connect sets connection_.
std::shared_ptr<SpxConnection> SpxSocket::Connection() const {
    std::lock_guard guard(partsLock_);
    return connection_;
}

void SpxSocket::Release() {
    // A socket that holds only a listener is left untouched here.
    if (auto connection = Connection()) {
        shutdown(connection->Fd(), SHUT_RDWR);  // the stream ends after what was written; waits wake
    }
}

int SpxSocket::Bind(const SocketAddress* address, int length) {
    IpxAddress wanted;
    // The address must be a well-formed IPX form; its network must be 0 or this segment's, and
    // node 0 stands for the PC's own station.
    if (int error = IpxFromInterface(address, length, wanted); error != 0) {
        return Fail(error);
    }
    if (wanted.network != 0 && wanted.network != LocalIpxNetwork()) {
        return Fail(kWsaEaddrnotavail);
    }
    std::lock_guard guard(partsLock_);
    // A socket binds once, and never after it has connected; a repeat gives 10022.
    if (listener_ || connection_) {
        return Fail(kWsaEinval);
    }
    int error = 0;
    listener_ =
        SpxListener::Open(wanted.node.IsZero() ? LocalStationAddress() : wanted.node, wanted.socket, error);
    if (!listener_) {
        // Open reports a host errno, which SocketErrorNumber turns into the interface's number.
        return Fail(SocketErrorNumber(error));
    }
    return 0;
}

int SpxSocket::Listen(int backlog) {
    std::lock_guard guard(partsLock_);
    // Listening needs a prior Bind and no connection; calling it again only passes the new backlog
    // to the listener.
    if (!listener_ || connection_) {
        return Fail(kWsaEinval);
    }
    // A backlog of 0 or less becomes 1; listen(s, 0) accepts one waiting connection.
    listener_->Listen(static_cast<std::size_t>(std::max(backlog, 1)));
    listening_ = true;
    return 0;
}

std::shared_ptr<LibrarySocket> SpxSocket::Accept(SocketAddress* address, int* length) {
    // The 14-byte IPX form must fit before anything is taken, so that no connection is accepted
    // and then lost for want of room.
    if (address != nullptr && (length == nullptr || *length < static_cast<int>(sizeof(SocketAddressIpx)))) {
        Fail(kWsaEfault);
        return nullptr;
    }
    SpxListener* listener = nullptr;
    {
        std::lock_guard guard(partsLock_);
        // The raw pointer is taken under the lock and used after it is released; the listener is
        // owned by listener_.
        listener = listening_ ? listener_.get() : nullptr;
    }
    if (listener == nullptr) {
        Fail(kWsaEinval);
        return nullptr;
    }
    for (;;) {
        std::shared_ptr<SpxConnection> connection = listener->Accept();
        if (connection) {
            if (address != nullptr) {
                IpxToInterface(connection->Remote(), address, length);
            }
            // The new socket has the listening socket's type.
            return std::make_shared<SpxSocket>(Type(), std::move(connection));
        }
        // When no connection is waiting, Wait on the listener's descriptor; any error it returns
        // is stored and ends the accept with null.
        if (int error = Wait(PollTarget{listener->Fd(), POLLIN}, 0); error != 0) {
            Fail(error);
            return nullptr;
        }
    }
}

int SpxSocket::Connect(const SocketAddress* address, int length) {
    IpxAddress remote;
    if (int error = IpxFromInterface(address, length, remote); error != 0) {
        return Fail(error);
    }
    std::shared_ptr<SpxConnection> connection;
    {
        std::lock_guard guard(partsLock_);
        // A listening socket cannot connect; a repeated connect hears 10037 while still
        // connecting, and 10056 in any other state.
        if (listening_) {
            return Fail(kWsaEinval);
        }
        if (connection_) {
            return Fail(connection_->GetStatus() == Status::Connecting ? kWsaEalready : kWsaEisconn);
        }
        // A bound socket connects from its bound address; an unbound one uses this segment, the
        // station and a random dynamic socket.
        IpxAddress local = listener_ ? listener_->Address()
                                     : IpxAddress{LocalIpxNetwork(), LocalStationAddress(), DynamicSocket()};
        if (remote.network != 0 && remote.network != local.network) {
            return Fail(kWsaEnetunreach);  // the segment has no router
        }
        int error = 0;
        // The connection is stored before the wait, so a concurrent or repeated Connect sees it as
        // in progress.
        connection_ = SpxConnection::Connect(local, remote, error);
        if (!connection_) {
            return Fail(SocketErrorNumber(error));
        }
        connection = connection_;
    }
    DescriptorReady();
    // The status descriptor turns readable once the outcome is known.
    if (int error = Wait(PollTarget{connection->StatusFd(), POLLIN}, 0); error != 0) {
        return Fail(error);
    }
    switch (connection->GetStatus()) {
        case Status::Connected:
        // A peer that has already closed still counts as a connection made; the end of its stream
        // shows up on the next Receive.
        case Status::Closed:
            return 0;
        case Status::Refused:
            return Fail(kWsaEconnrefused);
        case Status::TimedOut:
            return Fail(kWsaEtimedout);
        default:
            // Reset, Aborted and any other status here give 10053.
            return Fail(kWsaEconnaborted);
    }
}

int SpxSocket::ConnectionError() const {
    std::shared_ptr<SpxConnection> connection = Connection();
    if (!connection) {
        return kWsaEnotconn;
    }
    Status status = connection->GetStatus();
    // No connection, one still connecting, or one that never succeeded all read as "not
    // connected"; for example, a refused connect then makes Send fail with 10057.
    if (status == Status::Connecting || Failed(status)) {
        return kWsaEnotconn;
    }
    // Closed and Connected give 0, so a stream the peer ended cleanly can still be read to its
    // end.
    return status == Status::Reset || status == Status::Aborted ? EndedError(status) : 0;
}

int SpxSocket::Send(const char* buffer, int length, int flags) {
    // flags are not used; a negative length is refused before the buffer is touched.
    if ((buffer == nullptr && length > 0) || length < 0) {
        return Fail(kWsaEfault);
    }
    std::shared_ptr<SpxConnection> connection = Connection();
    int sent = 0;
    for (;;) {
        // The status is checked on each pass; once some bytes are out they are reported in
        // preference to an error, e.g. 60 of 100 sent before a reset gives 60, and the next Send
        // reports the reset.
        if (int error = ConnectionError(); error != 0) {
            return sent > 0 ? sent : Fail(error);
        }
        ssize_t n = send(connection->Fd(), buffer + sent, static_cast<std::size_t>(length - sent),
                         MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<int>(n);
            // A non-blocking socket returns after the first successful send, even if only part
            // went.
            if (sent == length || NonBlocking()) {
                return sent;
            }
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET) {
            int error = ConnectionError();
            // The connection's status says why the stream broke; if it still looks connected,
            // 10054 is given.
            return sent > 0 ? sent : Fail(error != 0 ? error : kWsaEconnreset);
        }
        if (errno != EAGAIN && errno != EINTR) {
            return sent > 0 ? sent : Fail(SocketErrorNumber(errno));
        }
        if (int error = Wait(PollTarget{connection->Fd(), POLLOUT}, SendTimeout()); error != 0) {
            return sent > 0 ? sent : Fail(error);
        }
    }
}

int SpxSocket::Receive(char* buffer, int length, int flags, SocketAddress*, int*, bool* partial) {
    if ((buffer == nullptr && length > 0) || length < 0) {
        return Fail(kWsaEfault);
    }
    std::shared_ptr<SpxConnection> connection = Connection();
    for (;;) {
        // Only "not connected" stops before the read, so data left on a reset or aborted stream
        // can still be read.
        if (int error = ConnectionError(); error == kWsaEnotconn) {
            return Fail(error);
        }
        ssize_t got = recv(connection->Fd(), buffer, static_cast<std::size_t>(length),
                           MSG_DONTWAIT | ((flags & kMsgPeek) != 0 ? MSG_PEEK : 0));
        // errno is saved before Received(), so that call cannot change the error looked at below.
        int hostError = errno;
        Received();
        if (partial != nullptr) {
            *partial = false;
        }
        // A zero-length read returning 0 is a success, not the end of the stream.
        if (got > 0 || (got == 0 && length == 0)) {
            return static_cast<int>(got);
        }
        if (got == 0 || hostError == ECONNRESET) {
            int error = ConnectionError();
            // A 0 from recv with room to read, or ECONNRESET, is settled by the status: clean
            // yields 0, reset or aborted yields 10054 or 10053.
            return error == 0 ? 0 : Fail(error);  // the end of the peer's stream, or a broken connection
        }
        if (hostError != EAGAIN && hostError != EINTR) {
            return Fail(SocketErrorNumber(hostError));
        }
        if (int error = Wait(PollTarget{connection->Fd(), POLLIN}, ReceiveTimeout()); error != 0) {
            return Fail(error);
        }
    }
}

int SpxSocket::GetName(SocketAddress* address, int* length) {
    IpxAddress local;
    {
        std::lock_guard guard(partsLock_);
        // The connection's local address wins over the listener's; a socket with neither is
        // unbound and gets 10022.
        if (connection_) {
            local = connection_->Local();
        } else if (listener_) {
            local = listener_->Address();
        } else {
            return Fail(kWsaEinval);
        }
    }
    int error = IpxToInterface(local, address, length);
    return error == 0 ? 0 : Fail(error);
}

int SpxSocket::GetPeer(SocketAddress* address, int* length) {
    std::shared_ptr<SpxConnection> connection = Connection();
    // Once connecting has finished, even a reset or closed connection still reports its peer; a
    // refused or timed-out one does not.
    if (!connection || connection->GetStatus() == Status::Connecting || Failed(connection->GetStatus())) {
        return Fail(kWsaEnotconn);
    }
    int error = IpxToInterface(connection->Remote(), address, length);
    return error == 0 ? 0 : Fail(error);
}

int SpxSocket::Shutdown(int how) {
    // how must be 0 to 2.
    if (how < kShutReceive || how > kShutBoth) {
        return Fail(kWsaEinval);
    }
    std::shared_ptr<SpxConnection> connection = Connection();
    if (ConnectionError() == kWsaEnotconn) {
        return Fail(kWsaEnotconn);
    }
    // Only the sending direction reaches the host descriptor; kShutReceive changes nothing, and
    // kShutBoth shuts writing only.
    if (how != kShutReceive) {
        shutdown(connection->Fd(), SHUT_WR);  // the end of this side's stream
    }
    return 0;
}

LibrarySocket::PollTarget SpxSocket::ReadPoll() {
    std::lock_guard guard(partsLock_);
    if (listening_) {
        // A listening socket is readable when a connection waits on the listener's descriptor.
        return {listener_->Fd(), POLLIN};
    }
    if (!connection_) {
        return {};
    }
    // While connecting, readability of the status descriptor wakes select so that ReadReady can
    // re-check the state once the outcome is known.
    return connection_->GetStatus() == Status::Connecting ? PollTarget{connection_->StatusFd(), POLLIN}
                                                          : PollTarget{connection_->Fd(), POLLIN};
}

bool SpxSocket::ReadReady(short revents) {
    std::shared_ptr<SpxConnection> connection = Connection();
    if (!connection) {
        // With no connection, what the listener's descriptor reported decides.
        return revents != 0;  // a listening socket with a connection waiting
    }
    if (connection->GetStatus() == Status::Connecting || Failed(connection->GetStatus())) {
        return false;
    }
    pollfd stream{connection->Fd(), POLLIN, 0};
    // The stream is polled afresh with no wait, because revents may have come from the status
    // descriptor.
    return poll(&stream, 1, 0) == 1;  // data, the end of the stream, or a broken connection
}

LibrarySocket::PollTarget SpxSocket::WritePoll() {
    std::shared_ptr<SpxConnection> connection = Connection();
    if (!connection) {
        return {};
    }
    Status status = connection->GetStatus();
    if (status == Status::Connecting) {
        return {connection->StatusFd(), POLLIN};
    }
    // A connect that failed is never writable; ExceptPoll and ExceptReady report it instead.
    if (Failed(status)) {
        return {};
    }
    return {connection->Fd(), POLLOUT};
}

bool SpxSocket::WriteReady(short revents) {
    std::shared_ptr<SpxConnection> connection = Connection();
    // Writable needs a connection past connecting and not failed, plus an event from the polled
    // descriptor.
    return connection && connection->GetStatus() != Status::Connecting && !Failed(connection->GetStatus()) &&
           revents != 0;
}

LibrarySocket::PollTarget SpxSocket::ExceptPoll() {
    std::shared_ptr<SpxConnection> connection = Connection();
    if (!connection) {
        return {};
    }
    Status status = connection->GetStatus();
    // Once past connecting, no descriptor is polled, and Failed(status) is passed as the target's
    // third member.
    return status == Status::Connecting ? PollTarget{connection->StatusFd(), POLLIN}
                                        : PollTarget{-1, 0, Failed(status)};
}

// revents is not looked at: only a refused or timed-out connect is an exception.
bool SpxSocket::ExceptReady(short) {
    std::shared_ptr<SpxConnection> connection = Connection();
    return connection && Failed(connection->GetStatus());
}

bool SpxSocket::GetOwnOption(int level, int option, char* value, int* length, int& error) {
    // Only SO_ERROR is answered here; returning false leaves every other option to LibrarySocket.
    if (level != kSolSocket || option != kSoError) {
        return false;
    }
    std::shared_ptr<SpxConnection> connection = Connection();
    // No connection reads as Connecting, so its pending error is 0; Closed and Connected also give
    // 0. Reading does not clear the error.
    Status status = connection ? connection->GetStatus() : Status::Connecting;
    int pending = status == Status::Refused                              ? kWsaEconnrefused
                  : status == Status::TimedOut                           ? kWsaEtimedout
                  : status == Status::Reset || status == Status::Aborted ? EndedError(status)
                                                                         : 0;
    error = PutOptionNumber(pending, value, length);
    return true;
}

int SpxSocket::BytesReadable(std::uint32_t& count) {
    std::shared_ptr<SpxConnection> connection = Connection();
    int available = 0;
    if (connection && connection->Fd() >= 0) {
        // A failing ioctl leaves available at 0, and the call still succeeds with a count of 0.
        ioctl(connection->Fd(), FIONREAD, &available);
    }
    count = static_cast<std::uint32_t>(available);
    return 0;
}

int SpxSocket::BytesUnacknowledged(std::uint32_t& count) {
    if (int error = ConnectionError(); error != 0) {
        return error;  // what a broken connection held is lost, not acknowledged
    }
    // ConnectionError returned 0, so a connection exists here.
    count = static_cast<std::uint32_t>(Connection()->Unacknowledged());
    return 0;
}

bool SpxSocket::Notifiable() const {
    std::lock_guard guard(partsLock_);
    // A listening socket gets no asynchronous notices, while a connection and an unconnected
    // socket do.
    return !listening_;
}

int SpxSocket::AsyncFd() const {
    std::shared_ptr<SpxConnection> connection = Connection();
    // -1 when no connection exists yet.
    return connection ? connection->Fd() : -1;
}

}  // namespace plat

/*
 * Joins a program's stream socket to one SPX connection on the segment. Make binds a free
 * connection endpoint and a socket pair: the program keeps userFd_, the engine uses engineFd_.
 * Bytes the program writes are read from engineFd_ into data frames for the ReliableLink, while
 * frames from the LanPort are decoded, filtered to the peer and handed to the link, whose
 * in-sequence data is written back to engineFd_, with pending_ holding what the program has not
 * taken and the link reporting busy meanwhile. Link events become a Status, signalled on
 * statusFd_; Finish and CloseEngineEnd end the connection, and Live keeps it alive until then.
 * Entry points take LanLock().
 */
#include "platform/lan/SpxConnection.h"

#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "platform/lan/LanHooks.h"

namespace plat {

namespace {

// Counts frames in the link, sent or not, that await acknowledgement.
constexpr std::uint8_t kWindow = 8;
constexpr std::size_t kQueueLimit = 16;  // packets taken from the program and not yet acknowledged

// Connections the segment keeps alive until their handshakes are over.
std::set<std::shared_ptr<SpxConnection>>& Live() {
    // Allocated and never freed, so the set is never destroyed at exit, even while
    // AwaitClosingAtExit still walks it.
    static auto* live = new std::set<std::shared_ptr<SpxConnection>>;
    return *live;
}

// The program's end waits for the connections it closed, as a host's own stack carries a closed
// stream to its end after the program has gone: the engine is a thread of this process, and without
// the wait the last bytes and the closing handshake would die with it, leaving the peer waiting for
// an end that never comes. The link gives up on a silent peer within its resends, so the wait is
// bounded by them: the last bytes, then the disconnect.
void AwaitClosingAtExit() {
    const LanTiming timing = GetLanTiming();
    // Twice the link's longest give-up time, once for the last bytes and once for the disconnect:
    // 3 retries of 200 ms give 2 × 5 × 200 = 2000 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(2 * (timing.retries + 2) * timing.retransmitMs);
    while (SpxConnection::AnyClosing() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Signal(int fd) {
    std::uint64_t one = 1;
    // Adds one to the eventfd counter, making statusFd_ readable; a failed write is ignored.
    [[maybe_unused]] ssize_t written = write(fd, &one, sizeof one);
}

}  // namespace

SpxConnection::SpxConnection(std::unique_ptr<LanPort> port, std::uint16_t connection, const IpxAddress& local,
                             const IpxAddress& remote, int userFd, int engineFd)
    : port_(std::move(port)),
      connection_(connection),
      local_(local),
      remote_(remote),
      userFd_(userFd),
      engineFd_(engineFd),
      statusFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      link_(*this, kWindow) {}

SpxConnection::~SpxConnection() {
    std::lock_guard guard(LanLock());
    // These ids are 0 once Finish or CloseEngineEnd removed the watches.
    LanEngine::Get().Unwatch(portWatch_);
    LanEngine::Get().Unwatch(engineWatch_);
    for (int fd : {engineFd_, userFd_, statusFd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

std::shared_ptr<SpxConnection> SpxConnection::Make(const IpxAddress& local, const IpxAddress& remote,
                                                   int& error) {
    std::uint16_t connection = 0;
    // Numbers run from 1 to kSpxUnknownConnection - 1, so a connection never takes 0 or the value
    // kept for an unknown peer.
    std::unique_ptr<LanPort> port = LanPort::BindFree(EndpointKind::SpxConnection, local.node, 1,
                                                      kSpxUnknownConnection - 1, connection, error);
    if (!port) {
        return nullptr;
    }
    int ends[2];
    // On failure the port goes out of scope here, which removes its file again.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = errno;
        return nullptr;
    }
    return std::shared_ptr<SpxConnection>(
        new SpxConnection(std::move(port), connection, local, remote, ends[0], ends[1]));
}

void SpxConnection::Start() {
    // Live holds a strong reference until CloseEngineEnd drops it, so the connection outlives the
    // program's pointer.
    Live().insert(shared_from_this());
    portWatch_ = LanEngine::Get().Watch(port_->Fd(), POLLIN, [this](short) { OnPortReadable(); });
    // No events yet; UpdateInterest turns on reading once connected.
    engineWatch_ = LanEngine::Get().Watch(engineFd_, 0, [this](short revents) { OnEngineFd(revents); });
}

std::shared_ptr<SpxConnection> SpxConnection::Connect(const IpxAddress& local, const IpxAddress& remote,
                                                      int& error) {
    std::lock_guard guard(LanLock());
    std::shared_ptr<SpxConnection> connection = Make(local, remote, error);
    if (!connection) {
        return nullptr;
    }
    connection->Start();
    // A station that is there but has no such socket refuses at once; an absent one never answers.
    if (!LanEndpointExists(EndpointName(EndpointKind::SpxListener, remote.node, remote.socket)) &&
        LanStationPresent(remote.node)) {
        connection->Finish(Status::Refused);
    } else {
        connection->link_.Connect();
    }
    return connection;
}

std::shared_ptr<SpxConnection> SpxConnection::Accept(const IpxAddress& local, const IpxAddress& remote,
                                                     std::uint16_t remoteConnection, int& error) {
    std::lock_guard guard(LanLock());
    std::shared_ptr<SpxConnection> connection = Make(local, remote, error);
    if (!connection) {
        return nullptr;
    }
    connection->remoteConnection_ = remoteConnection;
    connection->Start();
    connection->link_.Accept();
    // link_.Accept raises no event itself, so the status is set here.
    connection->Notify(ReliableLink::Event::Connected);
    return connection;
}

SpxConnection::Status SpxConnection::GetStatus() const {
    std::lock_guard guard(LanLock());
    return status_;
}

std::size_t SpxConnection::Unacknowledged() const {
    std::lock_guard guard(LanLock());
    // Bytes still unread in the socket pair plus bytes queued in the link.
    return UnsentByProgram() + link_.UnconfirmedBytes();
}

std::size_t SpxConnection::UnsentByProgram() const {
    int unread = 0;
    if (engineFd_ >= 0) {
        // FIONREAD on the engine end gives what the program wrote and the engine has not read.
        ioctl(engineFd_, FIONREAD, &unread);
    }
    return static_cast<std::size_t>(std::max(unread, 0));
}

void SpxConnection::Close() {
    std::lock_guard guard(LanLock());
    if (userClosed_) {
        return;
    }
    userClosed_ = true;
    static std::once_flag registered;
    // The exit wait is registered on the first close of the process only.
    std::call_once(registered, [] { std::atexit(AwaitClosingAtExit); });
    int unread = 0;
    // Bytes delivered to the program and never read.
    ioctl(userFd_, FIONREAD, &unread);
    close(userFd_);
    userFd_ = -1;
    // Unread or undelivered data, or a connection not yet up, ends in an abort; otherwise closing
    // userFd_ gives the engine end-of-file, which ReadFromProgram turns into the end frame.
    if (status_ == Status::Connecting || unread > 0 || !pending_.empty()) {
        Abort();
    } else {
        UpdateInterest();  // the engine reads the end of the program's stream
    }
}

bool SpxConnection::AnyClosing() {
    std::lock_guard guard(LanLock());
    for (const std::shared_ptr<SpxConnection>& connection : Live()) {
        // Counts while the program has closed it and it has not finished.
        if (connection->userClosed_ && !connection->finished_) {
            return true;
        }
    }
    return false;
}

void SpxConnection::Abort() {
    std::lock_guard guard(LanLock());
    link_.Abort();
    Finish(Status::Aborted);
}

void SpxConnection::OnPortReadable() {
    std::vector<std::uint8_t> bytes;
    // Stops as soon as the connection finishes, leaving later datagrams unread.
    while (!finished_ && port_->Receive(bytes)) {
        auto frame = DecodeLanFrame(bytes);
        if (!frame || frame->kind != LanFrame::Kind::Ipx) {
            continue;
        }
        auto packet = DecodeSpxPacket(frame->ipx);
        bool fromPeer =
            packet && packet->source.node == remote_.node &&
            (packet->sourceConnection == remoteConnection_ || remoteConnection_ == kSpxUnknownConnection);
        if (fromPeer && packet->destinationConnection == connection_) {
            OnPacket(*packet);
        }
    }
}

void SpxConnection::OnPacket(const SpxPacket& packet) {
    // The peer's Confirm carries its connection number, learnt here once.
    if (remoteConnection_ == kSpxUnknownConnection && packet.frame.kind == ReliableLink::FrameKind::Confirm) {
        remoteConnection_ = packet.sourceConnection;
    }
    link_.OnFrame(packet.frame);
}

void SpxConnection::Transmit(const ReliableLink::Frame& frame) {
    // Before that number is known, frames go to the peer's listener endpoint; afterwards to its
    // connection endpoint.
    bool toListener = remoteConnection_ == kSpxUnknownConnection;
    SpxPacket packet{local_, remote_, connection_, remoteConnection_, frame};
    SendSpxPacket(packet, toListener
                              ? EndpointName(EndpointKind::SpxListener, remote_.node, remote_.socket)
                              : EndpointName(EndpointKind::SpxConnection, remote_.node, remoteConnection_));
}

bool SpxConnection::Deliver(std::vector<std::uint8_t>& data, bool end) {
    // Data after the program closed has no reader; the abort is deferred so it does not run inside
    // the link's own Receive. An empty end frame is still taken.
    if (userClosed_ && !data.empty()) {
        AbortLater();  // nobody reads them any more
        return false;
    }
    // Refused while earlier bytes wait, which makes the link report busy until FlushPending lifts
    // it.
    if (!pending_.empty()) {
        return false;
    }
    WriteToProgram(data.data(), data.size());
    if (end) {
        receiveEnded_ = true;
        // The write side is shut only once every byte reached the program, so it reads end-of-file
        // after the last byte; otherwise FlushPending does it.
        if (pending_.empty() && engineFd_ >= 0) {
            shutdown(engineFd_, SHUT_WR);
        }
        std::weak_ptr<SpxConnection> weak = weak_from_this();
        // Runs after the link has finished handling this frame.
        LanEngine::Get().After(0, [weak] {
            if (auto self = weak.lock()) {
                self->CheckFinished();
            }
        });
    }
    UpdateInterest();
    return true;
}

void SpxConnection::AbortLater() {
    // The weak pointer makes the callback do nothing if the connection is already gone.
    std::weak_ptr<SpxConnection> weak = weak_from_this();
    LanEngine::Get().After(0, [weak] {
        if (auto self = weak.lock()) {
            self->Abort();
        }
    });
}

void SpxConnection::Acknowledged(std::size_t) {
    // Freed room in the link's queue may re-enable reading from the program, and the last
    // acknowledgement may complete the stream.
    UpdateInterest();
    std::weak_ptr<SpxConnection> weak = weak_from_this();
    LanEngine::Get().After(0, [weak] {
        if (auto self = weak.lock()) {
            self->CheckFinished();
        }
    });
}

void SpxConnection::Notify(ReliableLink::Event event) {
    switch (event) {
        case ReliableLink::Event::Connected:
            status_ = Status::Connected;
            Signal(statusFd_);
            UpdateInterest();
            break;
        case ReliableLink::Event::ConnectFailed:
            Finish(Status::TimedOut);
            break;
        case ReliableLink::Event::Refused:
            Finish(Status::Refused);
            break;
        case ReliableLink::Event::PeerReset:
            Finish(Status::Reset);
            break;
        case ReliableLink::Event::Lost:
            Finish(Status::Aborted);
            break;
        case ReliableLink::Event::PeerDisconnected:
            // Bytes the program wrote that never went out were not taken either.
            Finish(UnsentByProgram() > 0 ? Status::Reset : Status::Closed);
            break;
        case ReliableLink::Event::Closed:
            Finish(Status::Closed);
            break;
        case ReliableLink::Event::RemoteBusy:
        case ReliableLink::Event::RemoteReady:
            break;
    }
}

void SpxConnection::OnEngineFd(short revents) {
    if ((revents & POLLOUT) != 0) {
        FlushPending();
    }
    // POLLHUP and POLLERR also lead to a read, which then sees end-of-file or the error and sends
    // the end frame.
    if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && engineFd_ >= 0) {
        ReadFromProgram();
    }
}

void SpxConnection::ReadFromProgram() {
    std::uint8_t buffer[kSpxMaxData];
    // Reads until the link holds kQueueLimit frames, the socket is empty or the stream ended; each
    // read becomes one data frame of at most kSpxMaxData bytes.
    while (status_ == Status::Connected && !sendEnded_ && link_.Unconfirmed() < kQueueLimit) {
        ssize_t got = recv(engineFd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            link_.Send(std::vector<std::uint8_t>(buffer, buffer + got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // End-of-file and errors both end the stream with an empty frame marked end.
            sendEnded_ = true;
            link_.Send({}, true);
        } else {
            break;
        }
    }
    UpdateInterest();
}

void SpxConnection::WriteToProgram(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || engineFd_ < 0) {
        return;
    }
    ssize_t sent = send(engineFd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
        // A full socket keeps all the bytes in pending_.
        if (errno == EAGAIN) {
            pending_.assign(data, data + size);
        }
        return;  // otherwise the program has gone: what arrives is dropped
    }
    // A partial send keeps the rest; a complete one leaves pending_ empty.
    pending_.assign(data + sent, data + size);
}

void SpxConnection::FlushPending() {
    if (pending_.empty() || engineFd_ < 0) {
        return;
    }
    ssize_t sent = send(engineFd_, pending_.data(), pending_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && errno == EAGAIN) {
        return;
    }
    if (sent < 0) {
        // The program has gone: undelivered bytes are dropped.
        pending_.clear();
    } else {
        pending_.erase(pending_.begin(), pending_.begin() + sent);
    }
    if (!pending_.empty()) {
        return;
    }
    if (receiveEnded_) {
        shutdown(engineFd_, SHUT_WR);
    }
    // Finish left the engine end open for these bytes; now it can close.
    if (finished_) {
        CloseEngineEnd();
        return;
    }
    // Clears busy so the link tells the peer it is ready and its refused frames come again.
    link_.SetLocalBusy(false);
    UpdateInterest();
}

void SpxConnection::UpdateInterest() {
    if (engineFd_ < 0) {
        return;
    }
    short events = 0;
    // Reading stops at kQueueLimit frames and resumes when Acknowledged frees room.
    if (status_ == Status::Connected && !sendEnded_ && link_.Unconfirmed() < kQueueLimit) {
        events |= POLLIN;
    }
    if (!pending_.empty()) {
        events |= POLLOUT;
    }
    LanEngine::Get().SetEvents(engineWatch_, events);
}

void SpxConnection::CheckFinished() {
    bool sentAll = sendEnded_ && link_.Unconfirmed() == 0;
    // The program closing counts as done reading, whatever was still due to arrive.
    bool doneReading = (receiveEnded_ && pending_.empty()) || userClosed_;
    if (status_ == Status::Connected && link_.GetState() == ReliableLink::State::Connected && sentAll &&
        doneReading) {
        // Disconnects only an open link whose data in both directions is finished.
        link_.Disconnect();
    }
}

void SpxConnection::Finish(Status status) {
    if (finished_) {
        return;
    }
    finished_ = true;
    // The status changes only from Connecting or Connected.
    if (status_ == Status::Connecting || status_ == Status::Connected) {
        status_ = status;
    }
    Signal(statusFd_);
    LanEngine::Get().Unwatch(portWatch_);
    portWatch_ = 0;
    // With bytes still pending, the engine end stays open and watched for POLLOUT until
    // FlushPending delivers them.
    if (pending_.empty()) {
        CloseEngineEnd();
    }
}

void SpxConnection::CloseEngineEnd() {
    LanEngine::Get().Unwatch(engineWatch_);
    engineWatch_ = 0;
    if (engineFd_ >= 0) {
        close(engineFd_);
        engineFd_ = -1;
    }
    // The copy keeps this object alive until the deferred erase, which may drop the last
    // reference; erasing here could destroy the object while its method still runs.
    std::shared_ptr<SpxConnection> self = shared_from_this();
    LanEngine::Get().After(0, [self] { Live().erase(self); });
}

}  // namespace plat

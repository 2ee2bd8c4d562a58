/*
 * Runs each card's job listeners (a TCP port, a pair of SPX sockets and a DLC port) and one accept
 * thread that polls them. Start opens them all and starts Run. Run hands each accepted TCP or SPX
 * connection to the session pool, or answers busy when the pool is full. Control calls such as
 * SetFaults and MoveCard change card state under listenersMutex_, then signal wakeFd_. The accept
 * thread itself then opens or closes sockets in FollowCard and reports back through
 * changesFollowed_. Stop signals stopFd_, joins the thread, stops the sessions and releases every
 * listener.
 */
#include "simulator/JobListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/lan/LanEngine.h"
#include "platform/lan/LanSettings.h"
#include "platform/lan/SpxListener.h"
#include "simulator/CardValueText.h"
#include "simulator/DescriptorLimit.h"
#include "simulator/DlcJobPort.h"
#include "simulator/StreamJobSession.h"

namespace sim {

namespace {

constexpr size_t SpxBacklog = 16;

// A card without an address yet (0.0.0.0) has no job port either.
bool SpeaksTcp(const CardDescription& card) {
    return (card.protocols & Bit(Protocol::Ip)) != 0 && card.ip != Ipv4{};
}

// Ends a TCP connection with a reset in place of the orderly close.
void ResetSocket(int fd) {
    // A linger of zero seconds makes close discard unsent data and send a reset instead of a
    // normal close.
    const linger abrupt{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    close(fd);
}

}  // namespace

JobListener::JobListener(JobListenerOptions options) : options_(std::move(options)) {}

JobListener::~JobListener() {
    Stop();
}

size_t JobListener::AddCard(const CardDescription& card) {
    CardListener listener;
    listener.card = card;
    cards_.push_back(std::move(listener));
    // The index is the card's position in cards_, and the same number is used for the card in
    // JobBook and DlcJobPort.
    return cards_.size() - 1;
}

bool JobListener::Start(std::string& error) {
    RaiseDescriptorLimit();
    // Sized to the cards added so far; every card index later given to the book is a position in
    // cards_.
    book_ = std::make_unique<JobBook>(cards_.size());
    sessions_ = std::make_unique<SessionPool>(options_.maxSessions);
    // stopFd_ is never read, so it stays readable once written and every later poll sees the stop.
    // wakeFd_ is non-blocking so draining it never stalls the accept thread.
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    bool opened = true;
    {
        // A card may move already (MoveCard) while its listeners open.
        const std::lock_guard lock(listenersMutex_);
        // Stops at the first card that fails; Stop then closes whatever the earlier cards had
        // opened.
        for (size_t index = 0; index < cards_.size() && opened; ++index) {
            CardListener& listener = cards_[index];
            if (SpeaksTcp(listener.card) && !OpenTcp(listener)) {
                // OpenTcp restores errno from the failed call, so the message names the real
                // cause.
                error = "job port 2000 of card " + listener.card.name + ": " + std::strerror(errno);
                opened = false;
            } else if (plat::LanConfigured() && !OpenLan(listener, index, error)) {
                opened = false;
            }
        }
    }
    if (!opened) {
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void JobListener::Stop() {
    // A negative stopFd_ means the listener was never started or is already stopped, so a second
    // call, as from the destructor, returns at once.
    if (stopFd_ < 0) {
        return;
    }
    const uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    book_->Close();
    if (thread_.joinable()) {
        thread_.join();
    }
    // The pool stops only after the accept thread has ended, so no session can be launched into a
    // stopped pool.
    sessions_->Stop();
    for (CardListener& listener : cards_) {
        if (listener.tcpFd >= 0) {
            close(listener.tcpFd);
            listener.tcpFd = -1;
        }
        // LAN objects are released under the LAN lock, the same lock they were opened under.
        std::lock_guard lock(plat::LanLock());
        listener.dlc.reset();
        listener.status.reset();
        listener.job.reset();
    }
    // The event descriptors close last, once the thread and the sessions given them have ended.
    close(stopFd_);
    close(wakeFd_);
    stopFd_ = wakeFd_ = -1;
}

bool JobListener::OpenTcp(CardListener& listener) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const int on = 1;
    // SO_REUSEADDR lets the port be bound again at once after a move or a refusal closed it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(JobTcpPort);
    std::memcpy(&address.sin_addr, listener.card.ip.data(), 4);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        // Kept across close so the caller's strerror reports the bind or listen failure.
        const int failure = errno;
        close(fd);
        errno = failure;
        return false;
    }
    listener.tcpFd = fd;
    // Records where this socket is bound, so FollowCard can tell when card.ip has moved away.
    listener.tcpAddress = listener.card.ip;
    return true;
}

bool JobListener::OpenSpx(CardListener& listener) {
    plat::HardwareAddress station;
    station.bytes = listener.card.mac;
    int failure = 0;
    listener.status = plat::SpxListener::Open(station, StatusSpxSocket, failure);
    listener.job = plat::SpxListener::Open(station, JobSpxSocket, failure);
    // Both SPX sockets are kept or neither is, because Run polls the job socket whenever the
    // status one is open.
    if (!listener.status || !listener.job) {
        listener.status.reset();
        listener.job.reset();
        errno = failure;
        return false;
    }
    listener.status->Listen(SpxBacklog);
    listener.job->Listen(SpxBacklog);
    return true;
}

bool JobListener::OpenLan(CardListener& listener, size_t index, std::string& error) {
    if ((listener.card.protocols & Bit(Protocol::Ipx)) != 0 && !OpenSpx(listener)) {
        error = "SPX job sockets of card " + listener.card.name + ": " + std::strerror(errno);
        return false;
    }
    if ((listener.card.protocols & Bit(Protocol::Dlc)) != 0) {
        plat::HardwareAddress station;
        station.bytes = listener.card.mac;
        std::lock_guard lock(plat::LanLock());
        // DlcJobPort::Open writes its own reason into error.
        listener.dlc = DlcJobPort::Open(index, station, *book_, options_.keeping, error);
        return listener.dlc != nullptr;
    }
    return true;
}

void JobListener::SetFaults(size_t card, const JobFaults& faults) {
    std::unique_lock lock(listenersMutex_);
    // Only a change of the refuse switch touches the listeners; any other fault change needs no
    // wait.
    const bool refusalChanged = book_->Faults(card).refuseConnects != faults.refuseConnects;
    book_->SetFaults(card, faults);
    if (!refusalChanged) {
        return;
    }
    const uint64_t change = AskToFollow();
    // wait releases listenersMutex_ so the accept thread can take it. It returns once the thread
    // has followed every change up to this ticket, so the refusal is in force when SetFaults
    // returns. For example, the third change asked gets ticket 3 and waits until changesFollowed_
    // is at least 3.
    followed_.wait(lock, [&] { return changesFollowed_ >= change; });
}

void JobListener::MoveCard(size_t card, const Ipv4& address) {
    const std::lock_guard lock(listenersMutex_);
    if (card < cards_.size() && cards_[card].card.ip != address) {
        cards_[card].card.ip = address;
        // Not waited for, unlike SetFaults.
        AskToFollow();
    }
}

// The accept thread opens or closes the listeners itself: a socket closed while another thread polls
// it would go on listening until that poll ends.
uint64_t JobListener::AskToFollow() {
    const uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
    // The returned count serves as a ticket. Both counters change only under listenersMutex_,
    // which callers hold here.
    return ++changesAsked_;
}

std::optional<size_t> JobListener::FindCard(std::string_view key) const {
    if (!key.empty() && key.front() == '#') {
        // "#2" names the third card; a number at or past the end gives no card.
        std::optional<size_t> index = ParseNumber<size_t>(key.substr(1), 0, SIZE_MAX);
        return index && *index < cards_.size() ? index : std::nullopt;
    }
    const std::optional<Mac> mac = ParseMac(key);
    for (size_t index = 0; index < cards_.size(); ++index) {
        // The first card whose name or hardware address matches is returned.
        if (cards_[index].card.name == key || (mac && cards_[index].card.mac == *mac)) {
            return index;
        }
    }
    return std::nullopt;
}

JobFaults JobListener::Faults(size_t card) const {
    return book_->Faults(card);
}

std::vector<JobRecord> JobListener::Jobs(size_t card) const {
    return book_->Jobs(card);
}

size_t JobListener::Connections(size_t card) const {
    return book_->Connections(card);
}

bool JobListener::WaitForJobs(size_t card, size_t count, std::chrono::milliseconds timeout) const {
    return book_->WaitForJobs(card, count, timeout);
}

void JobListener::FollowCard(CardListener& listener, size_t index) {
    // Refusal here covers TCP and SPX only. DLC connects are refused by the DLC port itself, which
    // reads the same switch.
    const bool refuse = book_->Faults(index).refuseConnects;
    const bool listenTcp = !refuse && SpeaksTcp(listener.card);
    const bool speaksSpx = (listener.card.protocols & Bit(Protocol::Ipx)) != 0 && plat::LanConfigured();
    // Example: a card moved from one address to another has its socket closed here and reopened
    // below at the new address.
    if (listener.tcpFd >= 0 && (!listenTcp || listener.tcpAddress != listener.card.ip)) {
        close(listener.tcpFd);
        listener.tcpFd = -1;
    }
    if (listenTcp && listener.tcpFd < 0) {
        // A failed open leaves tcpFd at -1, and the next follow tries again.
        OpenTcp(listener);
    }
    std::lock_guard lock(plat::LanLock());
    // SPX reopens only when the card speaks IPX on a configured LAN and has no listener yet.
    if (refuse) {
        listener.status.reset();
        listener.job.reset();
    } else if (speaksSpx && !listener.status) {
        OpenSpx(listener);
    }
}

void JobListener::Run() {
    while (true) {
        std::unique_lock lock(listenersMutex_);
        // Rebuilt on every turn because the listeners may have changed. fds[0] is the stop
        // descriptor, fds[1] the wake descriptor, and fds[i + 2] belongs to sources[i].
        std::vector<pollfd> fds{{stopFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        struct Source {
            size_t card;
            bool spx;
            bool status;
        };
        std::vector<Source> sources;
        for (size_t index = 0; index < cards_.size(); ++index) {
            const CardListener& listener = cards_[index];
            if (listener.tcpFd >= 0) {
                fds.push_back({listener.tcpFd, POLLIN, 0});
                sources.push_back({index, false, false});
            }
            if (listener.status) {
                fds.push_back({listener.status->Fd(), POLLIN, 0});
                sources.push_back({index, true, true});
                fds.push_back({listener.job->Fd(), POLLIN, 0});
                sources.push_back({index, true, false});
            }
        }
        // The lock is released during poll so that SetFaults and MoveCard can take it to ask for
        // changes.
        lock.unlock();
        if (poll(fds.data(), fds.size(), -1) < 0) {
            // A failed poll, such as one interrupted by a signal, is simply retried.
            continue;
        }
        if (fds[0].revents != 0) {
            return;
        }
        // After following, the loop polls again without accepting, because this turn's list may
        // name sockets that were just closed. Listeners that were ready stay ready for the next
        // poll.
        if (fds[1].revents != 0) {
            uint64_t count = 0;
            (void)!read(wakeFd_, &count, sizeof count);
            lock.lock();
            for (size_t index = 0; index < cards_.size(); ++index) {
                FollowCard(cards_[index], index);
            }
            // Every change asked so far is covered, since askers hold the lock that this thread
            // holds now.
            changesFollowed_ = changesAsked_;
            followed_.notify_all();
            continue;
        }
        lock.lock();
        for (size_t i = 0; i < sources.size(); ++i) {
            if (fds[i + 2].revents != 0) {
                Accept(sources[i].card, fds[i + 2].fd, sources[i].spx, sources[i].status);
            }
        }
    }
}

// Beyond the bound of sessions a connection is answered busy at once, as a card that is printing
// answers.
void JobListener::Accept(size_t index, int fd, bool spx, bool status) {
    const StreamJobSession session{index, spx ? "spx" : "tcp", !spx || status, status, options_.keeping};
    if (!spx) {
        const int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        // The pool runs the session; the lambda then ends the connection itself, with a reset when
        // the session returns Reset.
        const bool launched = sessions_->Launch([this, connection, session] {
            if (RunStreamJobSession(connection, session, *book_, stopFd_) == SessionEnd::Reset) {
                ResetSocket(connection);
            } else {
                close(connection);
            }
        });
        // When the pool is full, a TCP connection gets the busy answer and an orderly close.
        if (!launched) {
            AnswerBusy(connection, index, *book_);
            close(connection);
        }
        return;
    }
    CardListener& listener = cards_[index];
    std::shared_ptr<plat::SpxConnection> connection =
        status ? listener.status->Accept() : listener.job->Accept();
    if (!connection) {
        return;
    }
    const bool launched = sessions_->Launch([this, connection, session] {
        if (RunStreamJobSession(connection->Fd(), session, *book_, stopFd_) == SessionEnd::Reset) {
            connection->Abort();
        } else {
            connection->Close();
        }
    });
    // When the pool is full, the status socket answers busy and closes, while the job socket
    // aborts the connection without answering.
    if (!launched && status) {
        AnswerBusy(connection->Fd(), index, *book_);
        connection->Close();
    } else if (!launched) {
        connection->Abort();
    }
}

}  // namespace sim

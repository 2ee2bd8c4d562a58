#include "portmonitor/tests/WindowedCard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace portmon::test {

namespace {

constexpr std::uint16_t kJobPort = 2000;
// Small, so that a job fills it at once and the window shuts.
constexpr int kReceiveBuffer = 4096;
constexpr int kStepMs = 50;
// A slow reader's pace holds over short times too: what it did not read while nothing came is not
// read at once later, beyond this much of a second's worth.
constexpr double kMostSecondsSaved = 0.2;

// Waits for the stop pipe, for `events` on fd and for its errors, at most `ms`; false when the stop
// pipe woke it.
bool Await(int fd, short events, int stopFd, int ms) {
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    poll(fds, 2, ms);
    return fds[1].revents == 0;
}

}  // namespace

WindowedCard::~WindowedCard() {
    if (thread_.joinable()) {
        [[maybe_unused]] const ssize_t written = write(stop_[1], "x", 1);
        thread_.join();
    }
    for (int fd : {listener_, stop_[0], stop_[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool WindowedCard::Listen(const std::string& address) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kJobPort);
    if (listener_ < 0 || inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        listen(listener_, 4) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        return false;
    }
    thread_ = std::thread(&WindowedCard::Run, this);
    return true;
}

std::vector<sim::JobRecord> WindowedCard::Jobs() const {
    std::lock_guard guard(lock_);
    return jobs_;
}

void WindowedCard::Run() {
    while (Await(listener_, POLLIN, stop_[0], -1)) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Serve(connection);
            close(connection);
        }
    }
}

// Reads the job at the pace set, in steps of kStepMs, and answers its end.
void WindowedCard::Serve(int connection) {
    received_ = 0;
    if (send(connection, &sim::JobReadyByte, 1, MSG_NOSIGNAL) != 1) {
        return;
    }
    sim::JobStreamDecoder decoder("tcp");
    std::vector<std::uint8_t> buffer(65536);
    bool answered = false;
    double allowance = 0;
    while (true) {
        const std::uint32_t pace = pace_;
        // At once it waits for data; else a step passes (a reset or a close still wakes it).
        if (!Await(connection, pace == kAtOnce ? POLLIN : 0, stop_[0], kStepMs)) {
            break;
        }
        allowance = pace == kAtOnce ? static_cast<double>(buffer.size())
                                    : std::min(std::max(1.0, pace * kMostSecondsSaved),
                                               allowance + pace * (kStepMs / 1000.0));
        // A byte at least, to see whether the connection ended.
        const ssize_t got =
            recv(connection, buffer.data(), std::max<size_t>(1, static_cast<size_t>(allowance)),
                 MSG_DONTWAIT | (allowance < 1 ? MSG_PEEK : 0));
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
            break;
        }
        if (got < 0 || allowance < 1) {
            continue;
        }
        allowance -= static_cast<double>(got);
        received_ += static_cast<std::uint64_t>(got);
        decoder.Feed(std::span(buffer.data(), static_cast<size_t>(got)));
        if (decoder.Ended() && !answered) {
            answered = send(connection, &sim::JobAnswerByte, 1, MSG_NOSIGNAL) == 1;
        }
    }
    if (decoder.Started()) {
        std::lock_guard guard(lock_);
        jobs_.push_back(decoder.Job());
    }
}

}  // namespace portmon::test

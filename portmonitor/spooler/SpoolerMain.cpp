// vorlane-spooler BACKEND [FOLDER]: starts a private cupsd (see PrivateSpooler) whose backend
// `vorlane` is the program given, prints "ready CUPS_SERVER=SOCKET" and keeps the server until it is
// told to end (SIGTERM, SIGINT or SIGHUP); then it ends cupsd. The server's files (its queues among
// them) live in FOLDER and stay there for the next start; without one, in a fresh folder removed at
// the end. A cupsd that ends on its own is started again on the same folder, which keeps the jobs
// queued there, and the spooler says so; after three ends within a minute it gives up with a message
// and status 1, so that a broken server is not started for ever.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "portmonitor/spooler/PrivateSpooler.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kEndsToGiveUp = 3;
constexpr std::chrono::minutes kEndsWindow{1};

// Notes an end of cupsd; true when it is the last of kEndsToGiveUp within the window.
bool TooManyEnds(std::deque<Clock::time_point>& ends) {
    const Clock::time_point now = Clock::now();
    ends.push_back(now);
    while (now - ends.front() > kEndsWindow) {
        ends.pop_front();
    }
    return ends.size() >= kEndsToGiveUp;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vorlane-spooler BACKEND [FOLDER]\n");
        return 2;
    }
    sigset_t endings;
    sigemptyset(&endings);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        sigaddset(&endings, signal);
    }
    // Blocked from the start, so that a signal during Start waits for sigwait and the cleanup, and
    // so that cupsd's end is heard there.
    sigprocmask(SIG_BLOCK, &endings, nullptr);
    portmon::PrivateSpooler spooler;
    std::string error;
    if (!spooler.Start(argv[1], error, argc == 3 ? argv[2] : "")) {
        std::fprintf(stderr, "vorlane-spooler: %s\n", error.c_str());
        return 1;
    }
    std::printf("ready CUPS_SERVER=%s\n", spooler.Socket().c_str());
    std::fflush(stdout);
    std::deque<Clock::time_point> ends;
    for (int received = 0; sigwait(&endings, &received) == 0 && received == SIGCHLD;) {
        std::string how;
        if (!spooler.Ended(how)) {
            continue;
        }
        if (TooManyEnds(ends)) {
            std::fprintf(stderr, "vorlane-spooler: cupsd ended (%s), %zu times within a minute: giving up\n",
                         how.c_str(), ends.size());
            return 1;
        }
        std::printf("vorlane-spooler: cupsd ended (%s); starting it again on %s\n", how.c_str(),
                    spooler.Folder().c_str());
        std::fflush(stdout);
        if (!spooler.Restart(error)) {
            std::fprintf(stderr, "vorlane-spooler: %s\n", error.c_str());
            return 1;
        }
        std::printf("vorlane-spooler: cupsd started again: CUPS_SERVER=%s\n", spooler.Socket().c_str());
        std::fflush(stdout);
    }
    return 0;
}

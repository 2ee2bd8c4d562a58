/*
 * Runs printserver-sim as a child process and speaks its line protocol over pipes. Start writes
 * the description to a per-process file, spawns the program with its standard input and output on
 * the pipes, and waits for its "ready" line. Command, Commands, Listing and Number write lines
 * through SendLine and read replies through ReadLine, with unread_ keeping bytes read past the
 * last complete line. Stop asks the program to quit and sends SIGKILL after five seconds, while
 * Kill sends it at once. The destructor calls Stop.
 */
#include "tests/SimulatorProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tests/ChildLines.h"

// Passed to posix_spawn, so the child inherits the test's environment.
extern char** environ;

namespace consoletest {

namespace {

// A control reply comes at once; the bound is for a loaded machine.
constexpr std::chrono::milliseconds kReplyWait{60000};
// A site of ten thousand cards takes most of a minute to come up in a sanitized build, a few times
// longer on a loaded machine.
constexpr std::chrono::milliseconds kReadyWait{180000};
constexpr int kQuitMs = 5000;

// The file name carries this process's id, so test processes running at once do not overwrite each
// other's descriptions.
std::string DescriptionPath() {
    const char* runtime = std::getenv("VORLANE_RUNTIME");
    return std::string(runtime != nullptr ? runtime : "/tmp") + "/cards-" + std::to_string(getpid()) + ".txt";
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

std::string CardLine(const std::string& name, const std::string& mac, const std::string& ip,
                     const std::string& protocols, int status) {
    return "card " + name + " mac=" + mac + " ip=" + ip + " protocols=" + protocols +
           " status=" + std::to_string(status) + "\n";
}

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

bool SimulatorProcess::Start(const std::string& description, std::string& error) {
    const std::string path = DescriptionPath();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the child opens it.
    std::ofstream(path) << description;
    signal(SIGPIPE, SIG_IGN);  // a program that has gone must not end the test with it
    int input[2];
    int output[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies onto standard input
    // and output do not carry the flag, so they survive the exec.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        error = "no pipes";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    char* arguments[] = {const_cast<char*>(PRINTSERVER_SIM), const_cast<char*>(path.c_str()), nullptr};
    const int spawned = posix_spawn(&pid_, PRINTSERVER_SIM, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that the child sees end of input once toProgram_ is
    // closed, and reads here end once the child is gone.
    close(input[0]);
    close(output[1]);
    toProgram_ = input[1];
    fromProgram_ = output[0];
    // The pipe ends are kept even on failure; pid_ is -1, so Stop only closes them.
    if (spawned != 0) {
        pid_ = -1;
        error = "cannot start " PRINTSERVER_SIM;
        return false;
    }
    std::string why;
    const std::optional<std::string> ready =
        testsupport::NextChildLine(pid_, fromProgram_, unread_, kReadyWait, &why);
    if (!ready) {
        error = "printserver-sim was not ready: " + why;
        return false;
    }
    // rfind at position 0 is a prefix test.
    if (ready->rfind("ready ", 0) != 0) {
        error = "printserver-sim said \"" + *ready + "\" instead of ready";
        return false;
    }
    return true;
}

std::string SimulatorProcess::Command(const std::string& line) {
    return SendLine(line) ? ReadLine() : "";
}

std::size_t SimulatorProcess::Commands(const std::vector<std::string>& lines) {
    constexpr std::size_t kInPipe = 500;  // well inside the pipe's room either way
    std::size_t ok = 0;
    for (std::size_t first = 0; first < lines.size(); first += kInPipe) {
        const std::size_t end = std::min(lines.size(), first + kInPipe);
        std::string requests;
        for (std::size_t i = first; i < end; ++i) {
            requests += lines[i] + '\n';
        }
        // The last newline is dropped because SendLine adds one back: {"a","b"} builds "a\nb\n",
        // sends "a\nb" plus "\n".
        if (!SendLine(requests.substr(0, requests.size() - 1))) {
            return ok;
        }
        for (std::size_t i = first; i < end; ++i) {
            // Replies are read one per line, in order; an empty reply (time-out or exit) counts as
            // not ok.
            ok += ReadLine().rfind("ok", 0) == 0 ? 1 : 0;
        }
    }
    return ok;
}

std::string SimulatorProcess::Listing(const std::string& line) {
    std::string lines;
    if (!SendLine(line)) {
        return lines;
    }
    // An empty line means no reply came in time, which ends the listing.
    for (std::string next = ReadLine(); !next.empty(); next = ReadLine()) {
        lines += next + '\n';
        if (next.rfind("ok", 0) == 0 || next.rfind("error", 0) == 0) {
            break;
        }
    }
    return lines;
}

std::int64_t SimulatorProcess::Number(const std::string& card, const std::string& oid) {
    const std::string reply = Command("get " + card + " " + oid);
    const auto lastWord = reply.rfind(' ');
    // "ok 42" has its last space at 2, so the number parsed is 42; any reply not starting with "ok
    // " gives -1.
    if (reply.rfind("ok ", 0) != 0 || lastWord == std::string::npos) {
        return -1;
    }
    char* end = nullptr;
    const long long number = std::strtoll(reply.c_str() + lastWord + 1, &end, 10);
    // The number must run to the end of the reply: "ok 12x" gives -1.
    return *end == '\0' ? number : -1;
}

void SimulatorProcess::Stop() {
    if (pid_ > 0) {
        // Closing the pipe right after "quit" also gives the program end of input.
        SendLine("quit");
        CloseIfOpen(toProgram_);
        // Polls every 10 ms, about 500 times before kQuitMs runs out; each waitpid reaps the child
        // so no zombie is left.
        for (int waitedMs = 0; waitpid(pid_, nullptr, WNOHANG) == 0; waitedMs += 10) {
            if (waitedMs >= kQuitMs) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            usleep(10000);
        }
        pid_ = -1;
    }
    CloseIfOpen(toProgram_);
    CloseIfOpen(fromProgram_);
}

void SimulatorProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    CloseIfOpen(toProgram_);
    CloseIfOpen(fromProgram_);
}

bool SimulatorProcess::SendLine(const std::string& line) {
    const std::string request = line + "\n";
    // A short or failed write counts as failure; with SIGPIPE ignored, a gone reader makes write
    // fail instead of ending the test.
    return toProgram_ >= 0 &&
           write(toProgram_, request.data(), request.size()) == static_cast<ssize_t>(request.size());
}

std::string SimulatorProcess::ReadLine() {
    // A time-out or the child's exit becomes "".
    return testsupport::NextChildLine(pid_, fromProgram_, unread_, kReplyWait).value_or("");
}

}  // namespace consoletest

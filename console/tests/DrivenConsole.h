#pragma once

// The real console program driven from inside (console_end_driver), watched from outside: its
// output read line by line, a line given on its input, signals sent, its end awaited.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <string>
#include <vector>

#include "tests/ChildLines.h"

extern char** environ;

namespace consoletest {

// A bound for a loaded machine on what comes from the program (its start, a line).
constexpr std::chrono::seconds kDriverAcross{120};

class DrivenConsole {
  public:
    ~DrivenConsole() {
        if (pid_ > 0 && testsupport::EndOfChild(pid_) == "still running") {
            kill(pid_, SIGKILL);
        }
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
        if (input_ >= 0) {
            close(input_);
        }
    }
    bool Start(const std::vector<std::string>& arguments, const QString& errorFile) {
        int pipeEnds[2];
        int inputEnds[2];
        if (pipe(pipeEnds) != 0 || pipe(inputEnds) != 0) {
            return false;
        }
        std::vector<char*> argv{const_cast<char*>(CONSOLE_END_DRIVER)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const QByteArray errors = errorFile.toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, inputEnds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const int spawned = posix_spawn(&pid_, CONSOLE_END_DRIVER, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        close(inputEnds[0]);
        output_ = pipeEnds[0];
        input_ = inputEnds[1];
        return spawned == 0;
    }
    pid_t Pid() const { return pid_; }
    // Whether the program's next line is `line`, within the bound.
    bool WaitFor(const std::string& line) {
        return testsupport::NextChildLine(pid_, output_, unread_, kDriverAcross) == line;
    }
    ::testing::AssertionResult Says(const std::string& line) {
        return testsupport::ChildSays(pid_, output_, unread_, line, kDriverAcross);
    }
    bool Go() const { return write(input_, "go\n", 3) == 3; }
    void Signal(int signal) const { kill(pid_, signal); }
    // How it ended ("exit status 0"), or "still running" after waitMs.
    std::string End(int waitMs) const { return testsupport::EndOfChild(pid_, waitMs); }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string unread_;
};

}  // namespace consoletest

/*
 * Starts a program with posix_spawn, passing an argument vector that ends in null and an action
 * that closes every descriptor from 3 up in the child. A detached thread then waits for the child,
 * so it is reaped without the caller waiting.
 */
#include "console/core/ChildProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QFile>

#include <thread>
#include <vector>

extern char** environ;

namespace console {

namespace {

constexpr int kFirstOwnDescriptor = 3;

// Closes every descriptor from the first beyond the standard three in the child.
class ChildDescriptors {
  public:
    ChildDescriptors() {
        posix_spawn_file_actions_init(&actions_);
        // When the close-from action cannot be added, Actions gives null and StartChildProgram
        // returns false rather than spawn a child holding the console's descriptors.
        ready_ = posix_spawn_file_actions_addclosefrom_np(&actions_, kFirstOwnDescriptor) == 0;
    }
    ~ChildDescriptors() { posix_spawn_file_actions_destroy(&actions_); }
    ChildDescriptors(const ChildDescriptors&) = delete;
    ChildDescriptors& operator=(const ChildDescriptors&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return ready_ ? &actions_ : nullptr; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ready_ = false;
};

}  // namespace

bool StartChildProgram(const QString& program, const QStringList& arguments) {
    // The path is encoded as a file name and the arguments in the local 8-bit encoding; argv below
    // points into these buffers, so they must outlive the spawn.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        texts.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const ChildDescriptors descriptors;
    if (descriptors.Actions() == nullptr) {
        return false;
    }
    pid_t child = 0;
    // posix_spawn takes the path as it is, with no search of PATH. Null attributes leave the child
    // in the console's session and process group, and environ hands it the console's environment.
    if (posix_spawn(&child, argv.front(), descriptors.Actions(), nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Nothing in the console waits for it: the waiting thread ends with the child.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace console

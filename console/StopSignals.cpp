#include "console/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "console/core/ConsoleState.h"
#include "platform/services/CallCancel.h"

namespace console {

namespace {

int gWakeFd = -1;

// The first signal wakes the loop; the next one ends the program at once, as by default: a second
// Ctrl-C is never lost in a pipe that nobody reads any more.
void OnStopSignal(int) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(gWakeFd, &byte, 1);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

// The console is ending: what is open answers Cancel, every call under way is given up.
void EndConsole() {
    console::State().ending = true;
    plat::CancelEveryCall();
    QCoreApplication::exit(0);
}

}  // namespace

void QuitOnStopSignals(QObject* owner) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the signals keep their default: the program ends at once
    }
    gWakeFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, EndConsole);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace console

#include "console/core/QueuePump.h"

#include <QApplication>
#include <QSocketNotifier>

#include <utility>

#include "console/cardcalls/BusyScope.h"
#include "platform/window/Window.h"

namespace console {

namespace {

constexpr std::uint32_t kPaintEveryMs = 20;
QueuePump* gPump = nullptr;  // the console's one pump

}  // namespace

QueuePump::QueuePump(QObject* parent)
    : QObject(parent), notifier_(new QSocketNotifier(plat::QueueFd(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [] { DispatchWaiting(); });
    plat::SetIdleHook([this] { WhileLibraryWaits(); });
    gPump = this;
}

QueuePump::~QueuePump() {
    plat::SetIdleHook({});
    gPump = nullptr;
}

void QueuePump::KeepPainted() {
    if (gPump != nullptr && plat::TickCount() - gPump->lastPaintMs_ >= kPaintEveryMs) {
        gPump->WhileLibraryWaits();
    }
}

void QueuePump::DispatchWaiting() {
    plat::Message message;
    while (plat::PeekMessage(message, true)) {
        plat::DispatchMessage(message);
    }
}

QueuePump::InputTo::InputTo(QWidget* dialog) {
    if (gPump != nullptr) {
        outer_ = std::exchange(gPump->inputTo_, dialog);
    }
}

QueuePump::InputTo::~InputTo() {
    if (gPump != nullptr) {
        gPump->inputTo_ = outer_;
    }
}

// The library is pumping its own messages: Qt paints and runs its timers meanwhile, but user input
// waits (unless a dialog takes it, InputTo), and the queue is left to the library. Whatever waits is
// work under way.
void QueuePump::WhileLibraryWaits() {
    const BusyScope waiting;
    notifier_->setEnabled(false);
    const bool input = inputTo_ != nullptr && QApplication::activeModalWidget() == inputTo_;
    QCoreApplication::processEvents(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    notifier_->setEnabled(true);
    lastPaintMs_ = plat::TickCount();
}

}  // namespace console

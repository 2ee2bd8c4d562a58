/*
 * Each call to a print server runs on a worker through WaitForCard, and a cancel is tracked for
 * the person's current action. CardAction saves the enclosing action's cancelled flag and restores
 * it when it ends, so nested actions each start uncancelled. CallCard runs the call directly off
 * the console's thread, answers kCardCallCancelled at once after a cancel, and lets only one
 * exchange that may use DLC run at a time.
 */
#include "console/cardcalls/CardCalls.h"

#include <QCoreApplication>
#include <QThread>

#include <optional>

#include "console/cardcalls/CardWait.h"
#include "console/core/ConsoleState.h"
#include "console/core/StringTable.h"
#include "platform/lan/LanSettings.h"

namespace console {

namespace {

constexpr int kWaitingFor = 33001;
constexpr std::uint32_t kDlc = 4;

// The current action's: the console's thread alone uses them. A call outside any action stops nothing
// after it.
bool gCancelled = false;
int gOpenActions = 0;
bool gCancelledCallBegan = false;

bool OnConsoleThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

bool MayGoOverDlc(const PrintServerEntry* entry) {
    return plat::LanConfigured() && (entry == nullptr || (entry->protocols & kDlc) != 0);
}

CardAction::CardAction() : outerCancelled_(gCancelled) {
    gCancelled = false;
    ++gOpenActions;
}

CardAction::~CardAction() {
    --gOpenActions;
    gCancelled = outerCancelled_;
}

bool CardActionCancelled() {
    return gCancelled;
}

bool CancelledCallBegan() {
    return gCancelledCallBegan;
}

std::int32_t CallCard(const QString& adapter, const std::function<std::int32_t()>& call,
                      const QString& waitingText) {
    if (!OnConsoleThread()) {
        return call();
    }
    gCancelledCallBegan = false;
    // Once the action is cancelled, its later calls send nothing and return before any worker
    // starts.
    if (gCancelled) {
        return kCardCallCancelled;
    }
    const PrintServerEntry* entry = FindServer(adapter);
    const bool overDlc = MayGoOverDlc(entry);
    const QString name = entry != nullptr && !entry->name.isEmpty() ? entry->name : adapter;
    const std::optional<std::int32_t> result = WaitForCard<std::int32_t>(
        waitingText.isEmpty() ? LoadString(kWaitingFor) + name : waitingText,
        std::function<std::int32_t()>([call, overDlc] {
            // The lock is deferred, so DlcExchanges is taken only when overDlc; it is released
            // when the lambda returns.
            std::unique_lock<std::timed_mutex> oneAtATime(DlcExchanges(), std::defer_lock);
            if (overDlc) {
                oneAtATime.lock();
            }
            // Said after the DLC turn is taken, so a call cancelled while waiting for its turn
            // counts as not begun.
            ExchangeBegins();
            return call();
        }));
    // With no open action, a cancel leaves gCancelled false, so later calls still go out.
    gCancelled = gOpenActions > 0 && !result.has_value();
    gCancelledCallBegan = !result.has_value() && CancelledExchangeBegan();
    return result.value_or(kCardCallCancelled);
}

std::timed_mutex& DlcExchanges() {
    static auto* exchanges = new std::timed_mutex;  // never destroyed: a worker may hold it at exit
    return *exchanges;
}

}  // namespace console

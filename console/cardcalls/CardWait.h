#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A wait on a print server that leaves the console answering: a silent card costs the library's
// whole retry schedule (a minute and more), during which the window must repaint, show alerts and
// let the person give up.
namespace console {

// Runs work on a worker thread while the console's event loop keeps turning (the window repaints,
// alerts and traps are handled, timers run); after a short moment a modal box shows waitingText with
// a Cancel button (Esc and the close box are the same as Cancel). Returns true when work returned,
// false when the person cancelled: the call under way cannot be stopped, so it finishes on its
// worker and whatever it produces is dropped. work must own everything it touches (values copied
// in, results into shared state it owns) and read any per-thread error state itself; it never
// touches widgets or the console's tables. Input given to the windows under the wait is dropped, not
// replayed onto what follows. An exception from work reaches the caller, unless cancelled.
bool WaitForCard(const QString& waitingText, std::function<void()> work);

// The same with a result: empty when cancelled.
template <typename Result>
std::optional<Result> WaitForCard(const QString& waitingText, std::function<Result()> work) {
    auto result = std::make_shared<std::optional<Result>>();
    if (!WaitForCard(waitingText,
                     std::function<void()>([result, work = std::move(work)] { *result = work(); }))) {
        return std::nullopt;
    }
    return std::move(*result);
}

// Waits for every worker still inside a call (their waits were cancelled): before the libraries shut
// down, so that nothing a worker uses is freed under it.
void AwaitCardWorkers();

}  // namespace console

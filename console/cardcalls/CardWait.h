#pragma once

#include <QString>

#include <chrono>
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
// false otherwise: the person cancelled, or the console is ending (its loop told to exit, now or
// before the wait began). Then the worker's call is cancelled (its thread's plat::CallCancel token):
// it sends nothing more and ends soon, and whatever it produces is dropped. work must own
// everything it touches (values copied in, results into shared state it owns) and read any
// per-thread error state itself; it never touches widgets or the console's tables. Input given to
// the windows under the wait is dropped, not replayed onto what follows. An exception from work
// reaches the caller, unless cancelled.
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

// Whether a wait is under way: the console's loop is turning inside one. Work that the person did
// not ask for starts nothing then, and changes nothing the wait's caller may still be using.
bool CardWaitUnderWay();

// Said by work on its worker when its exchange with the card begins (after any turn it waited for).
void ExchangeBegins();
// Whether the exchange of the last wait that returned false had begun: a request of it may have
// reached the card before the cancel.
bool CancelledExchangeBegan();

// A call to a card on a worker of its own, with nobody waiting on it: work runs under the worker's
// token, which Cancel sets. Counted among the workers that the console's end waits for.
class CardWorker {
  public:
    struct Shared;
    explicit CardWorker(std::function<void()> work);
    bool Done() const;
    void Cancel() const;

  private:
    std::shared_ptr<Shared> shared_;
};

// Cancels the call of every worker still under way: the console is ending.
void CancelCardWorkers();
// Waits for every worker still inside a call, at most `most`; true when none is left. Before the
// libraries shut down, so that nothing a worker uses is freed under it.
bool AwaitCardWorkers(std::chrono::milliseconds most);
// The same without a bound (a test's end, once the card answers again).
void AwaitCardWorkers();

}  // namespace console

#pragma once

// How long the console leaves a person's input waiting: a thread of its own queues a key for a
// window every 20 ms, as the window system would, and each key is timed from its queuing to its
// handling on the console's thread.
#include <QObject>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace consolebench {

class InputProbe : public QObject {
  public:
    // Keys for `target` from now until Stop; Esc once after escapeAfter, when given.
    void Start(QObject* target, std::optional<std::chrono::milliseconds> escapeAfter = std::nullopt);
    // The keys still queued are handled.
    void Stop();
    // The longest time from a key's queuing to its handling; a key never handled counts to now.
    double LongestWaitMs();
    // A probe key reaching the console's thread: from the target's filter, or from an application's
    // notify where the console's own filters would take the key first.
    void Handled(const QEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Clock = std::chrono::steady_clock;

    QObject* target_ = nullptr;
    std::mutex mutex_;
    std::vector<Clock::time_point> queued_;
    std::vector<std::optional<Clock::time_point>> handled_;
    std::atomic<bool> stop_{false};
    std::thread sender_;
};

}  // namespace consolebench

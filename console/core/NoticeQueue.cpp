/*
 * Holds notice lines in a single deque and hands them to the handler from zero-delay single-shot
 * timers. The scheduled_ flag keeps at most one such timer pending at a time.
 */
#include "console/core/NoticeQueue.h"

#include <QTimer>

namespace console {

NoticeQueue::NoticeQueue(std::function<void(std::deque<QString>&)> handle, QObject* parent)
    : QObject(parent), handle_(std::move(handle)) {}

void NoticeQueue::Add(const QString& line) {
    lines_.push_back(line);
    Schedule();
}

// One pending turn at a time: input that came meanwhile is handled between two turns.
void NoticeQueue::Schedule() {
    if (!scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, &NoticeQueue::Turn);
    }
}

void NoticeQueue::Turn() {
    scheduled_ = false;
    const std::size_t before = lines_.size();
    handle_(lines_);
    // A new turn is scheduled only when the handler took some lines and some remain. A handler
    // that took none waits for the next Add.
    if (!lines_.empty() && lines_.size() < before) {
        Schedule();
    }
}

void NoticeQueue::HandleWaiting() {
    // The loop stops when the deque empties or when a call takes nothing, so a handler that
    // refuses lines cannot make it spin.
    for (std::size_t before = lines_.size(); before > 0; before = lines_.size()) {
        handle_(lines_);
        if (lines_.size() == before) {
            break;
        }
    }
}

}  // namespace console

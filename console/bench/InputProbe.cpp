/*
 * A sender thread posts numbered F35 presses to the target every 20 ms and records each one's
 * queuing time under the mutex. The number in the key's text is its index into queued_. On the
 * console's thread, the event filter or an application's notify calls Handled, which stamps the
 * first handling time at that index. Stop joins the thread and drains posted events before
 * removing the filter. LongestWaitMs pairs the two lists.
 */
#include "console/bench/InputProbe.h"

#include <QApplication>
#include <QInputDevice>
#include <QKeyEvent>

#include <algorithm>

namespace consolebench {

namespace {

constexpr auto kKeyEvery = std::chrono::milliseconds(20);
constexpr Qt::Key kProbeKey = Qt::Key_F35;  // a key nothing in the console takes

}  // namespace

void InputProbe::Start(QObject* target, std::optional<std::chrono::milliseconds> escapeAfter) {
    {
        const std::lock_guard lock(mutex_);
        queued_.clear();
        handled_.clear();
    }
    QInputDevice::primaryKeyboard();  // made here, not by the first key the probe's thread makes
    target_ = target;
    target_->installEventFilter(this);
    stop_ = false;
    sender_ = std::thread([this, target, escapeAfter] {
        const Clock::time_point start = Clock::now();
        // Without escapeAfter, escaped starts true and no Esc is ever sent.
        bool escaped = !escapeAfter;
        for (int number = 0; !stop_; ++number) {
            {
                const std::lock_guard lock(mutex_);
                // The time is pushed before the key is posted, so Handled's index check always
                // finds it.
                queued_.push_back(Clock::now());
            }
            QApplication::postEvent(
                target, new QKeyEvent(QEvent::KeyPress, kProbeKey, Qt::NoModifier, QString::number(number)));
            if (!escaped && Clock::now() - start >= *escapeAfter) {
                escaped = true;
                QApplication::postEvent(target,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            std::this_thread::sleep_for(kKeyEvery);
        }
    });
}

void InputProbe::Stop() {
    stop_ = true;
    sender_.join();
    // Keys posted before the join are handled and stamped here, while the filter is still
    // installed.
    QApplication::processEvents();
    target_->removeEventFilter(this);
}

double InputProbe::LongestWaitMs() {
    const std::lock_guard lock(mutex_);
    double longest = 0;
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        // A key not yet handled counts up to now, so a loop that is still blocked shows up in the
        // figure.
        const Clock::time_point end = i < handled_.size() && handled_[i] ? *handled_[i] : Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(end - queued_[i]).count());
    }
    return longest;
}

bool InputProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<const QKeyEvent*>(event)->key() != kProbeKey) {
        return QObject::eventFilter(watched, event);
    }
    Handled(event);
    return true;
}

void InputProbe::Handled(const QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<const QKeyEvent*>(event)->key() != kProbeKey) {
        return;
    }
    bool number = false;
    const auto i = static_cast<std::size_t>(static_cast<const QKeyEvent*>(event)->text().toInt(&number));
    const std::lock_guard lock(mutex_);
    if (number && i < queued_.size()) {
        handled_.resize(std::max(handled_.size(), i + 1));
        // Only the first handling counts: notify and the filter can both pass the same key here.
        if (!handled_[i]) {
            handled_[i] = Clock::now();
        }
    }
}

}  // namespace consolebench

#include "console/cardcalls/CardWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <pthread.h>
#include <atomic>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "console/cardcalls/BusyScope.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/core/ConsoleState.h"
#include "platform/services/CallCancel.h"

namespace console {

namespace {

constexpr int kShowAfterMs = 300;  // a wait shorter than this shows nothing
// A wait that starts this soon after one whose box was up shows its own at once: the calls a command
// makes one after another look like one wait, not a box that comes and goes.
constexpr auto kFollowsWithin = std::chrono::milliseconds(200);
constexpr int kCheckEveryMs = 10;

constexpr int kEndedByWait = 1;  // what the wait's own loop answers; anything else is the console's end
constexpr auto kAwaitStep = std::chrono::milliseconds(10);

}  // namespace

// What a worker shares with the console's thread; failure is written before done.
struct CardWorker::Shared {
    std::atomic<bool> began{false};
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::shared_ptr<plat::CallCancel> token = std::make_shared<plat::CallCancel>();
};

namespace {

thread_local CardWorker::Shared* tWorker = nullptr;  // the worker's own, on its thread

// The workers started and not yet joined. A worker whose wait was cancelled still ends its call; it is
// joined when a later worker starts after it ended, or at the console's end, which waits for it a
// moment only: one still inside a call then is left running. The console's thread alone uses this.
class Workers {
  public:
    void Start(const std::shared_ptr<CardWorker::Shared>& shared, std::function<void()> work) {
        JoinFinished();
        workers_.push_back({std::thread([shared, work = std::move(work)] {
                                pthread_setname_np(pthread_self(), "card wait");
                                const plat::CallCancelScope scope(shared->token);
                                tWorker = shared.get();
                                try {
                                    work();
                                } catch (...) {
                                    shared->failure = std::current_exception();
                                }
                                tWorker = nullptr;
                                shared->done = true;
                            }),
                            shared});
    }

    void CancelAll() {
        for (const Worker& worker : workers_) {
            worker.shared->token->Cancel();
        }
    }

    bool JoinAll(std::optional<std::chrono::steady_clock::time_point> until) {
        for (;;) {
            JoinFinished();
            if (workers_.empty()) {
                return true;
            }
            if (until && std::chrono::steady_clock::now() >= *until) {
                return false;
            }
            std::this_thread::sleep_for(kAwaitStep);
        }
    }

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<CardWorker::Shared> shared;
    };

    void JoinFinished() {
        std::erase_if(workers_, [](Worker& worker) {
            if (!worker.shared->done) {
                return false;
            }
            worker.thread.join();
            return true;
        });
    }

    std::vector<Worker> workers_;
};

// Never destroyed: a worker left running at the console's end may still be inside its call.
Workers& TheWorkers() {
    static auto* workers = new Workers;
    return *workers;
}

bool gCancelledExchangeBegan = false;
int gOpenWaits = 0;  // the console's thread alone counts them

// Counts a wait for its whole life, on every way out.
struct OpenWait {
    OpenWait() { ++gOpenWaits; }
    ~OpenWait() { --gOpenWaits; }
    OpenWait(const OpenWait&) = delete;
    OpenWait& operator=(const OpenWait&) = delete;
};

// When the last wait whose box was up ended; the console's thread alone uses it.
std::optional<std::chrono::steady_clock::time_point> gLastBoxEnded;

bool FollowsAShownBox() {
    return gLastBoxEnded && std::chrono::steady_clock::now() - *gLastBoxEnded < kFollowsWithin;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// The windows that were up when the wait began take no input while it runs: what is typed or clicked
// there is dropped, so that nothing acts on it afterwards; Esc there is Cancel, and a close box there
// does nothing. Windows that open during the wait (its box, an alert) are left alone.
class InputHold : public QObject {
  public:
    explicit InputHold(std::function<void()> cancel) : cancel_(std::move(cancel)) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                held_.push_back(window);
            }
        }
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool input = IsInput(event->type());
        const bool closing = event->type() == QEvent::Close && event->spontaneous();
        if ((!input && !closing) || !Held(watched)) {
            return false;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancel_();
        }
        // Taken, so that it goes to no parent and no short-cut; a close refused.
        event->setAccepted(!closing);
        return true;
    }

  private:
    bool Held(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* window = qobject_cast<QWindow*>(watched);
        for (const QPointer<QWidget>& held : held_) {
            if (held != nullptr && ((widget != nullptr && widget->window() == held) ||
                                    (window != nullptr && held->windowHandle() == window))) {
                return true;
            }
        }
        return false;
    }

    std::function<void()> cancel_;
    std::vector<QPointer<QWidget>> held_;
};

QWidget* BoxParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

}  // namespace

CardWorker::CardWorker(std::function<void()> work) : shared_(std::make_shared<Shared>()) {
    TheWorkers().Start(shared_, std::move(work));
}

bool CardWorker::Done() const {
    return shared_->done;
}

void CardWorker::Cancel() const {
    shared_->token->Cancel();
}

void ExchangeBegins() {
    if (tWorker != nullptr) {
        tWorker->began = true;
    }
}

bool CancelledExchangeBegan() {
    return gCancelledExchangeBegan;
}

bool CardWaitUnderWay() {
    return gOpenWaits > 0;
}

bool WaitForCard(const QString& waitingText, std::function<void()> work) {
    gCancelledExchangeBegan = false;
    if (State().ending) {
        return false;
    }
    auto outcome = std::make_shared<CardWorker::Shared>();
    const OpenWait open;
    const BusyScope busy;
    QEventLoop loop;
    bool cancelled = false;
    const auto cancel = [&] {
        cancelled = true;
        loop.exit(kEndedByWait);
    };
    const InputHold hold(cancel);
    frmCardWait box(BoxParent(), waitingText);
    QObject::connect(&box, &QDialog::rejected, &loop, cancel);
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &box, &QWidget::show);
    show.start(FollowsAShownBox() ? 0 : kShowAfterMs);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (outcome->done) {
            loop.exit(kEndedByWait);
        }
    });
    check.start(kCheckEveryMs);
    // Started from inside the loop: a loop that returns at once (the application's was told to exit)
    // starts no call at all.
    QTimer::singleShot(0, &loop, [&] { TheWorkers().Start(outcome, std::move(work)); });
    if (loop.exec() != kEndedByWait) {
        State().ending = true;  // the application's loop was told to exit
    }
    gLastBoxEnded = box.isVisible() ? std::optional(std::chrono::steady_clock::now()) : std::nullopt;
    box.hide();
    // Ended by anything but its work's end: the call is given up, and its result never read.
    if (cancelled || !outcome->done) {
        outcome->token->Cancel();
        gCancelledExchangeBegan = outcome->began;
        return false;
    }
    if (outcome->failure) {
        std::rethrow_exception(outcome->failure);
    }
    return true;
}

void CancelCardWorkers() {
    TheWorkers().CancelAll();
}

bool AwaitCardWorkers(std::chrono::milliseconds most) {
    return TheWorkers().JoinAll(std::chrono::steady_clock::now() + most);
}

void AwaitCardWorkers() {
    TheWorkers().JoinAll(std::nullopt);
}

}  // namespace console

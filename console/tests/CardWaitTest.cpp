// A wait on a print server that leaves the console answering: the work's result when it returns, the
// three ways to cancel while the work is still blocked, the window painted and input handled meanwhile
// (and the input given to the windows under the wait dropped), and no worker left running at exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "console/cardcalls/BusyScope.h"
#include "console/cardcalls/CardCalls.h"
#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/core/ConsoleState.h"
#include "console/tests/SavePicture.h"
#include "platform/services/CallCancel.h"

namespace console {
namespace {

constexpr int kGenerousMs = 30000;

// What a blocked call waits for: the test lets it go once it has seen what it wanted.
struct Gate {
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    // False when nobody opened it in a generous while.
    bool Pass() {
        std::unique_lock lock(mutex);
        return opened.wait_for(lock, std::chrono::milliseconds(kGenerousMs), [this] { return open; });
    }
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

frmCardWait* ShownBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<frmCardWait*>(window); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Runs act on the wait's box once it shows.
void OnBox(std::function<void(frmCardWait&)> act) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (frmCardWait* box = ShownBox()) {
            poll->deleteLater();
            poll->stop();
            act(*box);
        }
    });
    poll->start(10);
}

TEST(CardWait, GivesTheWorksResultItsFailureAndHoldsTheWindowBusy) {
    std::optional<int> answer =
        WaitForCard<int>("Reading", std::function<int()>([] {
                             std::this_thread::sleep_for(std::chrono::milliseconds(50));
                             return 42;
                         }));
    EXPECT_EQ(answer, std::optional<int>(42));
    bool busyDuring = false;
    QTimer::singleShot(0, [&] { busyDuring = WindowBusy(); });
    EXPECT_THROW(WaitForCard("Reading",
                             [] {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                 throw std::runtime_error("library missing");
                             }),
                 std::runtime_error);
    EXPECT_TRUE(busyDuring);
    EXPECT_FALSE(WindowBusy());
    EXPECT_EQ(ShownBox(), nullptr);
    AwaitCardWorkers();
}

enum class Way { kButton, kEscape, kCloseBox };

class CardWaitCancel : public ::testing::TestWithParam<Way> {};

// Cancel while the call is still blocked gives the console back at once; the call finishes on its
// worker, whose result is dropped, and the exit waits for it.
TEST_P(CardWaitCancel, ReturnsWhileTheCallIsStillBlocked) {
    const auto gate = std::make_shared<Gate>();
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    OnBox([way = GetParam()](frmCardWait& box) {
        consoletest::SavePicture(&box, "frmCardWait");
        switch (way) {
            case Way::kButton:
                QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
                break;
            case Way::kEscape:
                QTest::keyClick(&box, Qt::Key_Escape);
                break;
            case Way::kCloseBox: {
                QCloseEvent close;
                QApplication::sendEvent(&box, &close);
                break;
            }
        }
    });
    const std::optional<int> answer =
        WaitForCard<int>("Reading the print server's status", std::function<int()>([gate, finished] {
                             gate->Pass();
                             *finished = true;
                             return 7;
                         }));
    EXPECT_FALSE(answer.has_value());
    EXPECT_FALSE(*finished) << "returned only once the call ended";
    EXPECT_EQ(ShownBox(), nullptr);
    gate->Open();
    AwaitCardWorkers();
    EXPECT_TRUE(*finished) << "the exit waits for the worker";
}

INSTANTIATE_TEST_SUITE_P(EachWay, CardWaitCancel,
                         ::testing::Values(Way::kButton, Way::kEscape, Way::kCloseBox));

// The application's loop told to exit during a wait (a stop signal, the session's end) is a Cancel:
// the call under way sees its token cancelled, and a later wait of the same command returns at once
// without starting its work.
TEST(CardWait, TheApplicationLoopsEndIsACancelThatReachesTheCall) {
    const auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    const auto laterRan = std::make_shared<std::atomic<bool>>(false);
    std::optional<bool> first;
    std::optional<bool> later;
    QTimer::singleShot(0, [&] {
        OnBox([](frmCardWait&) { QCoreApplication::exit(0); });
        first = WaitForCard("Reading", [sawCancel] {
            for (int waited = 0; waited < kGenerousMs && !plat::CallCancelled(); waited += 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            *sawCancel = plat::CallCancelled();
        });
        later = WaitForCard("Reading", [laterRan] { *laterRan = true; });
    });
    QCoreApplication::exec();  // ends with the command: its loops end with the application's
    EXPECT_EQ(first, std::optional<bool>(false));
    EXPECT_EQ(later, std::optional<bool>(false));
    AwaitCardWorkers();
    EXPECT_TRUE(*sawCancel) << "the call was cancelled";
    EXPECT_FALSE(*laterRan);
    State() = ConsoleState();
}

// Calls one after another look like one wait: after a wait whose box was up, the next shows its box
// in its first turns of the loop, not a moment later, so that the box does not come and go.
TEST(CardWait, AWaitRightAfterAShownOneShowsItsBoxAtOnce) {
    const auto first = std::make_shared<Gate>();
    OnBox([first](frmCardWait&) { first->Open(); });
    ASSERT_TRUE(WaitForCard("Reading", [first] { first->Pass(); }));
    int turnsWithoutTheBox = 0;
    QTimer turns;  // a turn of the loop each time it has nothing else to do
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (ShownBox() == nullptr) {
            ++turnsWithoutTheBox;
        }
    });
    turns.start(0);
    const auto second = std::make_shared<Gate>();
    OnBox([second](frmCardWait&) { second->Open(); });
    ASSERT_TRUE(WaitForCard("Reading", [second] { second->Pass(); }));
    turns.stop();
    EXPECT_LT(turnsWithoutTheBox, 20);
    AwaitCardWorkers();
}

// After a Cancel the action's later calls send nothing; the next action's do.
TEST(CardWait, AfterACancelTheActionsLaterCallsSendNothing) {
    const auto gate = std::make_shared<Gate>();
    int sent = 0;
    {
        const CardAction action;
        OnBox([](frmCardWait& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(CallCard("00005E000001", [gate] { return gate->Pass() ? 0 : 1; }), kCardCallCancelled);
        EXPECT_TRUE(CardActionCancelled());
        EXPECT_EQ(CallCard("00005E000001",
                           [&sent] {
                               ++sent;
                               return 0;
                           }),
                  kCardCallCancelled);
        EXPECT_EQ(sent, 0);
    }
    const CardAction next;
    EXPECT_EQ(CallCard("00005E000001",
                       [&sent] {
                           ++sent;
                           return 0;
                       }),
              0);
    EXPECT_EQ(sent, 1);
    gate->Open();
    AwaitCardWorkers();
}

// A widget that counts its paintings.
class Painted : public QWidget {
  public:
    const std::shared_ptr<std::atomic<int>> paintings = std::make_shared<std::atomic<int>>(0);

  protected:
    void paintEvent(QPaintEvent*) override { ++*paintings; }
};

TEST(CardWait, TheWindowPaintsDuringTheWait) {
    Painted window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int before = *window.paintings;
    QTimer::singleShot(50, &window, [&window] { window.update(); });
    // The call returns only once the window painted again, while it was still under way.
    const auto paintings = window.paintings;
    const std::optional<bool> painted = WaitForCard<bool>(
        "Reading", std::function<bool()>([paintings, before] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
            while (*paintings == before && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return *paintings > before;
        }));
    EXPECT_EQ(painted, std::optional<bool>(true));
    AwaitCardWorkers();
}

// Keys queued for a window under the wait are handled while it runs, not afterwards: typing there and
// its short-cuts are dropped, Esc cancels.
TEST(CardWait, QueuedInputToTheWindowUnderTheWaitIsHandledNotReplayed) {
    QLineEdit edit;
    QAction command("Command", &edit);
    command.setShortcut(Qt::Key_F6);
    edit.addAction(&command);
    int commands = 0;
    QObject::connect(&command, &QAction::triggered, [&commands] { ++commands; });
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit)) << "short-cuts reach the active window only";
    const auto gate = std::make_shared<Gate>();
    QTimer::singleShot(20, &edit, [&edit] {
        QApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        QApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier));
        QApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_FALSE(WaitForCard("Reading", [gate] { gate->Pass(); }));
    QApplication::processEvents();
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(commands, 0);
    gate->Open();
    AwaitCardWorkers();
    edit.activateWindow();  // the wait's box had it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QTest::keyClick(&edit, Qt::Key_Y);
    QTest::keyClick(&edit, Qt::Key_F6);
    EXPECT_EQ(edit.text(), "y") << "input after the wait reaches the window";
    EXPECT_EQ(commands, 1);
}

}  // namespace
}  // namespace console

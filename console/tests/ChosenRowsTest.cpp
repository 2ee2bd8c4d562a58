// The lists that the printers' commands act on, driven from the real main window's menus by keys and
// mouse against a private cupsd and simulated cards: a row that a load or a refresh made current is
// no choice. Job Queue's Pause, Resume and Cancel, Select Port's OK and the printer choice's Open act
// on nothing until the person chooses a row, and then on that row alone.
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "console/core/ChosenRow.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/dialogs/frmJobQueue.h"
#include "console/core/dialogs/frmSelectWin.h"
#include "console/tests/PortCommandsFixture.h"

namespace console {
namespace {

constexpr int kWait = 60000;  // a bound for a loaded machine, never a pace

// Waits until the window is the active one, so that its keys and mnemonics reach it.
void AwaitActive(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kWait));
}

// A menu's item by its keys: Alt with the menu's mnemonic, then the keys in the menu; a menu left
// open (the item was off) is closed with Esc. The offscreen platform leaves the closed menu the active
// window, where a window system gives the activation back to the window.
void MenuKeys(QWidget* window, Qt::Key menu, std::initializer_list<Qt::Key> keys) {
    QTest::keyClick(window->focusWidget() != nullptr ? window->focusWidget() : window, menu, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWait));
    for (Qt::Key key : keys) {
        if (QWidget* open = QApplication::activePopupWidget()) {
            QTest::keyClick(open, key);
        }
    }
    QCoreApplication::processEvents();
    if (QWidget* open = QApplication::activePopupWidget()) {
        QTest::keyClick(open, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(window);
    AwaitActive(window);
}

void ClickRow(QTreeWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Nothing chosen and nothing current, so that no key can take a row for the person.
void ExpectNothingChosen(const QAbstractItemView* list, const char* when) {
    EXPECT_EQ(ChosenRow(list), -1) << when;
    EXPECT_FALSE(list->currentIndex().isValid()) << when;
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty()) << when;
}

// Space and Enter in the list (Enter presses a dialog's default button).
void SpaceAndEnter(QWidget* window) {
    QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key_Space);
    QTest::keyClick(focus, Qt::Key_Return);
    QCoreApplication::processEvents();
}

class ChosenRowsTest : public PortCommandsFixture {
  protected:
    // The job list is written into this spooler's folder (an earlier suite's folder is gone).
    void SetUp() override {
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kPrintJobsKey)
            ->WriteText("JobFile", cupsd_->Folder() + "/job-list.txt");
        PortCommandsFixture::SetUp();
    }

    // What each card received and its category (which counts its ports).
    struct Cards {
        std::size_t jobs[kCards];
        std::uint32_t categories[kCards];
    };
    static Cards Now() {
        return {{bed_->Listener().Jobs(0).size(), bed_->Listener().Jobs(1).size()},
                {bed_->Category(0), bed_->Category(1)}};
    }
    // None of these commands sends a card anything or changes a port.
    static void ExpectCardsAndPortsAsBefore(const Cards& before) {
        const Cards now = Now();
        for (std::size_t card = 0; card < kCards; ++card) {
            EXPECT_EQ(now.jobs[card], before.jobs[card]) << "card " << card;
            EXPECT_EQ(now.categories[card], before.categories[card]) << "card " << card;
        }
        EXPECT_EQ(PortAdapter("Card-1"), bed_->Mac(0));
        EXPECT_TRUE(HasQueue("Card-1"));
    }
};

// Three held jobs: the refreshes, the timer's among them, choose none; Space, Enter, the menu's keys
// and the tool bar's buttons act on none. Then the job chosen by mouse, and the one chosen by keys,
// is the one cancelled.
TEST_F(ChosenRowsTest, JobQueueActsOnlyOnTheJobThePersonChose) {
    const Cards before = Now();
    const std::vector<uint8_t> bytes(100, 'x');
    const int first = cupsd_->Print("Card-1", bytes, "-H hold -t first");
    const int second = cupsd_->Print("Card-1", bytes, "-H hold -t second");
    const int third = cupsd_->Print("Card-1", bytes, "-H hold -t third");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_GT(third, 0);
    const auto states = [&] {
        return std::vector<int>{cupsd_->JobState(first), cupsd_->JobState(second), cupsd_->JobState(third)};
    };
    const std::vector<int> held(3, IPP_JSTATE_HELD);
    ASSERT_EQ(states(), held);
    consoletest::MessageRecorder boxes;
    WindowWatch watch("Job Queue for : Card-1", [&](QWidget* window) {
        auto* dialog = static_cast<frmJobQueue*>(window);
        QTreeWidget* list = dialog->List();
        auto* bar = dialog->findChild<QToolBar*>();
        const auto toolButton = [&](int item) { return bar->widgetForAction(dialog->Action(item)); };
        AwaitActive(dialog);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        list->setFocus(Qt::TabFocusReason);
        QSignalSpy ticks(dialog->RefreshTimer(), &QTimer::timeout);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ticks.isEmpty(); }, kWait));
        MenuKeys(dialog, Qt::Key_V, {Qt::Key_R});  // View > Refresh
        ExpectNothingChosen(list, "after the refreshes");
        for (int item : {0, 1, 2}) {
            EXPECT_FALSE(dialog->Action(item)->isEnabled()) << item;
        }
        SavePicture(dialog, "frmJobQueue-nothing-chosen");
        SpaceAndEnter(dialog);
        for (Qt::Key key : {Qt::Key_P, Qt::Key_R, Qt::Key_C}) {
            MenuKeys(dialog, Qt::Key_P, {key});
        }
        for (int item : {0, 1, 2}) {
            QTest::mouseClick(toolButton(item), Qt::LeftButton);
        }
        EXPECT_EQ(states(), held) << "a command reached a job nobody chose";
        ExpectNothingChosen(list, "after the keys and clicks");

        ClickRow(list, "second");
        MenuKeys(dialog, Qt::Key_V, {Qt::Key_R});
        ASSERT_NE(list->topLevelItem(ChosenRow(list)), nullptr);
        EXPECT_EQ(list->topLevelItem(ChosenRow(list))->text(0), "second") << "kept over the refresh";
        EXPECT_TRUE(dialog->Action(2)->isEnabled());
        QTest::mouseClick(toolButton(2), Qt::LeftButton);
        EXPECT_EQ(states(), std::vector<int>({IPP_JSTATE_HELD, IPP_JSTATE_CANCELED, IPP_JSTATE_HELD}));
        ExpectNothingChosen(list, "once the chosen job is gone");

        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Home);
        while (ChosenRow(list) >= 0 && list->topLevelItem(ChosenRow(list))->text(0) != "third" &&
               ChosenRow(list) + 1 < list->topLevelItemCount()) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        ASSERT_NE(list->topLevelItem(ChosenRow(list)), nullptr);
        EXPECT_EQ(list->topLevelItem(ChosenRow(list))->text(0), "third");
        // Cancel and Close share their mnemonic: C picks Cancel, Enter runs it.
        MenuKeys(dialog, Qt::Key_P, {Qt::Key_C, Qt::Key_Return});
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Command("mnuJobs")->trigger();
    ASSERT_TRUE(watch.Seen());
    EXPECT_EQ(states(), std::vector<int>({IPP_JSTATE_HELD, IPP_JSTATE_CANCELED, IPP_JSTATE_CANCELED}));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    ExpectCardsAndPortsAsBefore(before);
    cupsd_->Cancel(first);
}

// Two ports on the print server: the choice opens with none chosen; Space and Enter, or OK's
// mnemonic, ask for one; the port clicked is the one configured.
TEST_F(ChosenRowsTest, SelectPortAsksForAPortUntilOneIsChosen) {
    AddPort("Card-1-b", 0, true);
    const Cards before = Now();
    consoletest::MessageRecorder boxes;
    bool configuredBeforeTheChoice = false;
    bool chosen = false;
    WindowWatch configure(
        "Configure Port",
        [&](QWidget* window) {
            configuredBeforeTheChoice = !chosen;
            static_cast<QDialog*>(window)->reject();
        },
        Listed);
    WindowWatch choice("Select Port", [&](QWidget* window) {
        auto* dialog = static_cast<frmSelectPort*>(window);
        AwaitActive(dialog);
        ASSERT_EQ(dialog->List()->topLevelItemCount(), 2);
        ExpectNothingChosen(dialog->List(), "as it opens");
        SpaceAndEnter(dialog);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() == 2; }, kWait));
        EXPECT_TRUE(dialog->isVisible());
        ExpectNothingChosen(dialog->List(), "after Space and Enter");
        chosen = true;
        ClickRow(dialog->List(), "Card-1-b");
        QTest::keyClick(dialog->List(), Qt::Key_Return);
    });
    Command("mnuConfigurePort")->trigger();
    ASSERT_TRUE(choice.Seen());
    EXPECT_TRUE(configure.Seen());
    EXPECT_FALSE(configuredBeforeTheChoice);
    ASSERT_GE(boxes.Shown().size(), 2u);
    for (const MessageShown& shown : boxes.Shown()) {
        EXPECT_EQ(shown.text, "Select a port from the list.");
    }
    ExpectCardsAndPortsAsBefore(before);
    EXPECT_EQ(PortAdapter("Card-1-b"), bed_->Mac(0));
}

// Two queues on the print server: Properties' printer choice opens with none chosen and Enter or a
// click on Open asks for one; no settings open for a queue nobody chose.
TEST_F(ChosenRowsTest, ThePrinterChoiceAsksForAPrinterUntilOneIsChosen) {
    ASSERT_TRUE(cupsd_->AddQueue("Card-1-draft", "Card-1"));
    const Cards before = Now();
    MatchInstalledPrinters();
    consoletest::MessageRecorder boxes;
    bool settingsOpened = false;
    WindowWatch settings("Document Settings for Card-1", [&](QWidget* window) {
        settingsOpened = true;
        static_cast<QDialog*>(window)->reject();
    });
    WindowWatch choice("Select Windows Printer", [&](QWidget* window) {
        auto* dialog = static_cast<frmSelectWin*>(window);
        AwaitActive(dialog);
        ASSERT_EQ(dialog->List()->count(), 2);
        ExpectNothingChosen(dialog->List(), "as it opens");
        SpaceAndEnter(dialog);
        QTest::mouseClick(dialog->OpenButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        ExpectNothingChosen(dialog->List(), "after Space, Enter and Open");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Command("mnuDevSetting")->trigger();
    ASSERT_TRUE(choice.Seen());
    EXPECT_FALSE(settingsOpened);
    ASSERT_EQ(boxes.Shown().size(), 2u) << "by Enter and by mouse";
    for (const MessageShown& shown : boxes.Shown()) {
        EXPECT_EQ(shown.text, "Select a Windows Printer");
    }
    ExpectCardsAndPortsAsBefore(before);
    EXPECT_TRUE(HasQueue("Card-1-draft"));
}

}  // namespace
}  // namespace console

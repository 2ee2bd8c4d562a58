// The console's printers through a private cupsd in the test network, with simulated cards: Add Port
// makes a port and a queue on it, the job queue dialog lists and steers the queue's jobs, a print
// server with two queues offers the printer choice, and document settings become the queue's defaults.
// Pictures of the dialogs are saved into the build folder.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "console/cardcalls/CardWait.h"
#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/Libraries.h"
#include "console/core/NewLook.h"
#include "console/core/NumberBox.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterCommands.h"
#include "console/core/PrinterList.h"
#include "console/core/QueuePump.h"
#include "console/core/StartUp.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/frmDocumentSettings.h"
#include "console/core/dialogs/frmJobQueue.h"
#include "console/core/dialogs/frmLocate.h"
#include "console/core/dialogs/frmSelectWin.h"
#include "console/tests/ConsoleFixture.h"
#include "console/tests/MessageRecorder.h"
#include "console/tests/RealMessageBoxes.h"
#include "console/tests/TestPoll.h"
#include "console/tests/Typing.h"
#include "console/tests/WaitBoxes.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"
#include "portmonitor/tests/CardBed.h"
#include "portmonitor/tests/PrivateCupsd.h"
#include "simulator/Simulator.h"
#include "tests/Eventually.h"
#include "tests/QuickExchanges.h"
#include "transport/ProtocolMask.h"

namespace console {
namespace {

using consoletest::SavePicture;
using portmon::test::CardBed;
using portmon::test::PrivateCupsd;

constexpr std::size_t kCards = 2;

// Runs the event loop until `done` or the time runs out (by default a bound for a loaded machine).
bool Await(const std::function<bool()>& done, int milliseconds = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Once a modal dialog of that kind is up, runs `act` on it (a person's hand while exec() waits).
template <class Dialog>
void WhenShown(std::function<void(Dialog*)> act) {
    QTimer::singleShot(0, [act] {
        Dialog* dialog = nullptr;
        Await([&] { return (dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return output;
}

// The queues a test made, removed as it ends whichever way: a later test finds the print server's
// queues as they were.
struct QueuesRemoved {
    std::vector<std::string> queues;
    ~QueuesRemoved() {
        for (const std::string& queue : queues) {
            Shell("lpadmin -x " + queue);
        }
    }
};

// The port dialog of the port monitor, answered as a person would: the card's row, then OK.
void ChoosePortFor(const char* card) {
    WhenShown<QDialog>([card](QDialog* ports) {
        QTreeWidget* list = ports->findChild<QTreeWidget*>();
        ASSERT_TRUE(Await([&] { return list->topLevelItemCount() == int{kCards}; }));
        list->setCurrentItem(list->findItems(card, Qt::MatchExactly, 0).front());
        for (QPushButton* button : ports->findChildren<QPushButton*>()) {
            if (button->text() == "OK") {
                button->click();
            }
        }
    });
}

sim::CardDescription SnmpCard(std::size_t card) {
    sim::CardDescription description;
    description.name = "Card-" + std::to_string(card + 1);
    description.location = "Print room";
    description.mac = {0x00, 0xC0, 0xDE, 0x00, 0x06, static_cast<uint8_t>(card + 1)};
    description.ip = {127, 0, 6, static_cast<uint8_t>(card + 1)};
    description.protocols = kProtocolIp;
    return description;
}

class PrintersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StoreQuickExchangeSettings());
        bed_ = new CardBed(kCards, kProtocolIp);
        CardBed::StoreQuickSettings();
        agents_ = new sim::Simulator;
        for (std::size_t card = 0; card < kCards; ++card) {
            bed_->StoreCard(card, kProtocolIp);
            agents_->AddCard(SnmpCard(card));
        }
        std::string error;
        ASSERT_TRUE(agents_->Start(error)) << error;
        cupsd_ = new PrivateCupsd;
        ASSERT_TRUE(cupsd_->Start(VORLANE_BACKEND, error)) << error;
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kPrintJobsKey)
            ->WriteText("JobFile", cupsd_->Folder() + "/jobs/list.txt");
        State().productTitle = LoadString(0);
        ChoosePortFor("Card-1");
        ASSERT_TRUE(AddPortCommand(0));
    }
    static void TearDownTestSuite() {
        delete cupsd_;
        delete agents_;
        delete bed_;
    }

    // A console that an earlier test opened and closed ends no later test's dialogs.
    void SetUp() override {
        State().ending = false;
        ChooseTheFirstCard();
    }

    // The row of the first card is the current one, as a click chooses it.
    void ChooseTheFirstCard() {
        MatchInstalledPrinters();
        BuildPrinterRows();
        State().currentRow = -1;
        for (std::size_t row = 0; row < State().rows.size(); ++row) {
            if (State().rows[row].mac == QString::fromStdString(bed_->Mac(0))) {
                State().currentRow = static_cast<int>(row);
            }
        }
        ASSERT_GE(State().currentRow, 0);
    }

    // A job printed with that title, held or waiting as the queue is; its id.
    static int Print(const char* queue, const char* title, std::size_t size) {
        const std::string path = cupsd_->Folder() + "/jobs/" + std::to_string(++files_);
        std::ofstream(path) << std::string(size, 'x');
        return cupsPrintFile(queue, path.c_str(), title, 0, nullptr);
    }

    // Card-1's queue stopped, holding one job titled "waiting"; its id.
    void HoldAWaitingJob(int& job) {
        ASSERT_EQ(Shell("cupsdisable Card-1"), "");
        job = Print("Card-1", "waiting", 10);
        ASSERT_GT(job, 0);
    }

    // The main window, started as the program starts it, without its first detection.
    std::unique_ptr<NewLook> OpenConsole() {
        State() = ConsoleState();
        auto console = std::make_unique<NewLook>();
        EXPECT_TRUE(console->Form_Load());
        console->show();
        return console;
    }

    static QTreeWidgetItem* Item(frmJobQueue& dialog, const QString& document) {
        const auto found = dialog.List()->findItems(document, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }

    static CardBed* bed_;
    static sim::Simulator* agents_;
    static PrivateCupsd* cupsd_;
    static int files_;
};

CardBed* PrintersTest::bed_ = nullptr;
sim::Simulator* PrintersTest::agents_ = nullptr;
PrivateCupsd* PrintersTest::cupsd_ = nullptr;
int PrintersTest::files_ = 0;

TEST_F(PrintersTest, AddPortMakesAQueueOnTheNewPortThatTheRowsShow) {
    EXPECT_NE(Shell("lpstat -v Card-1").find("vorlane:/Card-1"), std::string::npos);
    ASSERT_EQ(State().installedPrinters.size(), 1u);
    const InstalledPrinter& installed = State().installedPrinters.front();
    EXPECT_EQ(installed.printer, "Card-1");
    EXPECT_EQ(installed.port, "Card-1");
    EXPECT_EQ(installed.mac, QString::fromStdString(bed_->Mac(0)));
    EXPECT_EQ(CurrentPrinter()->windowsPrinter, "Card-1");
    EXPECT_EQ(CurrentPrinter()->portName, "Card-1");
    // Another platform's mode starts nothing.
    EXPECT_EQ(halbrin::HelperInstallPrinter32(0, 0x102), kHelperNotOnThisPlatform);
}

TEST_F(PrintersTest, JobQueueListsPausesResumesAndCancelsJobsInCups) {
    consoletest::MessageRecorder messages;
    ASSERT_EQ(Shell("cupsdisable Card-1"), "");
    const int report = Print("Card-1", "Report, \"final\"", 3000);
    const int notes = Print("Card-1", "notes", 100);
    ASSERT_GT(report, 0);
    ASSERT_GT(notes, 0);

    frmJobQueue dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Job Queue for : Card-1");
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = Item(dialog, "Report, \"final\"");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(1), "");
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/20\\d\\d$").match(first->text(2)).hasMatch())
        << first->text(2).toStdString();
    EXPECT_EQ(first->text(3), "3KB");
    EXPECT_EQ(first->text(4), QString::fromLocal8Bit(cupsUser()));
    EXPECT_EQ(first->text(7), "Card-1");
    EXPECT_EQ(dialog.StatusBar()->currentMessage(), "2 Job(s) in Queue");

    // Pause: the job is held in CUPS, and stays selected by its id.
    dialog.List()->setCurrentItem(first);
    dialog.JobCommand(1);
    EXPECT_EQ(cupsd_->JobState(report), IPP_JSTATE_HELD);
    ASSERT_NE(dialog.List()->currentItem(), nullptr);
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Report, \"final\"");
    EXPECT_EQ(dialog.List()->currentItem()->text(1), " PAUSED");
    SavePicture(&dialog, "job-queue");

    // Resume of a job that is not held: CUPS refuses, and the dialog says so while its refresh waits.
    std::vector<QString> shown;
    bool refreshedMeanwhile = true;
    SetMessageHook([&](const MessageShown& message) {
        shown.push_back(message.text);
        refreshedMeanwhile = dialog.RefreshTimer()->isActive();
        return int{kOk};
    });
    dialog.List()->setCurrentItem(Item(dialog, "notes"));
    dialog.JobCommand(2);
    SetMessageHook({});
    EXPECT_EQ(shown, std::vector<QString>{"The spooler refused the job command."});
    EXPECT_FALSE(refreshedMeanwhile);
    EXPECT_TRUE(dialog.RefreshTimer()->isActive());

    dialog.List()->setCurrentItem(Item(dialog, "notes"));
    dialog.JobCommand(3);
    EXPECT_EQ(cupsd_->JobState(notes), IPP_JSTATE_CANCELED);
    EXPECT_EQ(Shell("lpstat -o Card-1").find("Card-1-" + std::to_string(notes)), std::string::npos);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);

    // Two jobs of one name: the command reaches the one selected, kept by its id over the refresh.
    const int twin1 = Print("Card-1", "twin", 10);
    const int twin2 = Print("Card-1", "twin", 20);
    dialog.mnuRefresh_Click();
    QTreeWidgetItem* second = nullptr;
    for (QTreeWidgetItem* twin : dialog.List()->findItems("twin", Qt::MatchExactly, 0)) {
        second = twin->data(0, Qt::UserRole).toInt() == twin2 ? twin : second;
    }
    ASSERT_NE(second, nullptr);
    dialog.List()->setCurrentItem(second);
    dialog.mnuRefresh_Click();
    dialog.JobCommand(3);
    EXPECT_EQ(cupsd_->JobState(twin2), IPP_JSTATE_CANCELED);
    EXPECT_EQ(cupsd_->JobState(twin1), IPP_JSTATE_PENDING);
    dialog.List()->setCurrentItem(Item(dialog, "twin"));
    dialog.JobCommand(3);
    EXPECT_EQ(cupsd_->JobState(twin1), IPP_JSTATE_CANCELED);

    // Released with the queue running again, the job prints to the card.
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
    const std::size_t before = bed_->Listener().Jobs(0).size();
    dialog.List()->setCurrentItem(Item(dialog, "Report, \"final\""));
    dialog.JobCommand(2);
    EXPECT_EQ(cupsd_->WaitForEnd(report, std::chrono::seconds(60)), IPP_JSTATE_COMPLETED);
    ASSERT_TRUE(bed_->Listener().WaitForJobs(0, before + 1, std::chrono::seconds(20)));
    EXPECT_EQ(bed_->Listener().Jobs(0).back().firstBytes, std::vector<uint8_t>(3000, 'x'));
    dialog.mnuRefresh_Click();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.StatusBar()->currentMessage(), "0 Job(s) in Queue");
}

// A spooler that takes the request and answers nothing: the refresh's wait gives way to Cancel, the
// list stays as it was, and the refresh timer, stopped while the wait ran, goes on afterwards.
TEST_F(PrintersTest, AJobQueueWaitingForAStuckSpoolerGivesWayToCancel) {
    consoletest::MessageRecorder messages;
    int job = 0;
    ASSERT_NO_FATAL_FAILURE(HoldAWaitingJob(job));
    frmJobQueue dialog;
    dialog.show();
    ASSERT_NE(Item(dialog, "waiting"), nullptr);

    cupsd_->Freeze(true);
    bool cancelled = false;
    bool refreshedMeanwhile = true;
    consoletest::OnWaitBox([&](frmCardWait& box) {
        refreshedMeanwhile = dialog.RefreshTimer()->isActive();
        SavePicture(&box, "frmCardWait-job-queue");
        cancelled = true;
        QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
    });
    dialog.RefreshTimer()->start();  // its next tick is far behind the command's
    dialog.Action(4)->trigger();     // View > Refresh
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(refreshedMeanwhile);
    EXPECT_TRUE(dialog.RefreshTimer()->isActive());
    EXPECT_NE(Item(dialog, "waiting"), nullptr) << "the list stays as it was";
    EXPECT_TRUE(messages.Shown().empty());
    SavePicture(&dialog, "job-queue-after-cancel");

    cupsd_->Freeze(false);
    dialog.mnuRefresh_Click();
    EXPECT_NE(Item(dialog, "waiting"), nullptr);
    EXPECT_TRUE(cupsd_->Cancel(job));
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

// Two thousand jobs held in a queue: a refresh after one ended and one came changes those rows
// alone; every other job keeps its row, and the chosen job stays chosen.
TEST_F(PrintersTest, AJobQueueOfTwoThousandJobsRefreshesOnlyTheRowsThatChanged) {
    constexpr int kJobs = 2000;
    consoletest::MessageRecorder messages;
    ASSERT_EQ(Shell("cupsdisable Card-1"), "");
    std::vector<int> jobs;
    for (int job = 1; job <= kJobs; ++job) {
        jobs.push_back(Print("Card-1", ("held " + std::to_string(job)).c_str(), 10));
        ASSERT_GT(jobs.back(), 0);
    }
    frmJobQueue dialog;
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), kJobs);
    QTreeWidgetItem* chosen = Item(dialog, "held 1500");
    ASSERT_NE(chosen, nullptr);
    dialog.List()->setCurrentItem(chosen);
    // Each row marked with its job's document: a row made anew has no mark.
    constexpr int kMarkRole = Qt::UserRole + 100;
    for (int i = 0; i < kJobs; ++i) {
        dialog.List()->topLevelItem(i)->setData(0, kMarkRole, dialog.List()->topLevelItem(i)->text(0));
    }

    EXPECT_TRUE(cupsd_->Cancel(jobs[9]));
    ASSERT_GT(Print("Card-1", "held late", 10), 0);
    dialog.mnuRefresh_Click();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), kJobs);
    EXPECT_EQ(Item(dialog, "held 10"), nullptr);
    EXPECT_NE(Item(dialog, "held late"), nullptr);
    int kept = 0;
    for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = dialog.List()->topLevelItem(i);
        kept += item->data(0, kMarkRole).toString() == item->text(0) ? 1 : 0;
    }
    EXPECT_EQ(kept, kJobs - 1) << "every job still listed keeps its row";
    EXPECT_EQ(dialog.List()->currentItem(), chosen);
    EXPECT_TRUE(chosen->isSelected());
    EXPECT_EQ(dialog.StatusBar()->currentMessage(), "2000 Job(s) in Queue");
    EXPECT_TRUE(messages.Shown().empty());

    // Purged, not only cancelled: a history of thousands of jobs hides the next tests' jobs from them.
    Shell("cancel -a -x Card-1");
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
    dialog.mnuRefresh_Click();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
}

// The refresh timer's tick against a spooler that answers late: while the tick's call is under way
// the person's keys reach the dialog (its View menu opens by its mnemonic, the arrows choose a job)
// and no wait box shows; the tick's answer then reaches the list, the chosen job kept.
TEST_F(PrintersTest, ATickLeavesThePersonsKeysToTheJobQueueAndShowsNoWaitBox) {
    consoletest::MessageRecorder messages;
    int job = 0;
    ASSERT_NO_FATAL_FAILURE(HoldAWaitingJob(job));
    const int other = Print("Card-1", "other", 10);
    ASSERT_GT(other, 0);
    frmJobQueue dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(Await([&] { return QApplication::activeWindow() == &dialog; }));
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    const int late = Print("Card-1", "late", 10);  // listed by the tick alone
    ASSERT_GT(late, 0);
    QTreeWidget* list = dialog.List();
    list->setFocus(Qt::TabFocusReason);
    dialog.RefreshTimer()->stop();  // the test's tick alone

    int waitBoxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (frmCardWait* box = consoletest::ShownWaitBox()) {
            ++waitBoxes;
            box->reject();
        }
    });
    watch.start(5);
    cupsd_->Freeze(true);
    bool menuOpened = false;
    QString chosen;
    bool typed = false;
    // The tick, then the person's keys: each from the event loop, as the timer and the keyboard come.
    QTimer::singleShot(0, &dialog, [&] { QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout"); });
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(list, Qt::Key_V, Qt::AltModifier);
        menuOpened = Await([] { return QApplication::activePopupWidget() != nullptr; });
        if (QWidget* open = QApplication::activePopupWidget()) {
            QTest::keyClick(open, Qt::Key_Escape);
        }
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        const QTreeWidgetItem* item = list->topLevelItem(ChosenRow(list));
        chosen = item != nullptr ? item->text(0) : QString();
        cupsd_->Freeze(false);
        typed = true;
    });
    EXPECT_TRUE(Await([&] { return typed && Item(dialog, "late") != nullptr; }));
    watch.stop();
    EXPECT_TRUE(menuOpened) << "Alt+V was dropped";
    EXPECT_EQ(chosen, "other") << "the arrows were dropped";
    EXPECT_EQ(waitBoxes, 0);
    const QTreeWidgetItem* kept = list->topLevelItem(ChosenRow(list));
    EXPECT_EQ(kept != nullptr ? kept->text(0) : QString(), "other") << "kept over the tick's answer";
    EXPECT_EQ(dialog.StatusBar()->currentMessage(), "3 Job(s) in Queue");
    EXPECT_TRUE(messages.Shown().empty());
    SavePicture(&dialog, "job-queue-after-a-tick");
    for (int id : {job, other, late}) {
        EXPECT_TRUE(cupsd_->Cancel(id));
    }
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

// Queues made on the print server's port after the printer map was read: the dialog lists the jobs
// of one made before it opened, and of one made while it is open at its next refresh, the person's
// and the timer's alike.
TEST_F(PrintersTest, TheJobQueueListsQueuesMadeAfterThePrinterMapWasRead) {
    consoletest::MessageRecorder messages;
    const std::vector<uint8_t> bytes(10, 'x');
    QueuesRemoved made;
    const auto makeQueue = [&](const std::string& title) {
        const std::string queue = "Card-1-" + title;
        made.queues.push_back(queue);
        ASSERT_TRUE(cupsd_->AddQueue(queue, "Card-1")) << queue;
        ASSERT_GT(cupsd_->Print(queue, bytes, "-H hold -t " + title), 0) << queue;
    };
    // The queue that the job of that title is listed from; empty when it is not listed.
    const auto queueOf = [](frmJobQueue& dialog, const char* title) {
        const QTreeWidgetItem* item = Item(dialog, title);
        return item != nullptr ? item->text(7) : QString();
    };
    ASSERT_NO_FATAL_FAILURE(makeQueue("opening"));
    {
        frmJobQueue dialog;
        dialog.show();
        EXPECT_EQ(queueOf(dialog, "opening"), "Card-1-opening") << "a queue made before the dialog opened";
        const std::pair<const char*, std::function<void()>> refreshes[] = {
            {"refresh", [&] { dialog.Action(4)->trigger(); }},  // View > Refresh
            {"tick", [&] { QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout"); }},
        };
        for (const auto& [title, refresh] : refreshes) {
            ASSERT_NO_FATAL_FAILURE(makeQueue(title));
            refresh();
            EXPECT_TRUE(Await([&, title = title] { return Item(dialog, title) != nullptr; })) << title;
            EXPECT_EQ(queueOf(dialog, title), QString("Card-1-") + title);
        }
        EXPECT_EQ(dialog.StatusBar()->currentMessage(), "3 Job(s) in Queue");
    }
    EXPECT_TRUE(messages.Shown().empty());
}

// A spooler call cannot be interrupted: while the cancelled one still waits on the stuck spooler, a
// refresh tick starts no other beside it; once the spooler answers, the ticks refresh again.
TEST_F(PrintersTest, ATickStartsNoSpoolerCallWhileACancelledOneIsUnderWay) {
    consoletest::MessageRecorder messages;
    int job = 0;
    ASSERT_NO_FATAL_FAILURE(HoldAWaitingJob(job));
    frmJobQueue dialog;
    dialog.show();
    ASSERT_NE(Item(dialog, "waiting"), nullptr);

    cupsd_->Freeze(true);
    consoletest::OnWaitBox([](frmCardWait& box) { QTest::mouseClick(box.CancelButton(), Qt::LeftButton); });
    dialog.Action(4)->trigger();                                  // View > Refresh, cancelled
    QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout");  // the timer's tick
    EXPECT_FALSE(dialog.TickUnderWay()) << "the tick started a call beside the cancelled one";

    cupsd_->Freeze(false);
    console::AwaitCardWorkers();  // the cancelled call ends with the spooler's answer
    EXPECT_TRUE(cupsd_->Cancel(job));
    QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout");
    EXPECT_TRUE(dialog.TickUnderWay());
    EXPECT_TRUE(Await([&] { return Item(dialog, "waiting") == nullptr; }))
        << "the tick refreshed the list once the spooler answered";
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

// Inside a wait the timer's tick starts nothing: the wait's caller may be using the list.
TEST_F(PrintersTest, ATickStartsNothingInsideAWait) {
    consoletest::MessageRecorder messages;
    frmJobQueue dialog;
    dialog.show();
    std::atomic<bool> released{false};
    bool tickStarted = true;
    consoletest::PollDuringTest(10, [&] {
        QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout");
        tickStarted = dialog.TickUnderWay();
        released = true;
        return true;
    });
    EXPECT_TRUE(
        WaitForCard(QString("Waiting"), [&] { testsupport::Eventually([&] { return released.load(); }); }));
    EXPECT_TRUE(released);
    EXPECT_FALSE(tickStarted);
    QMetaObject::invokeMethod(dialog.RefreshTimer(), "timeout");
    EXPECT_TRUE(dialog.TickUnderWay()) << "outside the wait it does";
}

TEST_F(PrintersTest, JobListIsWrittenOnlyWhereItFitsAndOnlyWithJobs) {
    const std::string file = cupsd_->Folder() + "/jobs/list.txt";
    std::remove(file.c_str());
    char path[200];
    std::uint32_t size = sizeof path;
    EXPECT_EQ(halbrin::HelperRefreshJobQueue32("Card-1", 0, 0, path, &size), kHelperNoJobs);
    EXPECT_FALSE(std::ifstream(file).good());
    EXPECT_EQ(halbrin::HelperRefreshJobQueue32("NoSuchQueue", 0, 0, path, &size), kHelperJobListFailed);

    ASSERT_EQ(Shell("cupsdisable Card-1"), "");
    const int job = Print("Card-1", "short", 10);
    ASSERT_GT(job, 0);
    // A job id that is not on the printer is not steered.
    EXPECT_EQ(
        halbrin::HelperRefreshJobQueue32("Card-1", 3, static_cast<std::uint32_t>(job) + 1000, path, &size),
        kHelperJobListFailed);
    char small[8] = "unused";
    std::uint32_t smallSize = sizeof small;
    EXPECT_EQ(halbrin::HelperRefreshJobQueue32("Card-1", 0, 0, small, &smallSize), kHelperJobListFailed);
    EXPECT_STREQ(small, "unused");
    ASSERT_EQ(halbrin::HelperRefreshJobQueue32("Card-1", 0, 0, path, &size), kHelperOk);
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(size, file.size() + 1);
    EXPECT_EQ(halbrin::HelperRefreshJobQueue32("Card-1", 3, static_cast<std::uint32_t>(job), path, &size),
              kHelperNoJobs);
    EXPECT_EQ(cupsd_->JobState(job), IPP_JSTATE_CANCELED);
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

TEST_F(PrintersTest, TwoQueuesOfferTheChoiceAndSettingsBecomeTheQueuesDefaults) {
    consoletest::MessageRecorder messages;
    const QueuesRemoved made{{"Card-1-draft"}};
    ASSERT_TRUE(cupsd_->AddQueue("Card-1-draft", "Card-1"));
    MatchInstalledPrinters();
    WhenShown<frmSelectWin>([&](frmSelectWin* choice) {
        EXPECT_EQ(choice->windowTitle(), "Select Windows Printer");
        EXPECT_EQ(choice->List()->count(), 2);
        choice->List()->setCurrentItem(nullptr);
        choice->OpenButton()->click();
        EXPECT_EQ(messages.Shown().size(), 1u);
        EXPECT_TRUE(choice->isVisible());
        WhenShown<frmDocumentSettings>([](frmDocumentSettings* settings) {
            EXPECT_EQ(settings->windowTitle(), "Document Settings for Card-1");
            settings->Media()->setCurrentIndex(settings->Media()->findData("na_letter_8.5x11in"));
            settings->Sides()->setCurrentIndex(settings->Sides()->findData("two-sided-long-edge"));
            settings->Orientation()->setCurrentIndex(settings->Orientation()->findData("4"));
            settings->Copies()->ShowNumber(3);
            SavePicture(settings, "document-settings");
            settings->accept();
        });
        choice->List()->setCurrentRow(0);
        SavePicture(choice, "printer-choice");
        choice->OpenButton()->click();
    });
    PrinterPropertiesCommand(nullptr, 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().front().text, "Select a Windows Printer");
    const std::string defaults = Shell("lpoptions -p Card-1");
    for (const char* option :
         {"media=na_letter_8.5x11in", "sides=two-sided-long-edge", "orientation-requested=4", "copies=3"}) {
        EXPECT_NE(defaults.find(option), std::string::npos) << option << " in " << defaults;
    }
    // A queue that is not there: the settings call says so and the command shows it.
    EXPECT_EQ(halbrin::HelperDeviceSettings32(0, "NoSuchQueue"), kHelperPrinterNotOpened);
}

// A queue that CUPS gives no defaults of its own opens on what its jobs get: one side, portrait,
// and the machine's paper.
TEST_F(PrintersTest, TheSettingsOfAFreshQueueOpenOnWhatItsJobsGet) {
    consoletest::MessageRecorder messages;
    const QueuesRemoved made{{"Card-1-fresh"}};
    ASSERT_TRUE(cupsd_->AddQueue("Card-1-fresh", "Card-1"));
    MatchInstalledPrinters();
    qputenv("PAPERSIZE", "letter");
    WhenShown<frmSelectWin>([](frmSelectWin* choice) {
        WhenShown<frmDocumentSettings>([](frmDocumentSettings* settings) {
            EXPECT_EQ(settings->Media()->currentData().toString(), "na_letter_8.5x11in");
            EXPECT_EQ(settings->Sides()->currentData().toString(), "one-sided");
            EXPECT_EQ(settings->Orientation()->currentData().toString(), "3");
            SavePicture(settings, "document-settings-fresh");
            settings->reject();
        });
        choice->List()->setCurrentItem(choice->List()->findItems("Card-1-fresh", Qt::MatchExactly).front());
        choice->OpenButton()->click();
    });
    PrinterPropertiesCommand(nullptr, 0);
    qunsetenv("PAPERSIZE");
    EXPECT_TRUE(messages.Shown().empty());
}

// Copies typed key by key in a queue's document settings, the real message boxes shown and closed: a
// number the queue cannot take (5000, or 0 and Return) is told by its range and keeps the dialog open
// on the box, and nothing is saved; a number in range is saved as typed. A wheel over a control
// without the focus changes nothing.
TEST_F(PrintersTest, DocumentSettingsSaveCopiesAsTypedOrSayWhyNot) {
    consoletest::MessageRecorder messages;
    const QueuesRemoved made{{"Card-1-copies"}};
    ASSERT_TRUE(cupsd_->AddQueue("Card-1-copies", "Card-1"));
    MatchInstalledPrinters();
    const std::string before = Shell("lpoptions -p Card-1-copies");
    const auto settingsOf = [](const std::function<void(frmDocumentSettings*)>& act) {
        WhenShown<frmSelectWin>([act](frmSelectWin* choice) {
            WhenShown<frmDocumentSettings>(act);
            choice->List()->setCurrentItem(
                choice->List()->findItems("Card-1-copies", Qt::MatchExactly).front());
            choice->OpenButton()->click();
        });
        PrinterPropertiesCommand(nullptr, 0);
    };
    QStringList told;
    settingsOf([&](frmDocumentSettings* settings) {
        consoletest::RealMessageBoxes real(messages, settings);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == settings; }, 60000));
        QLineEdit* copies = settings->Copies()->findChild<QLineEdit*>();
        const QString media = settings->Media()->currentText();
        const QString copiesShown = copies->text();
        for (QWidget* control : std::initializer_list<QWidget*>{settings->Media(), settings->Copies()}) {
            settings->Sides()->setFocus(Qt::TabFocusReason);
            consoletest::WheelOver(control, -1);
        }
        EXPECT_EQ(settings->Media()->currentText(), media) << "a passing wheel";
        EXPECT_EQ(copies->text(), copiesShown) << "a passing wheel";
        for (const char* typed : {"5000", "0"}) {
            settings->Copies()->setFocus(Qt::MouseFocusReason);
            copies->selectAll();
            consoletest::TypeAtFocus(typed);
            EXPECT_EQ(copies->text(), typed) << "never cut";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            const qsizetype shown = typed == std::string("5000") ? 1 : 2;
            ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == shown; }, 60000)) << typed;
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == settings; }, 60000));
            EXPECT_TRUE(settings->isVisible()) << typed;
            EXPECT_TRUE(settings->Copies()->hasFocus()) << typed;
            EXPECT_EQ(copies->text(), typed);
            if (shown == 1) {
                SavePicture(settings, "document-settings-copies-out-of-range");
            }
        }
        told = real.Shown();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    ASSERT_EQ(told.size(), 2);
    for (const QString& text : told) {
        EXPECT_TRUE(text.startsWith("Value out of range: Range is   1 -  999")) << text.toStdString();
    }
    EXPECT_EQ(Shell("lpoptions -p Card-1-copies"), before) << "nothing saved";

    settingsOf([&](frmDocumentSettings* settings) {
        settings->Copies()->setFocus(Qt::MouseFocusReason);
        settings->Copies()->findChild<QLineEdit*>()->selectAll();
        consoletest::TypeAtFocus("7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_NE(Shell("lpoptions -p Card-1-copies").find("copies=7"), std::string::npos);
    EXPECT_EQ(messages.Shown().size(), 0u);
}

// A title with a line break is one job: its second half never reads as a job of its own, and the
// job commands reach the real job.
TEST_F(PrintersTest, AJobTitleWithALineBreakIsOneJobThatTheCommandsReach) {
    consoletest::MessageRecorder messages;
    ASSERT_EQ(Shell("cupsdisable Card-1"), "");
    const int job = Print("Card-1", "report\n999,0,evil", 100);
    ASSERT_GT(job, 0);
    frmJobQueue dialog;
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    QTreeWidgetItem* item = dialog.List()->topLevelItem(0);
    EXPECT_EQ(item->text(0), "report 999,0,evil");
    EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), job);
    EXPECT_EQ(item->text(7), "Card-1");
    // Pause, Resume and Cancel wait for a job to be chosen, on the menu and the tool bar alike.
    for (int command : {0, 1, 2}) {
        EXPECT_FALSE(dialog.Action(command)->isEnabled()) << command;
    }
    dialog.List()->setCurrentItem(item);
    for (int command : {0, 1, 2}) {
        EXPECT_TRUE(dialog.Action(command)->isEnabled()) << command;
    }
    dialog.Action(2)->trigger();  // Cancel
    EXPECT_EQ(cupsd_->JobState(job), IPP_JSTATE_CANCELED);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.Action(2)->isEnabled()) << "nothing left to cancel";
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

// A print server found by its address has the printers installed on it matched at once.
TEST_F(PrintersTest, ALocatedPrintServerShowsItsInstalledPrinter) {
    consoletest::MessageRecorder messages;
    console::QueuePump pump;
    std::unique_ptr<NewLook> console = OpenConsole();
    ASSERT_TRUE(State().installedPrinters.empty());
    WhenShown<frmLocate>([](frmLocate* locate) {
        locate->activateWindow();
        Await([&] { return locate->isActiveWindow(); });
        locate->Octet(0)->setFocus();
        consoletest::TypeAtFocus("127.0.6.1");
        locate->pbuOK_Click();
    });
    console->Action("mnuLocate")->trigger();
    ASSERT_NE(CurrentPrinter(), nullptr)
        << (messages.Shown().empty() ? "" : messages.Shown().back().text.toStdString());
    EXPECT_EQ(CurrentPrinter()->mac, QString::fromStdString(bed_->Mac(0)));
    EXPECT_TRUE(CurrentPrinter()->windowsPrinter.split(", ").contains("Card-1"))
        << CurrentPrinter()->windowsPrinter.toStdString();
    EXPECT_TRUE(CurrentPrinter()->portName.startsWith("Card-1")) << CurrentPrinter()->portName.toStdString();
    console->close();
}

// CUPS refuses the queue (a class has the port's name): the port is there all the same, so the
// console says what happened, with CUPS's reason, and shows the print server's new port count.
TEST_F(PrintersTest, AddPortSaysWhenCupsRefusesTheQueueAndShowsThePortAddedAllTheSame) {
    ASSERT_TRUE(cupsd_->AddQueue("Holder", "Holder"));
    ASSERT_EQ(Shell("lpadmin -p Holder -c Card-2"), "");
    consoletest::MessageRecorder messages;
    console::QueuePump pump;
    std::unique_ptr<NewLook> console = OpenConsole();
    LoadPrintServerTable();
    const QString mac = QString::fromStdString(bed_->Mac(1));
    const std::uint32_t category = FindServer(mac) != nullptr ? FindServer(mac)->category : 0;
    ChoosePortFor("Card-2");
    console->Action("mnuCreatePort")->trigger();
    ASSERT_EQ(messages.Shown().size(), 1u);
    const QString said = messages.Shown().front().text;
    EXPECT_TRUE(said.startsWith("The port was added, but the spooler made no printer on it."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("class") && said.contains("Card-2")) << "CUPS's reason: " << said.toStdString();
    EXPECT_TRUE(plat::StoreKeyHandle::Open(plat::kStoreLocalMachine,
                                           (std::string(plat::kAdapterPortsKey) + "\\Card-2").c_str())
                    .has_value());
    ASSERT_NE(FindServer(mac), nullptr);
    EXPECT_GT(FindServer(mac)->category, category) << "the tables were read anew";
    console->close();
    Shell("lpadmin -x Card-2");
    Shell("lpadmin -x Holder");
}

// The window's close with a spooler call still stuck: the console waits for it a moment only, and
// leaves it running with everything it uses (the library's clean-up is skipped).
TEST_F(PrintersTest, TheWindowsCloseLeavesAStuckSpoolerCallRunning) {
    consoletest::MessageRecorder messages;
    console::QueuePump pump;
    std::unique_ptr<NewLook> console = OpenConsole();
    LoadPrintServerTable();
    ASSERT_NO_FATAL_FAILURE(ChooseTheFirstCard());
    int job = 0;
    ASSERT_NO_FATAL_FAILURE(HoldAWaitingJob(job));
    {
        frmJobQueue dialog;
        dialog.show();
        cupsd_->Freeze(true);
        consoletest::OnWaitBox(
            [](frmCardWait& box) { QTest::mouseClick(box.CancelButton(), Qt::LeftButton); });
        dialog.Action(4)->trigger();  // View > Refresh, cancelled: its call waits on the spooler
    }
    // Should the close wait for the call after all, the spooler goes on well past the bound.
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    std::thread thaw([&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(120), [&] { return closed; });
        cupsd_->Freeze(false);
    });
    QElapsedTimer took;
    took.start();
    console->close();
    const qint64 closing = took.elapsed();
    {
        const std::lock_guard lock(mutex);
        closed = true;
    }
    changed.notify_one();
    thaw.join();
    EXPECT_LT(closing, 30000) << "the close waited for the stuck call";
    EXPECT_TRUE(console->LeftCallsRunning());

    console::AwaitCardWorkers();
    console::ShutDown();     // what the program's end left to the process's end
    State().ending = false;  // the later tests' dialogs belong to no ending console
    EXPECT_TRUE(cupsd_->Cancel(job));
    ASSERT_EQ(Shell("cupsenable Card-1"), "");
}

}  // namespace
}  // namespace console

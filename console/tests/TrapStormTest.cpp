// The console in a large print room: bursts of status traps from many cards, with popup alerts (a box
// left standing), sound alerts, the alerts dialog open, and a Refresh run into the burst. What reaches
// the machine reaches the rows and the alert log, whatever the console shows meanwhile.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/core/Alerts.h"
#include "console/core/NoticeQueue.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterList.h"
#include "console/core/PrinterStatus.h"
#include "console/core/dialogs/frmNotify.h"
#include "console/tests/ConsoleFixture.h"
#include "platform/lan/LanDrops.h"
#include "platform/window/Window.h"

namespace consoletest {
namespace {

constexpr int kCards = 1000;
constexpr int kChanges = 10;
// What comes from another process, ten thousand traps of it: a bound for a loaded machine.
constexpr int kAcrossMs = 180000;
constexpr std::uint32_t kListeningSeconds = 8;
// The statuses each card goes through, every one in the table and each unlike the one before (a
// card sends a trap only for a change); a case starts further on in the round than the case before.
const std::int32_t kRound[kChanges] = {3, 68, 1025, 0, 66, 4, 69, 129, 257, 2049};

enum AlertStyle { kSound = 0, kPopup = 1 };

struct StormCase {
    const char* what;
    int cards;
    AlertStyle style;
    bool dialogOpen = false;
    bool boxLeftStanding = false;
    bool refreshInto = false;
};

// The statuses of the round from `first` on, sent to the first `cards` cards through the simulator's
// control channel from a thread of its own, as fast as the simulator takes them, while the console's
// loop runs.
class Burst {
  public:
    Burst(SimulatorProcess& simulator, int cards, int first) {
        for (int change = 0; change < kChanges; ++change) {
            const std::int32_t code = kRound[(first + change) % kChanges];
            for (int card = 1; card <= cards; ++card) {
                lines_.push_back("status Room-" + std::to_string(card) + " " + std::to_string(code));
                sent_["Room-" + QString::number(card)].push_back(code);
            }
        }
        sender_ = std::thread([this, &simulator] {
            answered_ = simulator.Commands(lines_);
            done_ = true;
        });
    }
    ~Burst() { sender_.join(); }
    bool Done() const { return done_; }
    bool AllTaken() const { return done_ && answered_ == lines_.size(); }
    const std::map<QString, std::vector<std::int32_t>>& Sent() const { return sent_; }

  private:
    std::vector<std::string> lines_;
    std::map<QString, std::vector<std::int32_t>> sent_;
    std::size_t answered_ = 0;
    std::atomic<bool> done_{false};
    std::thread sender_;
};

class TrapStormTest : public ConsoleFixture {
  protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey)
            ->WriteNumber("AutoDetectTimeout", kListeningSeconds);
    }

    // Every card alerts on every status and the log is on, in a file of the case's own.
    void AlertOnEverything(AlertStyle style, const QString& logFile) {
        console::ConsoleState& state = console::State();
        state.alertStyle = style;
        state.options.notifyFlags = QString(40, '1');
        state.options.alertLogOn = true;
        state.options.alertLogFile = logFile;
        for (console::PrintServerEntry& entry : state.servers) {
            entry.notify = true;
        }
    }

    int StatusSection() const {
        const QStandardItemModel* model = console_->List()->Model();
        for (int section = 0; section < model->columnCount(); ++section) {
            if (model->horizontalHeaderItem(section)->text() == console::State().columnTitles[2]) {
                return section;
            }
        }
        return -1;
    }
    // The status text each card's row shows.
    std::map<QString, QString> RowStatuses() const {
        std::map<QString, QString> shown;
        const QStandardItemModel* model = console_->List()->Model();
        const int section = StatusSection();
        for (int row = 0; row < model->rowCount() && section >= 0; ++row) {
            shown[model->item(row, 0)->text()] = model->item(row, section)->text();
        }
        return shown;
    }
    std::vector<console::AlertLogRecord> Logged(const QString& logFile) const {
        QFile log(console::AlertLogPath(logFile));
        return log.open(QIODevice::ReadOnly) ? console::ReadAlertLog(log.readAll()).records
                                             : std::vector<console::AlertLogRecord>{};
    }
    // The status codes the cards simulated report now, by name.
    std::map<QString, std::int32_t> CardCodes() {
        std::map<QString, std::int32_t> codes;
        std::istringstream lines(cards_.Listing("list"));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string index, name, word;
            words >> index >> name;
            while (words >> word) {
                if (word == "status" && words >> word) {
                    codes[QString::fromStdString(name)] = std::stoi(word);
                }
            }
        }
        return codes;
    }
    std::map<QString, QString> CardStatuses() {
        std::map<QString, QString> statuses;
        for (const auto& [name, code] : CardCodes()) {
            statuses[name] = console::StatusCodeText(code);
        }
        return statuses;
    }
};

QString Alert(const console::AlertLogRecord& record) {
    return record.name + " : " + record.status;
}

// Each card's last status, and the log lines it should have had in order, from the codes sent to
// cards that had the statuses `before` (a code that changes nothing sends no trap).
struct Expected {
    std::map<QString, QString> finals;
    std::map<std::string, std::vector<std::string>> lines;
    std::size_t total = 0;
};

Expected ExpectedFrom(const std::map<QString, std::vector<std::int32_t>>& sent,
                      std::map<QString, std::int32_t> before) {
    Expected expected;
    for (const auto& [card, codes] : sent) {
        for (const std::int32_t code : codes) {
            if (code != before[card]) {
                expected.lines[card.toStdString()].push_back(console::StatusCodeText(code).toStdString());
                ++expected.total;
            }
            before[card] = code;
        }
        expected.finals[card] = console::StatusCodeText(codes.back());
    }
    return expected;
}

std::map<std::string, std::vector<std::string>> ByCard(const std::vector<console::AlertLogRecord>& records) {
    std::map<std::string, std::vector<std::string>> lines;
    for (const console::AlertLogRecord& record : records) {
        lines[record.name.toStdString()].push_back(record.status.toStdString());
    }
    return lines;
}

TEST_F(TrapStormTest, EveryTrapThatReachesTheMachineReachesItsRowAndTheLog) {
    ASSERT_NO_FATAL_FAILURE(StartCards("cards " + std::to_string(kCards) +
                                       " Room mac=00005E600001 ip=127.0.60.1 protocols=ipx status=0\n"));
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    ASSERT_EQ(console_->List()->Model()->rowCount(), kCards);
    ASSERT_GE(StatusSection(), 0);

    const StormCase cases[] = {
        {"popup alerts, the first box left standing", 200, kPopup, false, true},
        {"sound alerts", 200, kSound},
        {"sound alerts with the alerts dialog open", 200, kSound, true},
        {"1,000 cards x 10 changes", kCards, kSound},
        {"a Refresh run into the burst", kCards, kSound, false, false, true},
    };
    int first = 0;
    for (const StormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString logFile = QString("storm-%1.log").arg(first);
        AlertOnEverything(c.style, logFile);
        boxes_.Clear();
        std::unique_ptr<console::frmNotify> dialog;
        if (c.dialogOpen) {
            dialog = std::make_unique<console::frmNotify>(console_.get());
            dialog->show();
        }
        const std::uint64_t dropsBefore = plat::LanDropCount();
        const auto drops = [&] { return static_cast<std::size_t>(plat::LanDropCount() - dropsBefore); };
        std::map<QString, QString> finals = RowStatuses();
        const std::map<QString, std::int32_t> before = CardCodes();
        Burst burst(cards_, c.cards, first++);
        const Expected expected = ExpectedFrom(burst.Sent(), before);
        for (const auto& [card, status] : expected.finals) {
            finals[card] = status;
        }
        const auto arrived = [&] {
            return burst.Done() && Logged(logFile).size() + drops() >= expected.total &&
                   RowStatuses() == finals;
        };

        if (c.refreshInto) {
            // The Refresh starts while the burst's lines are still being handled. Those that came
            // before it count; those during it are dropped, and its detection reads each card afresh.
            ASSERT_TRUE(QTest::qWaitFor([&] { return burst.Done(); }, kAcrossMs));
            console_->mnuRefresh_Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return console_->Notices().Waiting() == 0; }, kAcrossMs));
            EXPECT_TRUE(burst.AllTaken());
            EXPECT_EQ(RowStatuses(), CardStatuses());
            continue;
        }

        // The first box stands, the real one with the focus, while every notice is handled; then it
        // is answered and the others come one after another.
        QString firstBox;
        bool standingChecked = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            watch.stop();
            SavePicture(box, "alert-box-during-a-burst");
            EXPECT_TRUE(QTest::qWaitFor(arrived, kAcrossMs)) << "rows and log lines stay behind the box";
            EXPECT_EQ(QApplication::activeModalWidget(), box) << "the first box still stands";
            EXPECT_EQ(box->windowTitle(), "Quillmar");
            firstBox = box->text();
            boxes_.Install();
            box->button(QMessageBox::Ok)->click();
            standingChecked = true;
        });
        if (c.boxLeftStanding) {
            console::SetMessageHook({});
            watch.start();
        }
        EXPECT_TRUE(QTest::qWaitFor(arrived, kAcrossMs));
        EXPECT_TRUE(burst.AllTaken());
        const std::vector<console::AlertLogRecord> logged = Logged(logFile);
        EXPECT_EQ(drops(), 0u) << "the simulated LAN dropped traps that the console did not take in time";
        EXPECT_EQ(logged.size() + drops(), expected.total);
        if (drops() == 0) {
            EXPECT_EQ(ByCard(logged), expected.lines);
        }
        if (c.dialogOpen) {
            EXPECT_EQ(dialog->Log()->topLevelItemCount(), static_cast<int>(logged.size()));
            EXPECT_EQ(dialog->LoggedCount()->text(),
                      "Number of Logged Messages: " + QString::number(logged.size()));
        }
        if (!c.boxLeftStanding) {
            EXPECT_TRUE(boxes_.Shown().empty());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return standingChecked && boxes_.Shown().size() + 1 >= logged.size(); }, kAcrossMs));
        QStringList inOrder;
        for (const console::AlertLogRecord& record : logged) {
            inOrder << Alert(record);
        }
        EXPECT_EQ(QStringList{firstBox} + boxes_.Texts(), inOrder);
    }
}

// Over each transport alone, the console's thread held up for a whole burst (a slow handler), then a
// storm through a whole Refresh: the listeners take every trap while the console is busy, so that
// each is logged and each row ends with its card's last status, and no station of the console drops
// a frame while the detection runs.
class BusyConsoleStormTest : public TrapStormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BusyConsoleStormTest, NoTrapIsLostWhileTheConsoleIsBusy) {
    ASSERT_NO_FATAL_FAILURE(StartCards("cards " + std::to_string(kCards) +
                                       " Room mac=00005E620001 ip=127.0.62.1 protocols=" + GetParam() +
                                       " status=0\n"));
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    ASSERT_EQ(console_->List()->Model()->rowCount(), kCards);
    ASSERT_GE(StatusSection(), 0);

    {
        SCOPED_TRACE("the console's thread held up for the whole burst");
        AlertOnEverything(kSound, "busy.log");
        const std::uint64_t dropsBefore = plat::LanDropCount();
        std::map<QString, QString> finals = RowStatuses();
        const std::map<QString, std::int32_t> before = CardCodes();
        Burst burst(cards_, kCards, 0);
        const Expected expected = ExpectedFrom(burst.Sent(), before);
        for (const auto& [card, status] : expected.finals) {
            finals[card] = status;
        }
        QTimer::singleShot(0, console_.get(), [&] {
            while (!burst.Done()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return burst.Done() && Logged("busy.log").size() >= expected.total && RowStatuses() == finals;
            },
            kAcrossMs));
        EXPECT_TRUE(burst.AllTaken());
        const std::vector<console::AlertLogRecord> logged = Logged("busy.log");
        EXPECT_EQ(logged.size(), expected.total) << "traps logged";
        if (logged.size() == expected.total) {
            EXPECT_EQ(ByCard(logged), expected.lines);
        }
        const std::map<QString, QString> shown = RowStatuses();
        const auto behind = std::count_if(finals.begin(), finals.end(), [&](const auto& final) {
            const auto row = shown.find(final.first);
            return row == shown.end() || row->second != final.second;
        });
        EXPECT_EQ(behind, 0) << "rows that do not show their card's last status";
        EXPECT_EQ(plat::LanDropCount() - dropsBefore, 0u);
    }
    {
        SCOPED_TRACE("a Refresh run through a storm");
        AlertOnEverything(kSound, "refresh.log");
        const std::uint64_t dropsBefore = plat::LanDropCount();
        // Every card changes its status again and again from the Refresh's start to its end.
        std::atomic<bool> refreshing{true};
        std::thread storm([&] {
            for (int change = 0; refreshing; ++change) {
                std::vector<std::string> lines;
                for (int card = 1; card <= kCards; ++card) {
                    lines.push_back("status Room-" + std::to_string(card) + " " +
                                    std::to_string(kRound[change % kChanges]));
                }
                cards_.Commands(lines);
            }
        });
        console_->mnuRefresh_Click();
        refreshing = false;
        storm.join();
        ASSERT_TRUE(QTest::qWaitFor([&] { return console_->Notices().Waiting() == 0; }, kAcrossMs));
        EXPECT_EQ(plat::LanDropCount() - dropsBefore, 0u) << "frames lost at the console's stations";
        for (const console::AlertLogRecord& record : Logged("refresh.log")) {
            EXPECT_TRUE(record.name.startsWith("Room-")) << "a loss: " << Alert(record).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachTransport, BusyConsoleStormTest, ::testing::Values("ip", "ipx", "dlc"));

// A notice is judged by when it came, not by when its turn comes: one that came before a Refresh is
// handled (before the Refresh starts), one that came during it is dropped; a count of traps a
// listener lost is logged whenever it came, with no sound or box.
TEST_F(TrapStormTest, ANoticeIsJudgedByWhenItCame) {
    ASSERT_NO_FATAL_FAILURE(
        StartCards("cards 3 Desk mac=00005E610001 ip=127.0.61.1 protocols=ip status=0\n"));
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    const QString logFile = "judged.log";
    AlertOnEverything(kPopup, logFile);
    const auto setLine = [&](const std::string& line) {
        ASSERT_TRUE(plat::SetWindowText(console_->TrapHandle(), line));
    };
    const auto notice = [&](int card, int code) {
        setLine("2,127.0.61." + std::to_string(card) + "," + std::to_string(code));
    };
    const auto loggedFor = [&](const QString& name) {
        int lines = 0;
        for (const console::AlertLogRecord& record : Logged(logFile)) {
            lines += record.name == name && record.status == "COVER OPEN" ? 1 : 0;
        }
        return lines;
    };

    boxes_.Clear();
    notice(1, 68);  // queued: the Refresh begins before the console's loop turns
    QTimer::singleShot(0, console_.get(), [&] {
        EXPECT_TRUE(console_->RefreshInProgress());
        notice(2, 68);
        setLine("LOST,2,17");
    });
    console_->mnuRefresh_Click();
    EXPECT_EQ(loggedFor("Desk-1"), 1) << "the notice that came before the Refresh";
    EXPECT_EQ(loggedFor("Desk-2"), 0) << "the notice that came during the Refresh";
    ASSERT_TRUE(QTest::qWaitFor([&] { return console_->Notices().Waiting() == 0; }, kAcrossMs));
    const std::vector<console::AlertLogRecord> logged = Logged(logFile);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].name, "UDP trap listener");
    EXPECT_EQ(logged[1].status, "STATUS TRAPS LOST: 17");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.Shown().size() >= 1; }, kAcrossMs));
    EXPECT_EQ(boxes_.Texts(), QStringList{"Desk-1 : COVER OPEN"}) << "a loss raises no box";
}

// A handler that leaves its lines (as one that waits for something would) is not called turn after
// turn for nothing: the queue turns again when a line comes.
TEST(NoticeQueueTest, AHandlerThatTakesNoneIsNotSpun) {
    int calls = 0;
    bool take = false;
    console::NoticeQueue queue([&](std::deque<QString>& lines) {
        ++calls;
        if (take) {
            lines.clear();
        }
    });
    queue.Add("2,127.0.0.1,3");
    int turns = 0;
    std::function<void()> turn = [&] {
        if (++turns < 50) {
            QTimer::singleShot(0, turn);
        }
    };
    QTimer::singleShot(0, turn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns >= 50; }, kAcrossMs));
    EXPECT_EQ(calls, 1);
    take = true;
    queue.Add("2,127.0.0.1,4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.Waiting() == 0; }, kAcrossMs));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace consoletest

// A large print room: a burst of status traps, every card changing its status ten times at once with
// sound alerts and the alert log on (the alerts dialog closed, then open on its log), and the job queue's
// refresh of two thousand jobs. The figures: the longest time the console leaves a person's input waiting,
// and the memory of a listed job.
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "confighelper/JobListFormat.h"
#include "console/bench/ConsoleBench.h"
#include "console/bench/InputProbe.h"
#include "console/core/Alerts.h"
#include "console/core/ConsoleState.h"
#include "console/core/NoticeQueue.h"
#include "console/core/QueuePump.h"
#include "console/core/dialogs/JobRows.h"
#include "console/core/dialogs/frmNotify.h"
#include "platform/lan/LanDrops.h"
#include "platform/store/ConfigStore.h"
#include "platform/store/StorePaths.h"
#include "tests/SimulatorProcess.h"

namespace consolebench {

namespace {

constexpr int kChanges = 10;
// The statuses each card goes through, each unlike the one before; a run starts one further on.
const std::int32_t kRound[kChanges] = {3, 68, 1025, 0, 66, 4, 69, 129, 257, 2049};
constexpr int kBurstBoundMs = 120000;
constexpr int kJobs = 2000;
constexpr int kRefreshes = 10;
constexpr int kJobsChangedPerRefresh = 5;
constexpr int kOpenings = 20;

double HeapKiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

constexpr int kRoomCards = kSmallSite;
constexpr std::uint32_t kListeningSeconds = 4;

// The transport the room's cards speak, alone: the benchmark's second argument.
const char* const kRoomProtocols[] = {"ipx", "ip", "dlc"};

// A thousand cards that speak one transport alone, and a console that has detected them, every card
// monitored and every status alerting with a sound, the alert log on.
class PrintRoom {
  public:
    bool Open(const char* protocols, const QString& logFile, std::string& error) {
        const std::string description = "cards " + std::to_string(kRoomCards) +
                                        " Room mac=00005E600001 ip=127.0.60.1 protocols=" + protocols +
                                        " status=0\n";
        window_ = OpenDetected(cards_, description, kListeningSeconds, error);
        if (window_ == nullptr) {
            return false;
        }
        console::ConsoleState& state = console::State();
        if (static_cast<int>(state.servers.size()) != kRoomCards) {
            error = "the first detection found " + std::to_string(state.servers.size()) + " print servers";
            return false;
        }
        for (console::PrintServerEntry& entry : state.servers) {
            entry.notify = true;
        }
        state.options.notifyFlags = QString(40, '1');
        state.alertStyle = 0;
        state.options.alertLogOn = true;
        state.options.alertLogFile = logFile;
        return true;
    }
    ~PrintRoom() {
        if (window_ != nullptr) {
            window_->close();
            window_.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        cards_.Stop();
        plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kAdapterOnlyKey);
    }
    console::NewLook& Window() { return *window_; }
    consoletest::SimulatorProcess& Cards() { return cards_; }

  private:
    consoletest::SimulatorProcess cards_;
    console::QueuePump pump_;
    std::unique_ptr<console::NewLook> window_;
};

// Every card gets the round's statuses, the cards one after another for each change, from `sender`
// while the console's loop runs; the log lines the changes should write.
std::size_t SendBurst(PrintRoom& room, int first, std::atomic<bool>& sent, std::thread& sender) {
    std::vector<std::string> lines;
    std::map<QString, std::int32_t> status;
    for (const console::PrintServerEntry& entry : console::State().servers) {
        status[console::MacKey(entry.mac)] = entry.status;
    }
    std::size_t changes = 0;
    for (int change = 0; change < kChanges; ++change) {
        const std::int32_t code = kRound[(first + change) % kChanges];
        for (int card = 0; card < kRoomCards; ++card) {
            lines.push_back("status #" + std::to_string(card) + " " + std::to_string(code));
            std::int32_t& now =
                status[console::MacKey(QString("%1").arg(0x00005E600001 + card, 12, 16, QChar('0')))];
            changes += now != code ? 1 : 0;
            now = code;
        }
    }
    sender = std::thread([&room, lines = std::move(lines), &sent] {
        room.Cards().Commands(lines);
        sent = true;
    });
    return changes;
}

std::size_t LogLines(const QString& path) {
    QFile log(path);
    return log.open(QIODevice::ReadOnly) ? console::ReadAlertLog(log.readAll()).records.size() : 0;
}

void BM_TrapBurst(benchmark::State& bench) {
    Site::Close();  // one simulator at a time
    QTemporaryDir folder;
    const QString logFile = folder.filePath("burst.log");
    PrintRoom room;
    std::string error;
    if (!room.Open(kRoomProtocols[bench.range(1)], logFile, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<console::frmNotify> alerts;
    if (bench.range(0) == 1) {  // the alerts dialog open on its log, which grows with every alert
        alerts = std::make_unique<console::frmNotify>(&room.Window());
        alerts->Tabs()->setCurrentIndex(2);
        alerts->show();
    }
    const std::vector<console::PrintServerEntry>& servers = console::State().servers;
    InputProbe probe;
    double longest = 0;
    std::size_t logged = 0;
    std::size_t wanted = 0;
    const std::uint64_t dropsBefore = plat::LanDropCount();
    int first = 0;
    for (auto _ : bench) {
        QFile::remove(logFile);
        std::atomic<bool> sent{false};
        std::thread sender;
        probe.Start(&room.Window());
        wanted = SendBurst(room, first, sent, sender);
        const std::int32_t last = kRound[(first + kChanges - 1) % kChanges];
        ++first;
        RunLoopUntil(
            [&] {
                return sent && room.Window().Notices().Waiting() == 0 &&
                       std::all_of(
                           servers.begin(), servers.end(),
                           [&](const console::PrintServerEntry& entry) { return entry.status == last; }) &&
                       (logged = LogLines(logFile)) >= wanted;
            },
            kBurstBoundMs);
        sender.join();
        probe.Stop();
        longest = std::max(longest, probe.LongestWaitMs());
    }
    bench.counters["traps"] = static_cast<double>(wanted);
    bench.counters["logged"] = static_cast<double>(logged);
    bench.counters["lost"] = static_cast<double>(wanted - std::min(wanted, logged));
    bench.counters["dropped_by_lan"] = static_cast<double>(plat::LanDropCount() - dropsBefore);
    bench.counters["longest_input_wait_ms"] = longest;
}

// The job list file of a queue with `count` jobs; `held` jobs from `first` on are paused.
QByteArray JobFile(int count, int first, int held) {
    QByteArray lines;
    for (int id = 1; id <= count; ++id) {
        joblist::JobLine job;
        job.jobId = static_cast<std::uint32_t>(id);
        job.status = id >= first && id < first + held ? 1 : 0;
        job.document = "Quarterly report " + std::to_string(id) + ".pdf";
        job.submitted = 1798761600 + id;
        job.sizeKb = 120;
        job.userName = "ann";
        job.totalPages = 4;
        job.priority = 50;
        lines += QByteArray::fromStdString(joblist::FormatJobLine(job));
    }
    return lines;
}

// What the job queue does on the console's thread when the spooler's answer is in: the list file
// read into rows, and the list brought to them.
void Refresh(QTreeWidget& list, const QByteArray& file, const QIcon& icon) {
    console::UpdateJobRows(&list, console::ParseJobRows(file, "Print room"), icon);
}

std::unique_ptr<QTreeWidget> OpenJobList() {
    auto list = std::make_unique<QTreeWidget>();
    list->setColumnCount(console::kJobColumns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->resize(860, 320);
    list->show();
    return list;
}

void BM_JobQueueRefresh(benchmark::State& bench) {
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    InputProbe probe;
    double longestRefresh = 0;
    double longestWait = 0;
    double perJob = 0;
    double openMs = 0;
    double growth = 0;
    for (auto _ : bench) {
        const double before = HeapKiB();
        std::unique_ptr<QTreeWidget> list = OpenJobList();
        QElapsedTimer open;
        open.start();
        Refresh(*list, JobFile(kJobs, 0, 0), icon);
        QApplication::processEvents();
        openMs = static_cast<double>(open.elapsed());
        perJob = (HeapKiB() - before) / kJobs;
        list->setCurrentItem(list->topLevelItem(kJobs / 2));
        probe.Start(list.get());
        for (int refresh = 1; refresh <= kRefreshes; ++refresh) {
            RunLoopUntil([] { return false; }, 50);  // input comes between two refreshes
            QElapsedTimer took;
            took.start();
            Refresh(*list, JobFile(kJobs, refresh * 100, kJobsChangedPerRefresh), icon);
            QApplication::processEvents();
            longestRefresh = std::max(longestRefresh, static_cast<double>(took.nsecsElapsed()) / 1e6);
        }
        probe.Stop();
        longestWait = std::max(longestWait, probe.LongestWaitMs());
        list.reset();
        // Opened and closed again and again, the list leaves nothing behind.
        std::vector<double> after;
        for (int opening = 0; opening < kOpenings; ++opening) {
            std::unique_ptr<QTreeWidget> again = OpenJobList();
            Refresh(*again, JobFile(kJobs, 0, 0), icon);
            QApplication::processEvents();
            again.reset();
            QApplication::processEvents();
            after.push_back(HeapKiB());
        }
        growth = (after.back() - after.front()) / (kOpenings - 1);
    }
    bench.counters["jobs"] = kJobs;
    bench.counters["open_ms"] = openMs;
    bench.counters["longest_refresh_ms"] = longestRefresh;
    bench.counters["longest_input_wait_ms"] = longestWait;
    bench.counters["KiB_per_job"] = perJob;
    bench.counters["KiB_growth_per_opening"] = growth;
}

}  // namespace

void RegisterPrintRoomBenchmarks(int count) {
    if (count != kSmallSite) {
        return;  // the print room is a thousand cards
    }
    // transport: 0 IPX, 1 UDP, 2 DLC.
    benchmark::RegisterBenchmark("BM_TrapBurst", BM_TrapBurst)
        ->ArgNames({"alerts_dialog", "transport"})
        ->Args({0, 0})
        ->Args({1, 0})
        ->Args({0, 1})
        ->Args({1, 1})
        ->Args({0, 2})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_JobQueueRefresh", BM_JobQueueRefresh)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(2);
}

}  // namespace consolebench

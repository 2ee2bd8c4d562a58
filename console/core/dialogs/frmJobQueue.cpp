#include "console/core/dialogs/frmJobQueue.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/Libraries.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/JobRows.h"

namespace console {

namespace {

constexpr int kBaseId = 6000;
constexpr int kJobsInQueue = 6008;
constexpr int kErrorNumber = 6030;
constexpr int kFirstColumn = 6100;
constexpr int kFirstTip = 6300;
constexpr int kRefreshMs = 5000;
constexpr int kTickWatchMs = 20;
constexpr int kTwipsPerPixel = 15;  // the stored widths are in twips
constexpr int kWaitingForSpooler = 33110;
enum Item { kItemPause, kItemResume, kItemCancel, kItemClose, kItemRefresh, kItemViewMenu };

// Says that a call ended, on every way out of it.
struct EndMark {
    std::shared_ptr<std::atomic<bool>> ended;
    ~EndMark() { *ended = true; }
};

}  // namespace

frmJobQueue::frmJobQueue(QWidget* parent)
    : QDialog(parent),
      menuBar_(new QMenuBar),
      tbarJobQ(new QToolBar),
      lstJobQueue(new QTreeWidget),
      sbarJobQ(new QStatusBar),
      Timer1(new QTimer(this)),
      tickWatch_(new QTimer(this)),
      jobIcon_(style()->standardIcon(QStyle::SP_FileIcon)) {
    setObjectName("frmJobQueue");
    lstJobQueue->setObjectName("lstJobQueue");
    lstJobQueue->setRootIsDecorated(false);
    lstJobQueue->setUniformRowHeights(true);
    lstJobQueue->setAllColumnsShowFocus(true);
    sbarJobQ->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(tbarJobQ);
    layout->addWidget(lstJobQueue, 1);
    layout->addWidget(sbarJobQ);
    BuildMenus();
    Timer1->setInterval(kRefreshMs);
    connect(Timer1, &QTimer::timeout, this, &frmJobQueue::Timer1_Timer);
    tickWatch_->setInterval(kTickWatchMs);
    connect(tickWatch_, &QTimer::timeout, this, &frmJobQueue::TakeTick);
    connect(lstJobQueue, &QTreeWidget::itemSelectionChanged, this, &frmJobQueue::EnableJobCommands);
    Timer1->start();
    LocalizeForm(this, kBaseId, captionOrder_);
    const int tips[] = {kItemRefresh, kItemPause, kItemResume, kItemCancel};
    for (int i = 0; i < 4; ++i) {
        items_[tips[i]]->setToolTip(LoadString(kFirstTip + i));
    }
    resize(860, 320);
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return;
    }
    BuildColumns();
    CenterForm(this);
    mac_ = row->mac;
    setWindowTitle(LoadString(kBaseId).trimmed() + " : " + row->name);
    mnuRefresh_Click();
}

// A tick's call still under way is given up: its worker ends by itself, with the answer it owns.
frmJobQueue::~frmJobQueue() {
    Timer1->stop();
    if (tick_) {
        tick_->worker.Cancel();
    }
}

void frmJobQueue::BuildMenus() {
    QMenu* printer = menuBar_->addMenu("&Printer");
    items_[kItemPause] = printer->addAction("&Pause", this, [this] { JobCommand(1); });
    items_[kItemResume] = printer->addAction("&Resume", this, [this] { JobCommand(2); });
    items_[kItemCancel] = printer->addAction("&Cancel", this, [this] { JobCommand(3); });
    printer->addSeparator();
    items_[kItemClose] = printer->addAction("&Close", this, &QDialog::reject);
    QMenu* view = menuBar_->addMenu("&View");
    items_[kItemViewMenu] = view->menuAction();
    items_[kItemRefresh] = view->addAction("&Refresh", this, &frmJobQueue::mnuRefresh_Click);
    captionOrder_ << printer << items_[kItemPause] << items_[kItemResume] << items_[kItemCancel]
                  << items_[kItemClose] << view << items_[kItemRefresh];
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_BrowserReload, QStyle::SP_MediaPause,
                                               QStyle::SP_MediaPlay, QStyle::SP_DialogCancelButton};
    const Item order[] = {kItemRefresh, kItemPause, kItemResume, kItemCancel};
    tbarJobQ->setIconSize(QSize(18, 18));
    for (int i = 0; i < 4; ++i) {
        items_[order[i]]->setIcon(style()->standardIcon(pictures[i]));
        tbarJobQ->addAction(items_[order[i]]);
    }
    for (Item item : {kItemPause, kItemResume, kItemCancel}) {
        items_[item]->setEnabled(false);
    }
}

void frmJobQueue::BuildColumns() {
    QStringList titles;
    for (int column = 0; column < kJobColumns; ++column) {
        titles << LoadString(kFirstColumn + column);
    }
    lstJobQueue->setHeaderLabels(titles);
    const auto& widths = State().options.jobQueueWidths;
    for (int column = 0; column < kJobColumns; ++column) {
        if (widths[static_cast<std::size_t>(column)] > 0) {
            lstJobQueue->setColumnWidth(column, widths[static_cast<std::size_t>(column)] / kTwipsPerPixel);
        }
    }
}

// Messages never stack and a wait for the spooler never starts another: the refresh waits
// meanwhile.
template <typename Show>
auto frmJobQueue::StoppingTimer(Show show) {
    const bool running = Timer1->isActive();
    Timer1->stop();
    auto answer = show();
    if (running) {
        Timer1->start();
    }
    return answer;
}

// The spooler asked on a worker while the console keeps answering; empty when the person cancelled.
template <typename Result>
std::optional<Result> frmJobQueue::WaitForSpooler(std::function<Result()> call) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    spoolerCallEnded_ = ended;
    return StoppingTimer([&] {
        return WaitForCard<Result>(LoadString(kWaitingForSpooler), [call = std::move(call), ended] {
            const EndMark mark{ended};
            return call();
        });
    });
}

// The timer's refresh asks the spooler on a worker of its own, with no wait: no box shows and the
// person's keys go on reaching the dialog. None starts while an earlier call is still under way (a
// cancelled one included: a spooler call cannot be interrupted), nor inside another wait.
void frmJobQueue::Timer1_Timer() {
    if (mac_.isEmpty() || tick_ || !*spoolerCallEnded_ || CardWaitUnderWay() || State().ending) {
        return;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    spoolerCallEnded_ = ended;
    auto answer = std::make_shared<std::optional<std::vector<QueueJobs>>>();
    tick_.emplace(Tick{CardWorker([mac = mac_, ended, answer] {
                           const EndMark mark{ended};
                           *answer = ListJobsOf(mac);
                       }),
                       answer, listing_});
    tickWatch_->start();
}

// The tick's answer is shown once it has come and no wait is under way (its caller may be using the
// list). An answer older than the person's last listing or command is dropped, and so is one that
// could not read a job list: the timer's refresh never opens a message under the person's keys, and
// the person's next refresh says what failed.
void frmJobQueue::TakeTick() {
    if (!tick_ || !tick_->worker.Done() || CardWaitUnderWay()) {
        return;
    }
    tickWatch_->stop();
    const Tick tick = std::move(*tick_);
    tick_.reset();
    if (!*tick.answer || tick.listing != listing_) {
        return;
    }
    const std::vector<QueueJobs>& queues = **tick.answer;
    if (std::any_of(queues.begin(), queues.end(),
                    [](const QueueJobs& jobs) { return jobs.result == 0 && !jobs.opened; })) {
        return;
    }
    ShowJobs(queues);
}

void frmJobQueue::mnuRefresh_Click() {
    if (mac_.isEmpty()) {
        return;
    }
    ++listing_;
    // Every queue is asked before the list changes: a cancelled wait leaves it as it was, and asks
    // the spooler nothing more.
    const auto queues =
        WaitForSpooler<std::optional<std::vector<QueueJobs>>>([mac = mac_] { return ListJobsOf(mac); });
    if (queues && *queues) {
        ShowJobs(**queues);
    }
}

void frmJobQueue::ShowJobs(const std::vector<QueueJobs>& queues) {
    // Only a job the person chose stays chosen: a row the focus made current is no choice.
    const QTreeWidgetItem* chosen = lstJobQueue->topLevelItem(ChosenRow(lstJobQueue));
    const std::uint32_t keptJob = chosen != nullptr ? chosen->data(0, kJobIdRole).toUInt() : 0;
    const QString keptPrinter = chosen != nullptr ? chosen->text(kJobPrinterColumn) : QString();
    auto& widths = State().options.jobQueueWidths;
    for (int column = 0; column < kJobColumns; ++column) {
        widths[static_cast<std::size_t>(column)] = lstJobQueue->columnWidth(column) * kTwipsPerPixel;
    }
    std::vector<JobRow> rows;
    for (const QueueJobs& jobs : queues) {
        if (jobs.result == 0) {
            AddJobs(jobs, rows);
        }
    }
    UpdateJobRows(lstJobQueue, rows, jobIcon_);
    SelectJob(keptJob, keptPrinter);
    EnableJobCommands();
    sbarJobQ->showMessage(QString::number(lstJobQueue->topLevelItemCount()) + LoadString(kJobsInQueue));
}

void frmJobQueue::AddJobs(const QueueJobs& jobs, std::vector<JobRow>& rows) {
    if (!jobs.opened) {
        StoppingTimer([&] {
            return ShowPlainMessage(
                LoadString(kErrorNumber) + ' ' + QString::number(jobs.fileError) + '\r' + jobs.fileErrorText,
                State().productTitle);
        });
        return;
    }
    std::vector<JobRow> listed = ParseJobRows(jobs.lines, jobs.printer);
    rows.insert(rows.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
}

// Pause, Resume and Cancel act on the chosen job: without one they are not offered.
void frmJobQueue::EnableJobCommands() {
    const bool job = ChosenRow(lstJobQueue) >= 0;
    for (Item item : {kItemPause, kItemResume, kItemCancel}) {
        items_[item]->setEnabled(job);
    }
}

// The job of that id on that printer, when it is still listed: never another job of the same name.
// Without it no job is chosen.
void frmJobQueue::SelectJob(std::uint32_t jobId, const QString& printer) {
    for (int i = 0; i < lstJobQueue->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstJobQueue->topLevelItem(i);
        if (jobId != 0 && item->data(0, kJobIdRole).toUInt() == jobId &&
            item->text(kJobPrinterColumn) == printer) {
            lstJobQueue->setCurrentItem(item);
            return;
        }
    }
    ChooseNothing(lstJobQueue);
}

void frmJobQueue::JobCommand(std::int32_t command) {
    const QTreeWidgetItem* selected = lstJobQueue->topLevelItem(ChosenRow(lstJobQueue));
    if (selected == nullptr) {
        return;
    }
    ++listing_;
    const std::optional<QueueJobs> done = WaitForSpooler<QueueJobs>(
        [printer = selected->text(kJobPrinterColumn), command, job = selected->data(0, kJobIdRole).toUInt()] {
            return AskSpooler(printer, command, job);
        });
    if (!done) {
        return;
    }
    // The job list emptied by the command is no failure.
    if (done->result != 0 && done->result != kHelperNoJobs) {
        StoppingTimer([&] { return ShowResult(done->result, kWarning); });
    }
    mnuRefresh_Click();
}

}  // namespace console

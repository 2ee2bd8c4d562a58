#include "console/core/dialogs/frmJobQueue.h"

#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <mutex>

#include "console/cardcalls/CardWait.h"
#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/Libraries.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/JobRows.h"

namespace console {

// One queue's job list as the spooler gave it: the helper's result and, when it wrote one, the
// list file's lines or why it could not be opened.
struct QueueJobs {
    QString printer;
    std::int32_t result = 0;
    bool opened = false;
    int fileError = 0;
    QString fileErrorText;
    QByteArray lines;
};

namespace {

constexpr int kBaseId = 6000;
constexpr int kJobsInQueue = 6008;
constexpr int kErrorNumber = 6030;
constexpr int kFirstColumn = 6100;
constexpr int kFirstTip = 6300;
constexpr int kRefreshMs = 5000;
constexpr std::uint32_t kPathRoom = 200;
constexpr int kTwipsPerPixel = 15;  // the stored widths are in twips
constexpr int kWaitingForSpooler = 33110;
enum Item { kItemPause, kItemResume, kItemCancel, kItemClose, kItemRefresh, kItemViewMenu };

// A call for a worker: the spooler steers the job (command 0 steers none) and lists the queue's jobs
// into the job list file, which is read at once, before another queue's list takes its place. One
// call at a time: a call that a cancelled wait left running writes the same file.
QueueJobs AskSpooler(const QString& printer, std::int32_t command, std::uint32_t jobId) {
    static auto* oneFile = new std::mutex;  // never destroyed: a worker may hold it at exit
    const std::lock_guard lock(*oneFile);
    QueueJobs jobs;
    jobs.printer = printer;
    char path[kPathRoom] = {};
    std::uint32_t size = sizeof path;
    const QByteArray name = printer.trimmed().toUtf8();
    jobs.result = halbrin::HelperRefreshJobQueue32(name.constData(), command, jobId, path, &size);
    if (jobs.result != 0) {
        return jobs;
    }
    QFile file(QString::fromLocal8Bit(path));
    jobs.opened = file.open(QIODevice::ReadOnly);
    if (jobs.opened) {
        jobs.lines = file.readAll();
    } else {
        jobs.fileError = file.error();
        jobs.fileErrorText = file.errorString();
    }
    return jobs;
}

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

frmJobQueue::~frmJobQueue() {
    Timer1->stop();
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
std::optional<QueueJobs> frmJobQueue::WaitForSpooler(const QString& printer, std::int32_t command,
                                                     std::uint32_t jobId) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    spoolerCallEnded_ = ended;
    return StoppingTimer([&] {
        return WaitForCard<QueueJobs>(LoadString(kWaitingForSpooler), [printer, command, jobId, ended] {
            const EndMark mark{ended};
            return AskSpooler(printer, command, jobId);
        });
    });
}

// A spooler call cannot be interrupted: while a cancelled one is still under way, a tick starts none
// beside it.
void frmJobQueue::Timer1_Timer() {
    if (*spoolerCallEnded_) {
        mnuRefresh_Click();
    }
}

void frmJobQueue::mnuRefresh_Click() {
    if (mac_.isEmpty()) {
        return;
    }
    // Every queue is asked before the list changes: a cancelled wait leaves it as it was, and asks
    // the spooler nothing more.
    std::vector<QueueJobs> queues;
    for (const QString& printer : InstalledPrintersOf(mac_)) {
        std::optional<QueueJobs> jobs = WaitForSpooler(printer, 0, 0);
        if (!jobs) {
            return;
        }
        queues.push_back(std::move(*jobs));
    }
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
    const std::optional<QueueJobs> done =
        WaitForSpooler(selected->text(kJobPrinterColumn), command, selected->data(0, kJobIdRole).toUInt());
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

#pragma once

#include <QDialog>
#include <QIcon>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console/cardcalls/CardWait.h"
#include "console/core/LocalizeForm.h"
#include "console/core/dialogs/JobLists.h"

class QAction;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace console {

struct JobRow;

// The jobs of every queue that prints to one print server, refreshed every 5 seconds, with pause,
// resume and cancel of the selected job. The person's refresh and commands wait for the spooler (with
// its wait box and Cancel); the timer's refresh runs beside the dialog, which takes the person's keys
// meanwhile, and shows its answer when it comes.
class frmJobQueue : public QDialog {
    Q_OBJECT

  public:
    // The print server of the current row; without one the dialog shows nothing.
    explicit frmJobQueue(QWidget* parent = nullptr);
    ~frmJobQueue() override;

    void mnuRefresh_Click();
    // Pause 1, resume 2, cancel 3.
    void JobCommand(std::int32_t command);

    QTreeWidget* List() const { return lstJobQueue; }
    QStatusBar* StatusBar() const { return sbarJobQ; }
    QTimer* RefreshTimer() const { return Timer1; }
    QAction* Action(int index) const { return items_[index]; }
    // Whether the timer's refresh is under way: asked, or answered and not yet shown.
    bool TickUnderWay() const { return tick_.has_value(); }

  private:
    // The timer's refresh: its worker, and the answer it leaves (empty until it has one).
    struct Tick {
        CardWorker worker;
        std::shared_ptr<std::optional<std::vector<QueueJobs>>> answer;
        unsigned listing;  // the person's listings when it was asked
    };

    void Timer1_Timer();
    void TakeTick();
    void BuildMenus();
    void BuildColumns();
    template <typename Result>
    std::optional<Result> WaitForSpooler(std::function<Result()> call);
    // The queues' jobs shown, the chosen job kept; a list file that could not be read is said.
    void ShowJobs(const std::vector<QueueJobs>& queues);
    // The queue's jobs added to `rows`; a list file that could not be read is said.
    void AddJobs(const QueueJobs& jobs, std::vector<JobRow>& rows);
    void SelectJob(std::uint32_t jobId, const QString& printer);
    void EnableJobCommands();
    template <typename Show>
    auto StoppingTimer(Show show);

    QMenuBar* menuBar_;
    QToolBar* tbarJobQ;
    QTreeWidget* lstJobQueue;
    QStatusBar* sbarJobQ;
    QTimer* Timer1;
    QTimer* tickWatch_;       // looks for the answer of the timer's refresh
    QIcon jobIcon_;           // shared by every job's item
    QAction* items_[6] = {};  // pause, resume, cancel, close, refresh, view menu
    CaptionOrder captionOrder_;
    QString mac_;
    // Whether the last spooler call has ended: a cancelled one may still be under way on its worker.
    std::shared_ptr<std::atomic<bool>> spoolerCallEnded_ = std::make_shared<std::atomic<bool>>(true);
    std::optional<Tick> tick_;
    // The person's listings and job commands so far: a tick asked before the last one answers for
    // an older list.
    unsigned listing_ = 0;
};

}  // namespace console

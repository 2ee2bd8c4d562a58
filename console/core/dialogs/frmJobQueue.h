#pragma once

#include <QDialog>
#include <QIcon>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console/core/LocalizeForm.h"

class QAction;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace console {

struct JobRow;
struct QueueJobs;

// The jobs of every queue that prints to one print server, refreshed every 5 seconds, with pause,
// resume and cancel of the selected job.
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

  private:
    void Timer1_Timer();
    void BuildMenus();
    void BuildColumns();
    std::optional<QueueJobs> WaitForSpooler(const QString& printer, std::int32_t command,
                                            std::uint32_t jobId);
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
    QIcon jobIcon_;           // shared by every job's item
    QAction* items_[6] = {};  // pause, resume, cancel, close, refresh, view menu
    CaptionOrder captionOrder_;
    QString mac_;
    // Whether the last spooler call has ended: a cancelled one may still be under way on its worker.
    std::shared_ptr<std::atomic<bool>> spoolerCallEnded_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace console

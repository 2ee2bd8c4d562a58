#pragma once

#include <QObject>

// Work of the main window under way: a command, or a library wait that lets Qt's timers run. While
// any is, or a modal dialog is up, the automatic refresh holds back: a detection started inside
// would rebuild the tables under the work that is still using them.
namespace console {

class BusyScope {
  public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// True while a scope is open or a modal dialog is up.
bool WindowBusy();

// Says when the window has become idle: the last open scope closed, or a modal dialog went while no
// scope is open and no other is up (an alert box holds the refresh back as a command does, but has
// no scope whose end would say so).
class BusyNotices : public QObject {
    Q_OBJECT

  public:
    BusyNotices();

  signals:
    void Idle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
BusyNotices& Busy();

}  // namespace console

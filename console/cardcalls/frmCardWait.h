#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace console {

// The box of a wait on a print server: what is waited for, a bar that moves without an end, and
// Cancel (Esc and the close box the same).
class frmCardWait : public QDialog {
    Q_OBJECT

  public:
    frmCardWait(QWidget* parent, const QString& waitingText);

    QPushButton* CancelButton() const { return cmdCancel; }

  private:
    QLabel* lblWaiting;
    QProgressBar* barWaiting;
    QPushButton* cmdCancel;
};

}  // namespace console

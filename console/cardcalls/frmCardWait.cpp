/*
 * Builds the wait box: the waiting text wraps above a busy bar, with Cancel alone at the right
 * below it, and a click on Cancel rejects the dialog.
 */
#include "console/cardcalls/frmCardWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/core/FormHelpers.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kCaption = 33000;
constexpr int kCancel = 304;

}  // namespace

frmCardWait::frmCardWait(QWidget* parent, const QString& waitingText)
    : QDialog(parent),
      lblWaiting(new QLabel(waitingText)),
      barWaiting(new QProgressBar),
      cmdCancel(new QPushButton(LoadString(kCancel))) {
    setObjectName("frmCardWait");
    setWindowTitle(LoadString(kCaption));
    // Application modal, so the console's other windows take no input while the wait lasts.
    setWindowModality(Qt::ApplicationModal);
    lblWaiting->setObjectName("lblWaiting");
    lblWaiting->setWordWrap(true);
    barWaiting->setObjectName("barWaiting");
    // A range of 0 to 0 makes the bar a busy indicator that moves without an end, as there is no
    // progress to count.
    barWaiting->setRange(0, 0);
    barWaiting->setTextVisible(false);
    cmdCancel->setObjectName("cmdCancel");
    // As the default button, Cancel also takes Enter.
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWaiting);
    layout->addWidget(barWaiting);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    CenterForm(this);
}

}  // namespace console

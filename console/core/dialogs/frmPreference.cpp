/*
 * Runs the Preference dialog. The constructor stops the caller's refresh timer and fills the boxes
 * from the display options and the stored protocol mask. Ticking all three single protocols folds
 * them into All. OK checks the period and that some protocol is chosen before anything is written;
 * it then stores the options and the mask and may restart the timer at the new period. Cancel, Esc
 * and the close box go through reject, which restarts the timer only if it ran when the dialog
 * opened.
 */
#include "console/core/dialogs/frmPreference.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/DialogKit.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace console {

namespace {

// Base id passed to LocalizeForm with the caption order below; the other int ids go to LoadString
// or ShowMessage.
constexpr int kBaseId = 8000;
// The block's texts for five controls do not fit them: these are theirs.
constexpr int kAllCaption = 8012;
constexpr int kAutoRefreshFrame = 8013;
constexpr int kEnableAutoRefresh = 8014;
constexpr int kSeconds = 8015;
constexpr int kRefreshEvery = 8016;
constexpr int kChooseProtocols = 32100;
constexpr int kAfterRefresh = 32101;
// Top of the refresh period in seconds; a stored period above it is shown clamped, so 500 shows as
// 300.
constexpr int kMaxSeconds = 300;
// Bits of the stored protocol mask; kAll is their union, 1|2|4 = 7.
constexpr std::uint32_t kIpx = 1;
constexpr std::uint32_t kIp = 2;
constexpr std::uint32_t kDlc = 4;
constexpr std::uint32_t kAll = 7;

// Detection asks over every protocol; with no choice stored (or none that means one) that is what
// the dialog shows.
std::uint32_t StoredProtocols() {
    const auto key = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kMyProtocolsKey);
    // A missing key or value reads as 0.
    const std::uint32_t mask = key ? key->ReadNumber("Protocols").value_or(0) : 0;
    // Any mask outside 1..7 falls back to all, so 0 and 8 both give 7.
    return mask >= 1 && mask <= kAll ? mask : kAll;
}

// A fresh store has no MyProtocols key yet: it is made.
void StoreProtocols(std::uint32_t mask) {
    if (auto key = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kMyProtocolsKey)) {
        key->WriteNumber("Protocols", mask);
    }
}

}  // namespace

// timerWasRunning_ is read here, before the timer is stopped further down; read later, it would
// always be false and reject could never restart the timer.
frmPreference::frmPreference(QTimer* refreshTimer, QWidget* parent)
    : QDialog(parent),
      tmrRefresh(refreshTimer),
      timerWasRunning_(refreshTimer->isActive()),
      chkDLC_LLC(new QCheckBox("DLC/LLC")),
      chkIPX_SPX(new QCheckBox("IPX/SPX")),
      chkTCP_IP(new QCheckBox("TCP/IP")),
      chkAllProtocol(new QCheckBox("All")),
      chkAutoRefresh(new QCheckBox("Enable Auto Refresh")),
      txtRefreshTime(new NumberBox(0, kMaxSeconds, 1, NumberBox::Wrap::kNever)),
      btnOK(new QPushButton("&OK")),
      btnCancel(new QPushButton("&Cancel")) {
    setObjectName("frmPreference");
    chkDLC_LLC->setObjectName("chkDLC_LLC");
    chkIPX_SPX->setObjectName("chkIPX_SPX");
    chkTCP_IP->setObjectName("chkTCP_IP");
    chkAllProtocol->setObjectName("chkAllProtocol");
    chkAutoRefresh->setObjectName("chkAutoRefresh");
    txtRefreshTime->setObjectName("txtRefreshTime");
    btnOK->setObjectName("btnOK");
    btnCancel->setObjectName("btnCancel");
    btnOK->setDefault(true);
    // The period is checked when the box is left and at OK, never per key.
    txtRefreshTime->SetSettledBy({btnOK, btnCancel});
    connect(txtRefreshTime, &NumberBox::Left, txtRefreshTime, &NumberBox::CheckRange);
    auto* Frame1 = new QGroupBox("Protocols");
    auto* protocols = new QGridLayout(Frame1);
    protocols->addWidget(chkTCP_IP, 0, 0);
    protocols->addWidget(chkIPX_SPX, 0, 1);
    protocols->addWidget(chkDLC_LLC, 1, 0);
    protocols->addWidget(chkAllProtocol, 1, 1);
    auto* Frame2 = new QGroupBox("Auto Refresh");
    auto* Label2 = new QLabel("Seconds");
    auto* Label1 = new QLabel("Automatic Refresh Every");
    auto* every = new QHBoxLayout;
    every->addWidget(Label1);
    every->addWidget(txtRefreshTime);
    every->addWidget(Label2);
    every->addStretch(1);
    auto* refresh = new QVBoxLayout(Frame2);
    refresh->addWidget(chkAutoRefresh);
    refresh->addLayout(every);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(ButtonRow({btnOK, btnCancel}));
    LocalizeForm(this, kBaseId,
                 CaptionOrder() << Frame1 << chkDLC_LLC << chkIPX_SPX << chkTCP_IP << chkAllProtocol << Frame2
                                << chkAutoRefresh << Label2 << Label1 << btnCancel << btnOK);
    // These five come after LocalizeForm, so their own ids replace whatever it set.
    chkAllProtocol->setText(LoadString(kAllCaption));
    Frame2->setTitle(LoadString(kAutoRefreshFrame));
    chkAutoRefresh->setText(LoadString(kEnableAutoRefresh));
    Label2->setText(LoadString(kSeconds));
    Label1->setText(LoadString(kRefreshEvery));

    // The timer stays stopped for the dialog's whole life; only OK or reject starts it again.
    tmrRefresh->stop();
    const DisplayOptions& options = State().options;
    chkAutoRefresh->setChecked(options.autoRefresh == 1);
    txtRefreshTime->ShowNumber(std::clamp(options.refreshSeconds, 0, kMaxSeconds));
    txtRefreshTime->setEnabled(chkAutoRefresh->isChecked());
    const std::uint32_t mask = StoredProtocols();
    chkDLC_LLC->setChecked((mask & kDlc) != 0);
    chkTCP_IP->setChecked((mask & kIp) != 0);
    chkIPX_SPX->setChecked((mask & kIpx) != 0);
    // Called before the click connections. With mask 7, the three boxes are ticked, so All is
    // ticked and the three are cleared and disabled. With mask 3, TCP/IP and IPX/SPX stay ticked
    // and All stays clear.
    ProtocolBox_Click();
    // clicked fires only on user action, so the setChecked calls in the constructor and handlers
    // do not re-enter these handlers.
    for (QCheckBox* box : {chkDLC_LLC, chkIPX_SPX, chkTCP_IP}) {
        connect(box, &QCheckBox::clicked, this, &frmPreference::ProtocolBox_Click);
    }
    connect(chkAllProtocol, &QCheckBox::clicked, this, &frmPreference::chkAllProtocol_Click);
    connect(chkAutoRefresh, &QCheckBox::toggled, txtRefreshTime, &QWidget::setEnabled);
    connect(btnOK, &QPushButton::clicked, this, &frmPreference::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmPreference::btnCancel_Click);
    CenterForm(this);
}

// Any bit other than kIpx or kIp, kAll included, yields the DLC/LLC box.
QCheckBox* frmPreference::Protocol(int bit) const {
    return bit == kIpx ? chkIPX_SPX : bit == kIp ? chkTCP_IP : chkDLC_LLC;
}

// Unticking All re-enables the single boxes with TCP/IP ticked, so the mask is not empty straight
// away.
void frmPreference::chkAllProtocol_Click() {
    const bool all = chkAllProtocol->isChecked();
    for (QCheckBox* box : {chkDLC_LLC, chkIPX_SPX, chkTCP_IP}) {
        box->setChecked(false);
        box->setEnabled(!all);
    }
    if (!all) {
        chkTCP_IP->setChecked(true);
    }
}

void frmPreference::ProtocolBox_Click() {
    if (chkDLC_LLC->isChecked() && chkIPX_SPX->isChecked() && chkTCP_IP->isChecked()) {
        chkAllProtocol->setChecked(true);
        chkAllProtocol_Click();
    }
}

// With All ticked the disabled boxes are ignored. Otherwise the ticked bits are ORed: TCP/IP with
// DLC/LLC gives 2|4 = 6, and no box gives 0.
int frmPreference::ProtocolMask() const {
    if (chkAllProtocol->isChecked()) {
        return kAll;
    }
    return (chkTCP_IP->isChecked() ? kIp : 0) | (chkIPX_SPX->isChecked() ? kIpx : 0) |
           (chkDLC_LLC->isChecked() ? kDlc : 0);
}

// Nothing is stored until every choice is sound; a period of 0 turns the refresh off.
void frmPreference::btnOK_Click() {
    // The range is checked only with auto refresh on; a bad period keeps the dialog open with its
    // text selected.
    if (chkAutoRefresh->isChecked() && !txtRefreshTime->CheckRange()) {
        txtRefreshTime->setFocus();
        txtRefreshTime->selectAll();
        return;
    }
    const int mask = ProtocolMask();
    // Reached when the user unticks every single box after clearing All.
    if (mask == 0) {
        ShowMessage(kChooseProtocols, kCritical);
        return;
    }
    DisplayOptions& options = State().options;
    const int seconds = static_cast<int>(txtRefreshTime->Number().value_or(0));
    // When automatic is false the timer stays stopped and refreshSeconds keeps its old value.
    const bool automatic = chkAutoRefresh->isChecked() && seconds > 0;
    options.autoRefresh = automatic ? 1 : 0;
    if (automatic) {
        options.refreshSeconds = seconds;
        // The period is in seconds and the timer takes milliseconds: 45 seconds starts it at 45000
        // ms.
        tmrRefresh->start(seconds * 1000);
    }
    StoreProtocols(static_cast<std::uint32_t>(mask));
    // accept does not pass through reject, so the timer's earlier state is not restored on OK; the
    // dialog is closed before the notice shows.
    accept();
    ShowPlainMessage(LoadString(kAfterRefresh), State().productTitle);
}

void frmPreference::btnCancel_Click() {
    reject();
}

// start() with no argument reuses the timer's last interval.
void frmPreference::reject() {
    if (timerWasRunning_) {
        tmrRefresh->start();
    }
    QDialog::reject();
}

}  // namespace console

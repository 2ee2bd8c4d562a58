/*
 * Drives a firmware upgrade over TFTP. The user picks a firmware file and a target: a detected
 * print server from the list, a typed address, or waiting for a card to ask. Start names the file
 * in the store, checks the target and the file, then asks the card to fetch the file through
 * StartDownload. Progress comes back from the firmware server program as events, delivered through
 * events_ to Form_MouseDown, which updates the status line and progress bar; once a started
 * transfer ends, ShowEnd turns Start into an OK button. Timer1 checks every two seconds that the
 * server window still exists, and every close passes once through done, which releases the server,
 * enables the menu command again and puts back the stored default file.
 */
#include "console/properties/frmTftp.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FirmwareServerWindow.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/OctetBoxes.h"
#include "console/core/Pictures.h"
#include "console/core/StringTable.h"
#include "console/properties/FirmwareRequests.h"
#include "console/properties/RouteAddress.h"
#include "firmware/FirmwareMessages.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace console {

namespace {

constexpr int kBaseId = 7000;
constexpr int kOkCaption = 7009;
constexpr int kColumnIds[] = {7020, 7021, 7022};
constexpr int kColumnWidths[] = {130, 130, 130};  // pixels
constexpr int kRequestReceived = 7030;
constexpr int kInProgress = 7031;
constexpr int kCompleted = 7032;
constexpr int kNetworkError = 7033;
constexpr int kAwaitingRequest = 7035;
constexpr int kNoFileChosen = 7036;
constexpr int kUseFrontPanel = 7037;
constexpr int kNoResponse = 7038;
constexpr int kFailure = 7040;
constexpr int kServerGone = 7041;
constexpr int kSelectPrinter = 7042;
constexpr int kPathTooLong = 7046;
constexpr int kNoFileName = 7047;
constexpr int kNoRoute = 7048;
constexpr int kPathRefused = 7049;
constexpr int kStartRefused = 7050;
constexpr int kCancelled = 7052;
constexpr int kSentUnconfirmed = 7053;
constexpr int kFileEmpty = 7054;
constexpr int kFileUnreadable = 7055;
constexpr int kFileNotFound = 32102;
// Title id passed with every plain message.
constexpr int kProductTitle = 0;
constexpr std::uint16_t kNetworkErrorEvent = 1029;

// Typing stops at 50 characters, while any text longer than 100 characters is refused with a
// message. A pasted or chosen path between the two lengths is kept.
constexpr int kTypedLength = 50;
constexpr int kLongestPath = 100;
// Room handed to ReadTextWithin when the stored file name is read.
constexpr std::uint32_t kFlashFileRoom = 128;
// Passed to StartDownload as its number of attempts.
constexpr int kAttempts = 10;
constexpr int kServerCheckMs = 2000;

void Plain(int id) {
    ShowPlainMessage(LoadString(id), LoadString(kProductTitle));
}

// Why the file cannot be served as a firmware: missing, empty, or not readable to its end (a card
// given part of a file, or none, may be left without a firmware); 0 when it can.
int FirmwareFileFault(const QString& path) {
    const QFileInfo info(path);
    // A hidden file is reported the same way as a missing one.
    if (!info.isFile() || info.isHidden()) {
        return kFileNotFound;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return kFileUnreadable;
    }
    qint64 total = 0;
    char chunk[64 * 1024];
    qint64 got = 0;
    // The whole file is read in 64 KiB chunks only to prove it can be read; read returns -1 on an
    // error, which ends the loop with got below zero.
    while ((got = file.read(chunk, sizeof chunk)) > 0) {
        total += got;
    }
    // A short read also counts as unreadable: for example, a file listed at 1000 bytes of which
    // only 600 can be read.
    if (got < 0 || total != info.size()) {
        return kFileUnreadable;
    }
    // A file that can be read but has no bytes gets its own message.
    return total == 0 ? kFileEmpty : 0;
}

}  // namespace

frmTftp::frmTftp(QAction* mnuFlash, QWidget* parent)
    : QDialog(parent),
      mnuFlash_(mnuFlash),
      events_([this](std::uint16_t event, std::uint16_t percentage) { Form_MouseDown(event, percentage); }),
      SSPanel1(new QFrame),
      chkDefault(new QCheckBox("Set as Default Download File")),
      txtFileName(new QLineEdit),
      pbuBrowse(new QPushButton("Browse")),
      Label1(new QLabel("Firmware File Name:")),
      optDaemon(new QRadioButton("Wait Printer Request:")),
      optIp(new QRadioButton("Enter IP Address:")),
      txtIP(new OctetBoxes),
      optList(new QRadioButton("Select the Print Server:")),
      lstPrinters(new QTreeWidget),
      lblTftp(new QFrame),
      progressbar(new QProgressBar),
      lblProgress(new QLabel),
      pbuCancel(new QPushButton("Cancel")),
      pbuStart(new QPushButton("Start")),
      Timer1(new QTimer(this)) {
    setObjectName("frmTftp");
    BuildLayout();
    LocalizeForm(this, kBaseId,
                 CaptionOrder() << chkDefault << pbuBrowse << Label1 << optDaemon << optIp << optList
                                << pbuCancel << pbuStart);
    // The timer is only set up here; ResetDialog starts it.
    Timer1->setInterval(kServerCheckMs);
    connect(Timer1, &QTimer::timeout, this, &frmTftp::Timer1_Timer);
    // textChanged fires for every change, while textEdited fires only for typing. This lets the
    // typing limit apply only to typed text, while the path-length check applies to any text.
    connect(txtFileName, &QLineEdit::textChanged, this, &frmTftp::txtFileName_Change);
    connect(txtFileName, &QLineEdit::textEdited, this, &frmTftp::txtFileName_Edited);
    connect(pbuBrowse, &QPushButton::clicked, this, &frmTftp::pbuBrowse_Click);
    connect(pbuStart, &QPushButton::clicked, this, &frmTftp::pbuStart_Click);
    connect(pbuCancel, &QPushButton::clicked, this, &frmTftp::pbuCancel_Click);
    // Each target option re-applies which target widgets are usable.
    for (QRadioButton* option : {optList, optIp, optDaemon}) {
        connect(option, &QRadioButton::clicked, this, &frmTftp::ApplyMode);
    }
}

frmTftp::~frmTftp() = default;

void frmTftp::BuildLayout() {
    auto* file = new QHBoxLayout;
    file->addWidget(Label1);
    file->addWidget(txtFileName, 1);
    file->addWidget(pbuBrowse);
    txtFileName->setMinimumWidth(260);

    lstPrinters->setRootIsDecorated(false);
    lstPrinters->setColumnCount(3);
    lstPrinters->setMinimumHeight(130);
    lstPrinters->setAllColumnsShowFocus(true);

    auto* panel = new QGridLayout(SSPanel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setVerticalSpacing(8);
    panel->addLayout(file, 0, 0, 1, 2);
    panel->addWidget(chkDefault, 1, 0, 1, 2);
    panel->addWidget(optList, 2, 0, 1, 2);
    panel->addWidget(lstPrinters, 3, 0, 1, 2);
    panel->addWidget(optIp, 4, 0);
    panel->addWidget(txtIP, 4, 1);
    panel->addWidget(optDaemon, 5, 0, 1, 2);
    panel->setColumnStretch(1, 1);

    auto* status = new QVBoxLayout(lblTftp);
    status->setContentsMargins(8, 6, 8, 6);
    status->addWidget(lblProgress);
    status->addWidget(progressbar);
    lblTftp->setFrameShape(QFrame::StyledPanel);
    lblTftp->setFrameShadow(QFrame::Sunken);
    progressbar->setRange(0, 100);
    progressbar->setTextVisible(false);
    lblProgress->setMinimumHeight(lblProgress->fontMetrics().height());
    lblProgress->setWordWrap(true);  // a long end state takes two lines rather than widening the dialog

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(pbuStart, QDialogButtonBox::ActionRole);
    buttons->addButton(pbuCancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    // The dialog is kept at the size of its contents, so it grows and shrinks as the status area
    // is shown and hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(SSPanel1);
    layout->addWidget(lblTftp);
    layout->addWidget(buttons);
    // Enter anywhere in the dialog, including the address boxes, presses Start.
    MakeDefaultButton(pbuStart);
}

void frmTftp::Form_Load() {
    lstPrinters->setEnabled(true);
    // Reset before the stored name is loaded: setText on a non-empty stored name runs
    // txtFileName_Change, which sets it true again.
    fileNameGiven_ = false;
    ResetDialog();
    LoadStoredSettings();
    FillPrinterList();
    optList->setChecked(true);
    // The card chosen in the main window is chosen here by the command; no other.
    ChooseNothing(lstPrinters);
    ApplyMode();
    CenterForm(this);
}

void frmTftp::LoadStoredSettings() {
    const auto key = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kTftpKey);
    // Without the key, the file box, the checkbox and storedDefault_ stay as they are.
    if (!key) {
        return;
    }
    // storedDefault_ is kept so that RestoreStoredDefault can put this name back, or remove the
    // value when there was none.
    storedDefault_ = key->ReadTextWithin("FlashFile", kFlashFileRoom);
    if (storedDefault_) {
        txtFileName->setText(QString::fromStdString(*storedDefault_));
    }
    // Checked only when the stored number is exactly 1; a missing value counts as 0.
    chkDefault->setChecked(key->ReadNumber("DefaultSetting").value_or(0) == 1);
}

void frmTftp::FillPrinterList() {
    QStringList headers;
    for (int id : kColumnIds) {
        headers << LoadString(id);
    }
    lstPrinters->setHeaderLabels(headers);
    for (int column = 0; column < 3; ++column) {
        lstPrinters->header()->resizeSection(column, kColumnWidths[column]);
    }
    for (const PrintServerEntry& entry : State().servers) {
        if (entry.ip == "0.0.0.0" || entry.ip.isEmpty() || entry.detected < 1) {
            continue;
        }
        // Column order matters: TakeTarget reads column 2 as the target and column 0 as the
        // address.
        auto* row = new QTreeWidgetItem(lstPrinters, QStringList{entry.ip, entry.name, entry.mac});
        row->setIcon(0, StatusIconPicture(1));
    }
}

void frmTftp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    optList->setFocus();
    // Applied again once the dialog is shown, so the widgets match the checked option.
    ApplyMode();
}

void frmTftp::ApplyMode() {
    const bool list = optList->isChecked();
    const bool address = optIp->isChecked();
    lstPrinters->setEnabled(list);
    for (QLineEdit* box : txtIP->Boxes()) {
        // The address boxes are emptied whenever another option is chosen, so switching away
        // discards a typed address. In wait mode both the list and the boxes are disabled.
        if (!address) {
            box->clear();
        }
        box->setEnabled(address);
    }
}

void frmTftp::EnableTargetChoice(bool enable) {
    for (QRadioButton* option : {optList, optIp, optDaemon}) {
        option->setEnabled(enable);
    }
    // Enabling goes back through ApplyMode, so only the checked option's widgets become usable
    // again.
    if (enable) {
        ApplyMode();
        return;
    }
    lstPrinters->setEnabled(false);
    for (QLineEdit* box : txtIP->Boxes()) {
        box->setEnabled(false);
    }
}

void frmTftp::ResetDialog() {
    // While readyToStart_ is true, Start begins a transfer; after that, a press closes the dialog.
    // failureReportArmed_ lets only one failure message through.
    readyToStart_ = true;
    failureReportArmed_ = true;
    started_ = false;
    Timer1->start();
    if (mnuFlash_ != nullptr) {
        // The menu command stays disabled while the dialog is open; done enables it again.
        mnuFlash_->setEnabled(false);
    }
    ShowStatusArea(false);
    pbuStart->setEnabled(true);
    pbuStart->setText(LoadString(kBaseId + 8));
    EnableTargetChoice(true);
    SSPanel1->setEnabled(true);
}

void frmTftp::ShowStatusArea(bool shown) {
    lblTftp->setVisible(shown);
    if (shown) {
        // Each time the area is shown, the bar starts again from 0.
        progressbar->setValue(0);
    }
}

void frmTftp::SetStatus(const QString& text) {
    lblProgress->setText(text);
    // Every status text is also emitted, so watchers can see texts that are quickly replaced.
    emit StatusShown(text);
}

// Typing stops at 50 characters; a path put in by the file choice or the store stays whole.
void frmTftp::txtFileName_Edited(const QString& text) {
    // For example, a 51st typed character brings back the 50-character text accepted before it.
    if (text.size() > kTypedLength) {
        txtFileName->setText(typedText_);
        return;
    }
    typedText_ = text;
}

void frmTftp::txtFileName_Change(const QString& text) {
    // Updated on every change, so an edit that is too long falls back to the latest accepted text,
    // whether it was typed or set.
    typedText_ = text;
    if (text.size() > kLongestPath) {
        // The long text stays in the box, but it no longer counts as a given file name.
        Plain(kPathTooLong);
        fileNameGiven_ = false;
        return;
    }
    fileNameGiven_ = !text.isEmpty();
}

QLineEdit* frmTftp::IpBox(int index) const {
    return txtIP->Box(index);
}

void frmTftp::pbuBrowse_Click() {
    const QString path = QFileDialog::getOpenFileName(this, LoadString(kBaseId));
    // A cancelled choice leaves the box as it was.
    if (path.isEmpty()) {
        Plain(kNoFileChosen);
        fileNameGiven_ = true;
        return;
    }
    // A path that is too long is not put in the box.
    if (path.size() > kLongestPath) {
        Plain(kPathTooLong);
        return;
    }
    txtFileName->setText(path);
    fileNameGiven_ = true;
}

// The firmware server serves only the file the store names: the chosen file is named there before
// any transfer. "Set as Default Download File" decides only whether it stays named after the dialog.
void frmTftp::SaveFirmwareSettings() {
    const auto key =
        plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kTftpKey, plat::kStoreReadWrite);
    if (!key) {
        return;
    }
    const std::string path = txtFileName->text().toStdString();
    // defaultReplaced_ is set only after a write that succeeds, so RestoreStoredDefault acts only
    // when the stored name was really overwritten. An empty box leaves the stored name as it is.
    if (!path.empty() && key->WriteText("FlashFile", path) == 0) {
        defaultReplaced_ = true;
    }
    // The checkbox state is stored on every press of Start.
    key->WriteNumber("DefaultSetting", chkDefault->isChecked() ? 1 : 0);
}

void frmTftp::RestoreStoredDefault() {
    // When the checkbox is on, the new name is kept as the default.
    if (!defaultReplaced_ || chkDefault->isChecked()) {
        return;
    }
    const auto key =
        plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kTftpKey, plat::kStoreReadWrite);
    if (key) {
        storedDefault_ ? key->WriteText("FlashFile", *storedDefault_) : key->DeleteValue("FlashFile");
    }
}

void frmTftp::pbuStart_Click() {
    // This runs on every press, including the OK press that closes the dialog.
    SaveFirmwareSettings();
    if (!readyToStart_) {
        Finish();
        return;
    }
    SetStatus(LoadString(kAwaitingRequest));
    pbuStart->setEnabled(false);
    EnableTargetChoice(false);
    SSPanel1->setEnabled(false);
    readyToStart_ = false;
    // In wait mode nothing is sent; the card asks for the file itself, and started_ lets its
    // events be taken.
    if (optDaemon->isChecked()) {
        started_ = true;
        Plain(kUseFrontPanel);
        ShowStatusArea(true);
        return;
    }
    QString target;
    QString address;
    // The target is checked before the file, so with no row chosen the select-printer message
    // comes first.
    if (!TakeTarget(target, address)) {
        ResetDialog();
        return;
    }
    const QString path = txtFileName->text();
    if (const int fault = path.isEmpty() ? 0 : FirmwareFileFault(path); fault != 0) {
        Plain(fault);
        ResetDialog();
        return;
    }
    ShowStatusArea(true);
    SendDownload(target, address);
}

// The print server to set (adapter name or dotted address) and its address; false after a message.
bool frmTftp::TakeTarget(QString& target, QString& address) {
    if (optList->isChecked()) {
        // topLevelItem returns null for an index out of range, which covers the case where no row
        // is chosen.
        const QTreeWidgetItem* row = lstPrinters->topLevelItem(ChosenRow(lstPrinters));
        if (row == nullptr) {
            Plain(kSelectPrinter);
            return false;
        }
        target = row->text(2);
        address = row->text(0);
    } else {
        // All four boxes are checked before any of them is read.
        for (QLineEdit* box : txtIP->Boxes()) {
            if (!ValidateRange(box, 0, 255)) {
                box->setFocus();
                return false;
            }
        }
        QStringList parts;
        for (QLineEdit* box : txtIP->Boxes()) {
            // Each box goes through toInt, which drops extra zeros: for example, "127", "0", "06"
            // and "2" become 127.0.6.2. In this mode the target and the address are the same
            // dotted text, while in list mode the target is the row's third column.
            parts << QString::number(box->text().trimmed().toInt());
        }
        target = address = parts.join('.');
    }
    if (!fileNameGiven_) {
        Plain(kNoFileName);
        return false;
    }
    return true;
}

void frmTftp::SendDownload(const QString& target, const QString& address) {
    // This PC's own address toward the print server; without a route nothing is sent.
    const std::optional<QString> pcAddress = LocalAddressToward(address);
    if (!pcAddress) {
        Plain(kNoRoute);
        ResetDialog();
        return;
    }
    std::int32_t result = 0;
    // Remembered so the check can resume only if it was running before.
    const bool checkingServer = Timer1->isActive();
    Timer1->stop();  // the server is looked at again once the print server answered
    const CardAction action;
    // The card may fetch the file, and the server report it, while the start is still waited for.
    started_ = true;
    const DownloadOutcome outcome = StartDownload({target, optIp->isChecked()}, *pcAddress,
                                                  txtFileName->text().toUtf8(), kAttempts, result);
    // The dialog may have been closed while the start was awaited; nothing more is done then.
    if (closing_) {
        return;
    }
    // started_ stays set only for a download that really started, so later end events for a failed
    // start are not taken.
    started_ = outcome == DownloadOutcome::kStarted;
    // A transfer that already completed during the wait stops the server, so the check is not
    // resumed, or it would report the server as gone.
    if (checkingServer && !completed_) {
        Timer1->start();
    }
    switch (outcome) {
        case DownloadOutcome::kStarted:
            return;
        case DownloadOutcome::kNoResponse:
            Plain(kNoResponse);
            break;
        case DownloadOutcome::kRefused:
            Plain(kPathRefused);
            break;
        case DownloadOutcome::kNotStarted:
            ShowMessageEx(kStartRefused, kWarning, ResultText(result));
            break;
        case DownloadOutcome::kCancelled:
            // Giving up the wait is the dialog's Cancel: the download was never started.
            pbuCancel_Click();
            return;
    }
    ResetDialog();
}

void frmTftp::Form_MouseDown(std::uint16_t event, std::uint16_t percentage) {
    if (closing_) {
        return;
    }
    // The first event that arrives with no window recorded only looks the window up, and the event
    // itself is dropped.
    if (State().firmwareWindow == 0) {
        State().firmwareWindow = StoredFirmwareWindow();
        return;
    }
    switch (event) {
        case kTftpEventRequestReceived:
            SetStatus(LoadString(kRequestReceived));
            break;
        case kTftpEventProgress:
            // For example, 40 shows the in-progress text followed by "40 %". The bar is capped at
            // 100.
            SetStatus(LoadString(kInProgress) + " " + QString::number(percentage) + " %");
            progressbar->setValue(std::min<int>(percentage, 100));
            break;
        // The end of a transfer this dialog never asked for is not taken.
        case kTftpEventComplete:
            if (started_) {
                ShowEnd(kCompleted);
                StopServer();
            }
            break;
        case kTftpEventSentUnconfirmed:
            // The server reports this as it ends: its going away afterwards is no news.
            if (started_) {
                Timer1->stop();
                ShowEnd(kSentUnconfirmed);
            }
            break;
        // A network error only changes the status; the transfer is not ended.
        case kNetworkErrorEvent:
            SetStatus(LoadString(kNetworkError));
            break;
        case kTftpEventFailed:
            // Only the first failure report is acted on: it shows a warning and closes the dialog.
            if (!failureReportArmed_) {
                break;
            }
            failureReportArmed_ = false;
            Timer1->stop();
            ShowMessage(kFailure, kWarning);
            Finish();
            break;
        default:
            break;
    }
}

// The transfer is over as far as this PC can tell: the Start button now reads "OK" and closes the
// dialog.
void frmTftp::ShowEnd(int statusId) {
    // completed_ keeps SendDownload from resuming the server check and keeps Cancel from showing
    // the cancelled text.
    completed_ = true;
    SetStatus(LoadString(statusId));
    progressbar->setValue(100);
    pbuStart->setEnabled(true);
    pbuStart->setText(LoadString(kOkCaption));
    pbuCancel->setEnabled(false);
    EnableTargetChoice(true);
    SSPanel1->setEnabled(true);
}

void frmTftp::Timer1_Timer() {
    // As long as the recorded server window exists, nothing happens.
    if (plat::IsWindow(State().firmwareWindow)) {
        return;
    }
    Timer1->stop();
    ShowMessage(kServerGone, kCritical);
    Finish();
}

void frmTftp::StopServer() {
    // A message is sent only to a window that is the firmware server's.
    if (IsFirmwareServerWindow(State().firmwareWindow)) {
        plat::SendMessage(State().firmwareWindow, WM_TFTP_STOP, 0, 0);
    }
}

void frmTftp::pbuCancel_Click() {
    StopServer();
    // The cancelled text is shown only in the middle of a started transfer.
    if (started_ && !completed_) {
        SetStatus(LoadString(kCancelled));
    }
    Finish();
}

void frmTftp::Finish() {
    reject();
}

// Closing, whatever the reason: the server is released and closed once, and what it still reports
// meanwhile is not acted on.
void frmTftp::done(int result) {
    if (!closing_) {
        closing_ = true;
        Timer1->stop();
        // The server is released before the recorded window is cleared, because the release uses
        // it.
        ReleaseFirmwareServer(State().firmwareWindow);
        if (mnuFlash_ != nullptr) {
            mnuFlash_->setEnabled(true);
        }
        RestoreStoredDefault();
        State().firmwareWindow = 0;
    }
    QDialog::done(result);
}

}  // namespace console

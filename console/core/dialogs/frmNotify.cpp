/*
 * The alert settings dialog has three tabs. General switches alerts on or off, chooses popup or
 * sound, and picks the print servers to monitor. Alerts picks which printer status codes alert and
 * sets alert logging and its file. View Log shows the rows read from the log file, with their
 * count and a Clear button. LoadSettings fills every control from State() while the dialog is
 * built; paired lists then move entries back and forth, and OK writes the flags, alert style, log
 * options and each server's notify flag back into State() before accepting. A static pointer holds
 * the open dialog from its constructor to its destructor.
 */
#include "console/core/dialogs/frmNotify.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "console/core/Alerts.h"
#include "console/core/ConsoleState.h"
#include "console/core/FaultRule.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/PrinterStatus.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/DialogKit.h"

namespace console {

namespace {

constexpr int kBaseId = 3000;
// The three log column titles are read from this id and the two that follow it.
constexpr int kFirstColumn = 3030;
// Caption of the count label; ShowCount appends the number of rows to it.
constexpr int kLoggedCount = 3050;
constexpr int kClearLog = 12012;
constexpr int kLogUnreadable = 12150;
constexpr int kLogDamaged = 12151;
constexpr int kBadLogName = 12152;
constexpr int kLogNotRemoved = 12154;
// Item data role in the printer lists that holds the server's hardware address, used by
// pbuOK_Click to match entries.
constexpr int kMacRole = Qt::UserRole;
// The values of `State().alertStyle` as LoadSettings reads them and pbuOK_Click writes them.
constexpr int kBeep = 0;
constexpr int kPopup = 1;
constexpr int kNoAlert = 2;

// A function-local static, so it starts null; the constructor sets it, the destructor clears it,
// and Open returns it.
frmNotify*& OpenDialog() {
    static frmNotify* open = nullptr;
    return open;
}

QListWidget* NewList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    // Extended selection lets one click of a move button carry several entries.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(170, 170);
    return list;
}

QPushButton* NewButton(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// Two lists side by side with their labels and the buttons between them.
QGridLayout* ListPair(QLabel* leftLabel, QListWidget* left, QPushButton* add, QPushButton* remove,
                      QLabel* rightLabel, QListWidget* right) {
    // The stretches on both sides center the two move buttons between the lists.
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(leftLabel, 0, 0);
    grid->addWidget(rightLabel, 0, 2);
    grid->addWidget(left, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(right, 1, 2);
    return grid;
}

}  // namespace

// Rejects blank names, names with line breaks and names ending in '/', which would name a folder.
// Otherwise it creates the folder the log path resolves to, as part of the check and before
// anything is saved, and reports whether that folder exists or could be made.
bool UsableLogFileName(const QString& name) {
    if (name.trimmed().isEmpty() || name.contains('\n') || name.contains('\r') || name.endsWith('/')) {
        return false;
    }
    return QDir().mkpath(QFileInfo(AlertLogPath(name)).absolutePath());
}

frmNotify::frmNotify(QWidget* parent)
    : QDialog(parent),
      tabNotify(new QTabWidget),
      chkTraps(new QCheckBox("Enable Alerts")),
      optPopup(new QRadioButton("Popup Messages")),
      optSound(new QRadioButton("Sound Alert")),
      lstAvailable(NewList("lstAvailable")),
      lstMonitored(NewList("lstMonitored")),
      pbuAdd(NewButton("pbuAdd", "A&dd >>")),
      pbuRemove(NewButton("pbuRemove", "<< &Remove")),
      lstAvail(NewList("lstAvail")),
      lstNotified(NewList("lstNotified")),
      pbuAddevents(NewButton("pbuAddevents", "A&dd >>")),
      pbuRemoveEvents(NewButton("pbuRemoveEvents", "<< &Remove")),
      chkLogging(new QCheckBox("Enable Logging of Alerts")),
      lblFile(new QLabel("File Name:")),
      txtLogFile(new QLineEdit),
      pbuBrowse(NewButton("pbuBrowse", "&Browse")),
      lstTree(new QTreeWidget),
      pbuClear(NewButton("pbuClear", "Clear &Log")),
      lblNo(new QLabel("Number of Logged Alerts")),
      lblMethod(new QLabel("Alert Method")),
      lblPrinterAvailable(new QLabel("Printer Available")),
      lblPrinterMonitored(new QLabel("Printer to Monitor")),
      lblAvailableAlerts(new QLabel("Available Alerts")),
      lblActiveAlerts(new QLabel("Active Alerts")),
      pbuOK(NewButton("pbuOK", "&OK")),
      pbuCancel(NewButton("pbuCancel", "&Cancel")),
      lblTips(new HintLine(this)) {
    setObjectName("frmNotify");
    // Set first, so Open finds this dialog even while its pages and settings are still being
    // built.
    OpenDialog() = this;
    tabNotify->setObjectName("tabNotify");
    chkTraps->setObjectName("chkTraps");
    chkLogging->setObjectName("chkLogging");
    txtLogFile->setObjectName("txtLogFile");
    lstTree->setObjectName("lstTree");
    lblNo->setObjectName("lblNo");
    pbuOK->setDefault(true);
    // The page builders attach their controls' hints to `lblTips`, so the pages are built before
    // the hint panel is laid out.
    tabNotify->addTab(GeneralPage(), "&General");
    tabNotify->addTab(AlertsPage(), "&Alerts");
    tabNotify->addTab(LogPage(), "&View Log");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabNotify);
    layout->addWidget(HintPanel(lblTips));
    layout->addLayout(ButtonRow({pbuOK, pbuCancel}));
    // The opening falls under the console's fatal rule, as it always has.
    UnderFatalRule([&] {
        LocalizeForm(this, kBaseId,
                     CaptionOrder() << pbuCancel << pbuOK << tabNotify << pbuBrowse << chkLogging << lblFile
                                    << pbuAddevents << pbuRemoveEvents << lblAvailableAlerts
                                    << lblActiveAlerts << pbuClear << lblNo << optSound << optPopup
                                    << chkTraps << lblMethod << pbuAdd << pbuRemove << lblPrinterAvailable
                                    << lblPrinterMonitored);
        // Runs before the toggled signals below are connected, so the checks it sets fire nothing;
        // that is why it sets the enabled states itself.
        LoadSettings();
    });
    connect(pbuAdd, &QPushButton::clicked, this, &frmNotify::pbuAdd_Click);
    connect(pbuRemove, &QPushButton::clicked, this, &frmNotify::pbuRemove_Click);
    connect(pbuAddevents, &QPushButton::clicked, this, &frmNotify::pbuAddevents_Click);
    connect(pbuRemoveEvents, &QPushButton::clicked, this, &frmNotify::pbuRemoveEvents_Click);
    // A double-click on an entry moves it the same way as the matching button.
    connect(lstAvailable, &QListWidget::itemDoubleClicked, this, &frmNotify::pbuAdd_Click);
    connect(lstMonitored, &QListWidget::itemDoubleClicked, this, &frmNotify::pbuRemove_Click);
    connect(lstAvail, &QListWidget::itemDoubleClicked, this, &frmNotify::pbuAddevents_Click);
    connect(lstNotified, &QListWidget::itemDoubleClicked, this, &frmNotify::pbuRemoveEvents_Click);
    // From here on, the two radio buttons follow the alerts check and the file controls follow the
    // logging check.
    connect(chkTraps, &QCheckBox::toggled, optPopup, &QWidget::setEnabled);
    connect(chkTraps, &QCheckBox::toggled, optSound, &QWidget::setEnabled);
    for (QWidget* control : {static_cast<QWidget*>(lblFile), static_cast<QWidget*>(txtLogFile),
                             static_cast<QWidget*>(pbuBrowse)}) {
        connect(chkLogging, &QCheckBox::toggled, control, &QWidget::setEnabled);
    }
    connect(pbuBrowse, &QPushButton::clicked, this, &frmNotify::pbuBrowse_Click);
    connect(pbuClear, &QPushButton::clicked, this, &frmNotify::pbuClear_Click);
    connect(pbuOK, &QPushButton::clicked, this, &frmNotify::pbuOK_Click);
    connect(pbuCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog keeps its natural height and is at least 560 pixels wide.
    resize(sizeHint().expandedTo(QSize(560, 0)));
    CenterForm(this);
}

frmNotify::~frmNotify() {
    OpenDialog() = nullptr;
}

frmNotify* frmNotify::Open() {
    return OpenDialog();
}

QWidget* frmNotify::GeneralPage() {
    auto* page = new QWidget;
    auto* method = new QGroupBox;
    method->setObjectName("SSPanel4");

    auto* methods = new QHBoxLayout(method);
    methods->addWidget(chkTraps);
    methods->addSpacing(16);
    methods->addWidget(lblMethod);
    methods->addWidget(optPopup);
    methods->addWidget(optSound);
    methods->addStretch(1);
    auto* printers = new QGroupBox;
    printers->setObjectName("SSPanel3");
    printers->setLayout(
        ListPair(lblPrinterAvailable, lstAvailable, pbuAdd, pbuRemove, lblPrinterMonitored, lstMonitored));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(method);
    layout->addWidget(printers, 1);
    // Each hint is a string id the hint panel shows for its control.
    lblTips->Attach(lstAvailable, 15231);
    lblTips->Attach(pbuAdd, 15232);
    lblTips->Attach(lstMonitored, 15233);
    lblTips->Attach(pbuRemove, 15234);
    lblTips->Attach(optPopup, 15235);
    lblTips->Attach(optSound, 15236);
    return page;
}

QWidget* frmNotify::AlertsPage() {
    auto* page = new QWidget;
    auto* events = new QGroupBox;
    events->setObjectName("SSPanel6");
    events->setLayout(
        ListPair(lblAvailableAlerts, lstAvail, pbuAddevents, pbuRemoveEvents, lblActiveAlerts, lstNotified));
    auto* logging = new QGroupBox;
    logging->setObjectName("SSPanel2");
    auto* file = new QGridLayout(logging);
    file->addWidget(chkLogging, 0, 0, 1, 3);
    file->addWidget(lblFile, 1, 0);
    file->addWidget(txtLogFile, 1, 1);
    file->addWidget(pbuBrowse, 1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(events, 1);
    layout->addWidget(logging);
    lblTips->Attach(lstAvail, 15237);
    lblTips->Attach(pbuAddevents, 15238);
    lblTips->Attach(lstNotified, 15239);
    lblTips->Attach(pbuRemoveEvents, 15240);
    lblTips->Attach(chkLogging, 15241);
    lblTips->Attach(txtLogFile, 15242);
    lblTips->Attach(pbuBrowse, 15243);
    return page;
}

QWidget* frmNotify::LogPage() {
    auto* page = new QWidget;
    lstTree->setRootIsDecorated(false);
    lstTree->setAlternatingRowColors(true);
    lstTree->setColumnCount(3);
    QStringList titles;
    for (int column = 0; column < 3; ++column) {
        titles << LoadString(kFirstColumn + column);
    }
    lstTree->setHeaderLabels(titles);
    lstTree->header()->setSectionResizeMode(QHeaderView::Interactive);
    lstTree->setColumnWidth(0, 150);
    lstTree->setColumnWidth(1, 150);
    auto* footer = new QHBoxLayout;
    footer->addWidget(lblNo, 1);
    footer->addWidget(pbuClear);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lstTree, 1);
    layout->addLayout(footer);
    lblTips->Attach(pbuClear, 15244);
    return page;
}

void frmNotify::LoadSettings() {
    const ConsoleState& state = State();
    chkLogging->setChecked(state.options.alertLogOn);
    for (QWidget* control : {static_cast<QWidget*>(lblFile), static_cast<QWidget*>(txtLogFile),
                             static_cast<QWidget*>(pbuBrowse)}) {
        control->setEnabled(state.options.alertLogOn);
    }
    txtLogFile->setText(state.options.alertLogFile);
    // Alerts count as on only for the beep and popup styles; any other stored style leaves them
    // off.
    chkTraps->setChecked(state.alertStyle == kBeep || state.alertStyle == kPopup);
    (state.alertStyle == kBeep ? optSound : optPopup)->setChecked(true);
    optPopup->setEnabled(chkTraps->isChecked());
    optSound->setEnabled(chkTraps->isChecked());
    const QString& flags = state.options.notifyFlags;
    // `notifyFlags` holds one character per status code, in the order of `kPrinterStatusCodes`,
    // and '1' marks a notified code. A shorter string leaves the missing codes available: with
    // "10" and three codes, only the first is notified.
    for (std::size_t slot = 0; slot < kPrinterStatusCodes.size(); ++slot) {
        const auto at = static_cast<qsizetype>(slot);
        const bool notified = at < flags.size() && flags[at] == '1';
        (notified ? lstNotified : lstAvail)->addItem(StatusCodeText(kPrinterStatusCodes[slot]));
    }
    for (const PrintServerEntry& entry : state.servers) {
        // Built with its list as parent, the item is added to that list. The hardware address
        // rides in `kMacRole` and is shown as its tooltip.
        auto* item = new QListWidgetItem(entry.name, entry.notify ? lstMonitored : lstAvailable);
        item->setData(kMacRole, entry.mac);
        item->setToolTip(entry.mac);
    }
    UpdateLists();
    // The log is read once, when the dialog opens; rows added later come through AddLogged.
    ReadLog();
    tabNotify->setCurrentIndex(0);
}

// Damaged lines are skipped and said once; a file that cannot be read is said once.
void frmNotify::ReadLog() {
    QFile file(AlertLogPath(State().options.alertLogFile));
    // With no file, the list stays empty and the count label keeps its localized caption.
    if (!file.exists()) {
        pbuClear->setEnabled(false);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageEx(kLogUnreadable, kWarning, file.fileName());
        pbuClear->setEnabled(false);
        return;
    }
    // The whole file is parsed at once into its records and a count of damaged lines, so the
    // damage warning is shown only once.
    const AlertLog log = ReadAlertLog(file.readAll());
    AddLogged(log.records);
    if (log.damaged > 0) {
        ShowMessageEx(kLogDamaged, kWarning, QString::number(log.damaged));
    }
    ShowCount();
    pbuClear->setEnabled(true);
}

// One icon for every line: a line costs its texts only.
void frmNotify::AddLogged(const std::vector<AlertLogRecord>& records) {
    // The icon is fetched on the first call and kept for every later call.
    if (logIcon_.isNull()) {
        logIcon_ = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    // The items are collected first and added to the tree in one call.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(records.size()));
    for (const AlertLogRecord& record : records) {
        auto* item = new QTreeWidgetItem(QStringList{record.name, record.when, record.status});
        item->setIcon(0, logIcon_);
        items.append(item);
    }
    lstTree->addTopLevelItems(items);
    ShowCount();
    pbuClear->setEnabled(true);
}

void frmNotify::ShowCount() {
    lblNo->setText(LoadString(kLoggedCount) + QString::number(lstTree->topLevelItemCount()));
}

void frmNotify::UpdateLists() {
    // Each list is paired with the button that moves entries out of it.
    EnableWithEntries(lstAvailable, pbuAdd);
    EnableWithEntries(lstMonitored, pbuRemove);
    EnableWithEntries(lstAvail, pbuAddevents);
    EnableWithEntries(lstNotified, pbuRemoveEvents);
}

void frmNotify::pbuAdd_Click() {
    // After the move, an entry of the source list is selected at the index MoveSelected returns,
    // so the button can be pressed again without reselecting.
    const int last = MoveSelected(lstAvailable, lstMonitored);
    SelectEntry(lstAvailable, last);
    UpdateLists();
}

void frmNotify::pbuRemove_Click() {
    const int last = MoveSelected(lstMonitored, lstAvailable);
    SelectEntry(lstMonitored, last);
    UpdateLists();
}

void frmNotify::pbuAddevents_Click() {
    const int last = MoveSelected(lstAvail, lstNotified);
    SelectEntry(lstAvail, last);
    UpdateLists();
}

void frmNotify::pbuRemoveEvents_Click() {
    const int last = MoveSelected(lstNotified, lstAvail);
    SelectEntry(lstNotified, last);
    UpdateLists();
}

void frmNotify::pbuBrowse_Click() {
    // The chosen name only fills the box; nothing is stored until OK. A cancelled file dialog
    // returns an empty name and leaves the box as it was.
    const QString chosen = QFileDialog::getSaveFileName(this, "Save The Log File As:", txtLogFile->text(),
                                                        "Log files (*.log *.dat);;All files (*)");
    if (!chosen.isEmpty()) {
        txtLogFile->setText(chosen);
    }
}

// The file cleared is the stored one, not a name typed since the dialog opened. A file that stays
// keeps its rows here: they would come back at the next opening.
void frmNotify::pbuClear_Click() {
    QFile file(AlertLogPath(State().options.alertLogFile));
    if (file.exists()) {
        // Any answer other than OK leaves the file and the rows as they are.
        if (ShowMessageEx(kClearLog, kQuestion, "") != kOk) {
            return;
        }
        // A file that could not be removed keeps the button enabled and the rows shown.
        if (!file.remove()) {
            ShowMessageEx(kLogNotRemoved, kWarning, file.fileName());
            return;
        }
        lstTree->clear();
        // The count label goes back to its caption with no number.
        lblNo->setText(LoadString(kLoggedCount));
    }
    // When the file was already gone, the button is only disabled.
    pbuClear->setEnabled(false);
}

// The log file's name matters only while alerts are logged.
void frmNotify::pbuOK_Click() {
    if (chkLogging->isChecked() && !UsableLogFileName(txtLogFile->text())) {
        ShowMessageEx(kBadLogName, kWarning, txtLogFile->text());
        tabNotify->setCurrentIndex(1);
        txtLogFile->setFocus();
        return;
    }
    ConsoleState& state = State();
    QSet<QString> active;
    // Codes are matched by their shown text. With three codes of which only the second is listed
    // as active, the flags become "010".
    for (int row = 0; row < lstNotified->count(); ++row) {
        active.insert(lstNotified->item(row)->text());
    }
    QString flags;
    for (const std::int32_t code : kPrinterStatusCodes) {
        flags += active.contains(StatusCodeText(code)) ? '1' : '0';
    }
    state.options.notifyFlags = flags;
    // Alerts unchecked gives `kNoAlert` whichever radio button is set; otherwise Popup gives
    // `kPopup` and Sound gives `kBeep`.
    state.alertStyle = !chkTraps->isChecked() ? kNoAlert : optPopup->isChecked() ? kPopup : kBeep;
    state.options.alertLogOn = chkLogging->isChecked();
    // The name is stored as typed; with logging off it has not been checked.
    state.options.alertLogFile = txtLogFile->text();
    QSet<QString> monitored;
    for (int row = 0; row < lstMonitored->count(); ++row) {
        // Both sides are upper-cased and the stored address is trimmed, so case and surrounding
        // spaces do not stop a match. A server missing from the monitored list has its notify flag
        // turned off.
        monitored.insert(lstMonitored->item(row)->data(kMacRole).toString().toUpper());
    }
    for (PrintServerEntry& entry : state.servers) {
        entry.notify = monitored.contains(entry.mac.trimmed().toUpper());
    }
    // The settings live in State() only; this dialog writes nothing to disk.
    accept();
}

}  // namespace console

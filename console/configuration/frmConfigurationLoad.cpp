// Reading the print server's settings into the rows and the pages when the dialog loads.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "console/cardcalls/CardCalls.h"
#include "console/configuration/AddressBoxes.h"
#include "console/configuration/ConfigurationLibraries.h"
#include "console/configuration/ConfigurationSnmp.h"
#include "console/configuration/DialogBehaviours.h"
#include "console/configuration/frmConfiguration.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/EngineVersion.h"
#include "console/core/FormHelpers.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

// Group numbers for exchanges_.GetGroup. The general group fills the rows from kRowAppleTalk to
// kRowGateway, and the NetWare group fills those from kRowTcpIp to kRowFrameLast.
constexpr int kGeneralGroup = 21;
constexpr int kNetWareGroup = 25;
// String ids of the IP assignment methods. They are loaded in order into cmbIPAssignment, so a
// combo index plus one is the method number kept in kRowAssignment.
constexpr int kFirstMethodText = 5600;
constexpr int kDhcpText = 5603;
constexpr int kSetPasswordText = 5015;
constexpr int kModifyPasswordText = 5099;
constexpr int kNoIpxParameters = 32111;
constexpr int kNoClientLibrary = 12021;
constexpr int kAppleTalkComingUp = 12033;
constexpr int kWrongAppleTalkCode = 12034;
// Port status values read at kAppleTalkPortStatus. Only kAppleTalkUp lets the AppleTalk rows be
// read; kAppleTalkStarting gets its own warning, and every other status gets kWrongAppleTalkCode.
constexpr int kAppleTalkStarting = 7;
constexpr int kAppleTalkUp = 5;
// First buffer size for the zone list. When the helper answers kHelperBufferTooSmall, ReadZones
// retries with the size the helper wrote back.
constexpr std::uint32_t kZoneRoom = 3000;
const char* const kAppleTalkPortStatus = "1.3.6.1.2.1.13.3.1.1.7.1";

// For these engine kinds the NetWare group is not read, and the list of assignment methods stops
// before kDhcpText.
bool IsSmallKind(int kind) {
    return kind == 5 || kind == 6;
}

// Copies the values into the rows from `first` on, as many as came.
void PutValues(SettingsTable& rows, int first, int last, const std::vector<QString>& values) {
    // Stops at whichever comes first, `last` or the end of `values`. With first 3, last 6 and two
    // values, only rows 3 and 4 change; rows 5 and 6 keep what they held.
    for (int row = first; row <= last && static_cast<std::size_t>(row - first) < values.size(); ++row) {
        rows[row].value = values[static_cast<std::size_t>(row - first)];
    }
}

// "length,name," records.
QStringList ZoneNames(const QString& list) {
    // Each record is a decimal length, a comma, that many characters and one separator.
    // "3,Abc,5,Hello," gives "Abc", then pos = 1+1+3+1 = 6, then "Hello". A missing comma, a
    // non-number, a negative length or a name running past the end stops the parse, keeping the
    // names found so far.
    QStringList names;
    qsizetype pos = 0;
    while (pos < list.size()) {
        const qsizetype comma = list.indexOf(',', pos);
        bool number = false;
        const int length = comma < 0 ? 0 : list.mid(pos, comma - pos).toInt(&number);
        if (!number || length < 0 || comma + 1 + length > list.size()) {
            break;
        }
        names << list.mid(comma + 1, length);
        pos = comma + 1 + length + 1;
    }
    return names;
}

// A call for a worker (see CardExchanges).
std::int32_t ReadZones(const QByteArray& adapter, QString& list) {
    // The extra byte stays zero past the reported size. The call is retried only once, so a second
    // too-small answer is returned as it is. On failure `list` is left untouched; on success at
    // most the buffer's length is taken.
    std::uint32_t size = kZoneRoom;
    QByteArray buffer(static_cast<qsizetype>(size) + 1, '\0');
    std::int32_t result = configlib::HelperGetAppleTalkZones(adapter.constData(), buffer.data(), &size);
    if (result == kHelperBufferTooSmall) {
        buffer = QByteArray(static_cast<qsizetype>(size) + 1, '\0');
        result = configlib::HelperGetAppleTalkZones(adapter.constData(), buffer.data(), &size);
    }
    if (result == 0) {
        list = QString::fromLatin1(buffer.constData(), std::min<qsizetype>(size, buffer.size()));
    }
    return result;
}

}  // namespace

bool frmConfiguration::Form_Load() {
    for (int page : {kFirmware, kIpp, kFactory}) {
        tabProtocols->setTabEnabled(page, false);
    }
    // Set before any widget is filled. It is cleared only on the paths that finish loading, so a
    // false return leaves it set.
    filling_ = true;
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return false;
    }
    adapter_ = row->mac;
    txtMACAddress->setText(adapter_);
    // A new server without an address is shown from its list entry without asking the card, and
    // true is returned whatever readSuccess_ holds.
    if (const PrintServerEntry* entry = FindServer(adapter_);
        entry != nullptr && IsNewWithoutAddress(*entry)) {
        LoadNewServer(*entry);
        return true;
    }
    // The reads end at a cancelled wait, or at the first read the print server does not answer.
    const CardAction action;
    // Cleared before the result is checked, so loading ends on both paths.
    exchanges_.SetLoading(true);
    const bool read = ReadPages();
    exchanges_.SetLoading(false);
    if (!read) {
        return false;
    }
    EnableTcpIpPage();
    tabProtocols->setCurrentIndex(kGeneral);
    filling_ = false;
    adjustSize();
    CenterForm(this);
    // Single reads that failed set readSuccess_ false through ReadFailed without ending ReadPages.
    // The form then loads but closes itself in showEvent.
    return readSuccess_;
}

// Every page read from the card, in the order the pages depend on each other; false once the reads
// ended (the person cancelled, or the card gave no answer).
bool frmConfiguration::ReadPages() {
    // Checked between the steps, so nothing more is asked once a wait is cancelled or the card
    // stops answering.
    const auto ended = [this] { return exchanges_.Ended(); };
    // When the version check gives no kind, kind_ is 0, which is not a small kind, so NetWare is
    // read and all four methods are offered.
    kind_ = CheckEngineVersion([this](const QString& oid, QString& value) {
                return exchanges_.Get(adapter_, oid, value);
            }).value_or(0);
    // The SMB tab is enabled only when its read succeeded, whether SMB is on or off.
    smbAvailable_ = !ended() && LoadSmbSettings();
    tabProtocols->setTabEnabled(kSmb, smbAvailable_);
    if (!ended() && !IsSmallKind(kind_)) {
        LoadNetWareSettings();
    }
    // Small kinds get ids 5600 to 5602, and other kinds get 5600 to 5603.
    for (int id = kFirstMethodText; id <= (IsSmallKind(kind_) ? kDhcpText - 1 : kDhcpText); ++id) {
        cmbIPAssignment->addItem(LoadString(id));
    }
    if (ended()) {
        return false;
    }
    LoadGeneralAndTcpIp();
    if (ended()) {
        return false;
    }
    LoadSnmpPage();
    // The AppleTalk row was filled by the general group read in LoadGeneralAndTcpIp, which must
    // run first.
    const bool appleTalk = rows_[kRowAppleTalk].value == "5";
    chkApple->setChecked(appleTalk);
    EnableAppleTalkPage(appleTalk);
    if (appleTalk && !ended()) {
        LoadAppleTalkPage();
    }
    if (ended()) {
        return false;
    }
    // kNoClientLibrary comes back only when the NetWare helper library is missing. The page then
    // stays disabled even when the card has NetWare on.
    netWareClient_ = LoadNetWarePage() != kNoClientLibrary;
    const bool netWare = rows_[kRowNetWare].value == "1";
    chkNetware->setChecked(netWare);
    EnableNetWarePage(netWare && netWareClient_);
    if (ended()) {
        return false;
    }
    // IPP failures raise no message and leave readSuccess_ as it is.
    LoadIppSettings();
    return !ended();
}

// A dialog whose reads failed closes as soon as it shows.
void frmConfiguration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!readSuccess_) {
        // The zero-delay timer runs reject from the event loop after the show event has finished,
        // not inside it.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

// A new card without an address cannot be asked anything yet: the dialog offers its name and first
// address, which OK gives it by broadcast before it writes the rest to it there.
void frmConfiguration::LoadNewServer(const PrintServerEntry& entry) {
    for (int page : {kNetWare, kAppleTalk, kSnmp, kSmb}) {
        tabProtocols->setTabEnabled(page, false);
    }
    // All four methods are listed, but the combo is then fixed on the first one.
    for (int id = kFirstMethodText; id <= kDhcpText; ++id) {
        cmbIPAssignment->addItem(LoadString(id));
    }
    rows_[kRowIpAddress].value = entry.ip;
    rows_[kRowName].value = entry.name;
    rows_[kRowDescription].value = entry.description;
    // Subnet and gateway are not taken from the entry; they show whatever their rows already hold.
    ShowAddress(txtIPAddress, kRowIpAddress);
    ShowAddress(txtSubnet, kRowSubnet);
    ShowAddress(txtGateway, kRowGateway);
    txtPrintServerName->setText(entry.name);
    txtDescription->setText(entry.description);
    chkPasswordEnable->setEnabled(false);
    chkTCP->setChecked(true);
    cmbIPAssignment->setCurrentIndex(0);
    EnableTcpIpPage();
    chkTCP->setEnabled(false);
    cmbIPAssignment->setEnabled(false);
    tabProtocols->setCurrentIndex(kGeneral);
    filling_ = false;
    adjustSize();
    CenterForm(this);
}

void frmConfiguration::ReadFailed(std::int32_t result) {
    // Unlike TellReadFailure alone, this also marks the load as failed, so the dialog closes once
    // shown.
    TellReadFailure(result);
    readSuccess_ = false;
}

// Once the reads have ended, their failures have been said (or the person cancelled).
void frmConfiguration::TellReadFailure(std::int32_t result) {
    if (!exchanges_.Ended()) {
        ShowResult(result, kWarning);
    }
}

void frmConfiguration::ShowAddress(AddressBoxes* boxes, int row) {
    boxes->SetText(rows_[row].value);
    // Keeps the text as the boxes display it after SetText, indexed by row, which can differ from
    // the row's raw value.
    loadedAddress_[static_cast<std::size_t>(row)] = boxes->Text();
}

void frmConfiguration::LoadGeneralAndTcpIp() {
    std::vector<QString> values;
    // A failed group read returns before any row is changed.
    std::int32_t result = exchanges_.GetGroup(adapter_, kGeneralGroup, values);
    if (result != 0) {
        ReadFailed(result);
        return;
    }
    PutValues(rows_, kRowAppleTalk, kRowGateway, values);
    // Name and description are asked one at a time; a failed name read leaves the description
    // unread.
    for (int row : {kRowName, kRowDescription}) {
        std::vector<QString> text;
        result = exchanges_.GetValues(adapter_, {rows_[row].oid}, text);
        if (result != 0) {
            ReadFailed(result);
            return;
        }
        // An empty answer clears the row.
        rows_[row].value = text.empty() ? QString() : text.front();
    }
    const bool protection = rows_[kRowProtection].value == "1";
    chkPasswordEnable->setChecked(protection);
    pbuPassword->setEnabled(protection);
    pbuPassword->setText(LoadString(protection ? kModifyPasswordText : kSetPasswordText));
    ShowAddress(txtIPAddress, kRowIpAddress);
    ShowAddress(txtSubnet, kRowSubnet);
    ShowAddress(txtGateway, kRowGateway);
    // A method outside the list shows no choice.
    const int method = rows_[kRowAssignment].value.toInt() - 1;
    cmbIPAssignment->setCurrentIndex(method >= 0 && method < cmbIPAssignment->count() ? method : -1);
    txtPrintServerName->setText(rows_[kRowName].value);
    txtDescription->setText(rows_[kRowDescription].value);
}

void frmConfiguration::LoadNetWareSettings() {
    std::vector<QString> values;
    // A failed NetWare group read warns only while the reads go on, and it leaves readSuccess_
    // unchanged.
    if (exchanges_.GetGroup(adapter_, kNetWareGroup, values) != 0) {
        if (!exchanges_.Ended()) {
            ShowPlainMessage(LoadString(kNoIpxParameters), State().productTitle);
        }
        return;
    }
    PutValues(rows_, kRowTcpIp, kRowFrameLast, values);
    loadedAuto_ = rows_[kRowFrameAuto].value;
    chkTCP->setChecked(rows_[kRowTcpIp].value == "1");
    // Frame type box i follows row kRowFrameAuto + i and is checked when the row holds "2".
    for (std::size_t type = 0; type < frameTypes.size(); ++type) {
        frameTypes[type]->setChecked(rows_[kRowFrameAuto + static_cast<int>(type)].value == "2");
    }
}

void frmConfiguration::LoadAppleTalkPage() {
    std::vector<QString> values;
    std::int32_t result = exchanges_.GetValues(adapter_, {kAppleTalkPortStatus}, values);
    // A failed status read warns but does not mark the load as failed.
    if (result != 0) {
        TellReadFailure(result);
        return;
    }
    // An empty answer counts as status 0, which gets the wrong-code warning.
    const int status = values.empty() ? 0 : values.front().toInt();
    if (status != kAppleTalkUp) {
        ShowMessage(status == kAppleTalkStarting ? kAppleTalkComingUp : kWrongAppleTalkCode, kWarning);
        return;
    }
    result = exchanges_.GetValues(adapter_, rows_.Oids(kRowAppleError, kRowApplePrinter), values);
    if (result != 0) {
        ReadFailed(result);
        return;
    }
    PutValues(rows_, kRowAppleError, kRowApplePrinter, values);
    txtLastError->setText(rows_[kRowAppleError].value);
    txtARTimer->setValue(rows_[kRowRouterTimer].value.toInt());
    txtPrinterName->setText(rows_[kRowApplePrinter].value);
    txtPAPwait->setValue(rows_[kRowPapWait].value.toInt());
    // The worker gets its own Latin-1 copy of the adapter name and a shared pointer for the list,
    // so it touches no member of the dialog.
    auto zones = std::make_shared<QString>();
    result = exchanges_.Run(adapter_,
                            [adapter = adapter_.toLatin1(), zones] { return ReadZones(adapter, *zones); });
    // A failed zone read that did not end the reads still fills the combo, with the empty list
    // plus the card's zone.
    if (result != 0) {
        TellReadFailure(result);
        if (exchanges_.Ended()) {
            return;
        }
    }
    cmbZone->addItems(ZoneNames(*zones));
    // Adding the card's zone when it is absent ensures the findText below finds a row to choose.
    if (cmbZone->findText(rows_[kRowZone].value) < 0) {
        cmbZone->addItem(rows_[kRowZone].value);
    }
    cmbZone->setCurrentIndex(cmbZone->findText(rows_[kRowZone].value));
}

// The card's IPP values, read into their rows and the boxes of the IPP page, which is never offered.
void frmConfiguration::LoadIppSettings() {
    // One request per row range. The first failure stops everything, leaving the earlier ranges
    // stored and no box filled.
    const std::pair<int, int> reads[] = {{41, 41}, {42, 45}, {46, 47}, {48, 51}};
    for (const auto& [first, last] : reads) {
        std::vector<QString> values;
        if (exchanges_.GetValues(adapter_, rows_.Oids(first, last), values) != 0) {
            return;
        }
        PutValues(rows_, first, last, values);
    }
    for (int row = kRowIppFirst; row <= kRowIppLast; ++row) {
        // ippBoxes is indexed by row, and rows without a box are skipped.
        if (QLineEdit* box = ippBoxes[static_cast<std::size_t>(row)]; box != nullptr) {
            box->setText(rows_[row].value);
        }
    }
    // Rows 44 and 45 come from the 42 to 45 read.
    txtOpTimeout->setValue(rows_[44].value.toInt());
    txtHistory->setValue(rows_[45].value.toInt());
}

bool frmConfiguration::LoadSmbSettings() {
    std::vector<QString> values;
    if (exchanges_.GetValues(adapter_, rows_.Oids(kRowSmb, kRowWorkgroup), values) != 0) {
        return false;
    }
    PutValues(rows_, kRowSmb, kRowWorkgroup, values);
    const QString on = rows_[kRowSmb].value;
    // A value other than "1" or "2" leaves the checkbox and the workgroup box's enabled state as
    // they were, but the workgroup text is still shown.
    if (on == "1" || on == "2") {
        chkSMB->setChecked(on == "1");
        txtWorkGroupName->setEnabled(on == "1");
    }
    txtWorkGroupName->setText(rows_[kRowWorkgroup].value);
    return true;
}

}  // namespace console

/*
 * A dialog for finding a print server by IP address, IPX address, DNS name or MAC address. The
 * combo box picks which panel of boxes is shown. On OK the address is built from that panel and
 * sent, with its kind, to the library's validate call, which runs through CallCard under a busy
 * cursor. On success the server table is reloaded, the stored entry is found, its status is read,
 * and the category and printer rows are saved and rebuilt. `located_` keeps the hardware address
 * that was found.
 */
#include "console/core/dialogs/frmLocate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FormHelpers.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/Libraries.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/OctetBoxes.h"
#include "console/core/PrintServerTable.h"
#include "console/core/StatusPolling.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/DialogKit.h"

namespace console {

namespace {

// String ids for localizing the form start here; `kFirstKind` plus a combo index gives the caption
// of that kind.
constexpr int kBaseId = 900;
constexpr int kFirstKind = 920;
constexpr int kNotContacted = 940;
constexpr int kEnterValue = 941;
// The library's result for a print server that answered nothing, shown with the plain message
// `kNotContacted`.
constexpr int kNotReached = 1;
constexpr int kPerhapsAdded = 33005;
constexpr int kAddedUnread = 33006;
// Indexed by the combo index in pbuOK_Click, so its order must follow the order of the combo items
// and the panels.
constexpr int kKinds[] = {kIpAddress, kIpxAddress, kDnsName, kMacAddress};
constexpr std::uint32_t kDottedRoom = 16;

// A `maxLength` of zero or less keeps Qt's default length, and a null `allowed` adds no filter;
// the filter is parented to the box, so it goes when the box goes.
QLineEdit* NewBox(const char* name, int maxLength, const char* allowed) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    if (maxLength > 0) {
        box->setMaxLength(maxLength);
    }
    if (allowed != nullptr) {
        box->setValidator(new CharacterFilter(allowed, box));
    }
    return box;
}

// One panel: its label above its boxes.
QWidget* Panel(const char* name, QLabel* label, QLayout* boxes) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addLayout(boxes);
    // The stretch keeps the label and boxes at the top, whatever the panel's height.
    layout->addStretch(1);
    return panel;
}

// "010" is 10, "000" is 0: a leading zero is dropped as the address is read.
QString WithoutLeadingZeros(const QString& octet) {
    QString text = octet;
    // The size check keeps a lone digit, so "000" becomes "00" and then stops at "0"; an empty
    // text stays empty.
    while (text.size() > 1 && text.startsWith('0')) {
        text.remove(0, 1);
    }
    return text;
}

// The entry the store now holds for the address, by its kind: its hardware address, "" when none.
QString FoundAdapter(const QString& address, int kind, const QString& resolvedIp) {
    for (const PrintServerEntry& entry : State().servers) {
        // IPX is matched without regard to case and MAC through SameMac. IP and DNS kinds are both
        // matched against the address the library resolved, so a DNS name is found by its resolved
        // IP. The first matching entry wins.
        const bool found = kind == kIpxAddress   ? entry.ipx.compare(address, Qt::CaseInsensitive) == 0
                           : kind == kMacAddress ? SameMac(entry.mac, address)
                                                 : entry.ip == resolvedIp;
        if (found) {
            return entry.mac;
        }
    }
    return {};
}

}  // namespace

frmLocate::frmLocate(QWidget* parent)
    : QDialog(parent),
      cmbProtocol(new QComboBox),
      panels_(new QStackedWidget),
      txtIPAddress(new OctetBoxes),
      txtIPX1(NewBox("txtIPX1", 8, kHexDigits)),
      txtIPX2(NewBox("txtIPX2", 12, kHexDigits)),
      txtDNSName(NewBox("txtDNSName", 0, nullptr)),
      txtMACAddress(NewBox("txtMACAddress", 12, kHexDigits)),
      pbuOK(new QPushButton("&OK")),
      pbuCancel(new QPushButton("&Cancel")) {
    setObjectName("frmLocate");
    cmbProtocol->setObjectName("cmbProtocol");
    pbuOK->setObjectName("pbuOK");
    pbuCancel->setObjectName("pbuCancel");
    pbuOK->setDefault(true);
    auto* macLabel = new QLabel("Enter MAC Address:");
    auto* ipLabel = new QLabel("Enter IP Address:");
    auto* ipxLabel = new QLabel("Enter IPX Address:");
    auto* dnsLabel = new QLabel("Enter DNS Name:");
    auto* usingLabel = new QLabel("Locate Print Server Using:");
    txtIPAddress->setObjectName("txtIPAddress");
    auto* octets = new QHBoxLayout;
    octets->addWidget(txtIPAddress);
    auto* ipx = new QHBoxLayout;
    ipx->addWidget(txtIPX1, 2);
    ipx->addWidget(new QLabel(":"));
    ipx->addWidget(txtIPX2, 3);
    auto* dns = new QHBoxLayout;
    dns->addWidget(txtDNSName);
    auto* mac = new QHBoxLayout;
    mac->addWidget(txtMACAddress);
    // Panels are added in the same order as the combo items, so a combo index is also a stack
    // index.
    panels_->addWidget(Panel("pnlIP", ipLabel, octets));
    panels_->addWidget(Panel("pnlIPX", ipxLabel, ipx));
    panels_->addWidget(Panel("pnlDNS", dnsLabel, dns));
    panels_->addWidget(Panel("pnlMAC", macLabel, mac));
    auto* top = new QFormLayout;
    top->addRow(usingLabel, cmbProtocol);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panels_);
    layout->addLayout(ButtonRow({pbuOK, pbuCancel}));
    LocalizeForm(
        this, kBaseId,
        CaptionOrder() << pbuOK << pbuCancel << macLabel << ipLabel << ipxLabel << dnsLabel << usingLabel);
    // One item per kind, from `kIpIndex` to `kMacIndex`, with each caption taken from the string
    // table at `kFirstKind + kind`.
    for (int kind = kIpIndex; kind <= kMacIndex; ++kind) {
        cmbProtocol->addItem(LoadString(kFirstKind + kind));
    }
    // The index is set before the signal is connected, so building the dialog never calls
    // cmbProtocol_Click.
    cmbProtocol->setCurrentIndex(kIpIndex);
    connect(cmbProtocol, &QComboBox::currentIndexChanged, this, &frmLocate::cmbProtocol_Click);
    connect(pbuOK, &QPushButton::clicked, this, &frmLocate::pbuOK_Click);
    connect(pbuCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(400);
    CenterForm(this);
}

void frmLocate::cmbProtocol_Click() {
    const int index = cmbProtocol->currentIndex();
    // A cleared combo reports -1; the guard leaves the shown panel as it is.
    if (index >= kIpIndex && index <= kMacIndex) {
        panels_->setCurrentIndex(index);
    }
}

QLineEdit* frmLocate::Octet(int i) const {
    return txtIPAddress->Box(i);
}

bool frmLocate::IpAddress(QString& address) {
    QStringList octets;
    for (QLineEdit* box : txtIPAddress->Boxes()) {
        // The box is rewritten before the range check, so "010" is both shown and sent as "10". On
        // the first box out of range, that box gets the focus and `address` is left untouched.
        box->setText(WithoutLeadingZeros(box->text()));
        if (!ValidateRange(box, 0, 255)) {
            box->setFocus();
            return false;
        }
        octets << box->text();
    }
    // Four octets joined by dots, so a successful read is never empty.
    address = octets.join('.');
    return true;
}

void frmLocate::pbuOK_Click() {
    const int index = cmbProtocol->currentIndex();
    QString address;
    switch (index) {
        case kIpIndex:
            if (!IpAddress(address)) {
                return;
            }
            break;
        case kIpxIndex:
            // Both parts are padded with leading zeros: "1A" and "5" become "0000001A" +
            // "000000000005", 20 hex digits. Two empty boxes give twenty zeros, which pass the
            // empty check below.
            address = txtIPX1->text().rightJustified(8, '0') + txtIPX2->text().rightJustified(12, '0');
            break;
        case kDnsIndex:
            // A name of spaces only trims to empty and is caught by the check below.
            address = txtDNSName->text().trimmed();
            break;
        case kMacIndex:
            // An empty box stays empty so the check below catches it; "1234" is padded to
            // "000000001234".
            address =
                txtMACAddress->text().isEmpty() ? QString() : txtMACAddress->text().rightJustified(12, '0');
            break;
        default:
            return;
    }
    if (address.isEmpty()) {
        ShowPlainMessage(LoadString(kEnterValue), State().productTitle);
        return;
    }
    // The combo index is turned into the kind code the library and FoundAdapter expect.
    Validate(address, kKinds[index]);
}

// The library's own reason is shown where it has one; a print server not reached is said plainly.
void frmLocate::Validate(const QString& address, int kind) {
    const CardAction action;
    // The buffer is shared with the call's lambda, and the name is captured as its own byte copy.
    // Both stay alive while a call cancelled from the wait box still runs on its worker.
    const auto resolved = std::make_shared<std::array<char, kDottedRoom>>();
    std::int32_t result = 0;
    {
        // The busy cursor ends with this scope, before any message is shown.
        BusyCursor hourglass;
        result = CallCard(address, [name = address.toLatin1(), kind, resolved] {
            return halbrin::HelperValidateAdapterResolved(name.constData(), kind, resolved->data(),
                                                          static_cast<std::int32_t>(resolved->size()));
        });
    }
    if (result == kCardCallCancelled) {
        // If the cancelled call had already begun, the server may have been added anyway, so the
        // person is warned with the address; a call that never began says nothing.
        if (CancelledCallBegan()) {
            ShowTextMessage(LoadString(kPerhapsAdded) + address + '.', kWarning);
        }
        return;
    }
    if (result == kNotReached) {
        ShowPlainMessage(LoadString(kNotContacted), State().productTitle);
        return;
    }
    if (result != 0) {
        ShowResult(result, kWarning);
        return;
    }
    // The table is reloaded before the search, so FoundAdapter sees the entry the library has just
    // stored.
    LoadPrintServerTable();
    MatchInstalledPrinters();
    // The library leaves the resolved address as text in the buffer; it is read up to its null.
    located_ = FoundAdapter(address, kind, QString::fromLatin1(resolved->data()));
    // The entry is stored by now: a Cancel of the status read says so.
    bool statusRead = true;
    // With no stored entry found, no status is read and `statusRead` stays true, so no warning
    // follows.
    if (!located_.isEmpty()) {
        BusyCursor hourglass;
        statusRead = PollOnePrinterStatus(located_, kMacAddress);
    }
    if (!statusRead) {
        const PrintServerEntry* entry = FindServer(located_);
        // The warning names the server by its stored name, or by its hardware address when no
        // entry is found.
        ShowTextMessage(LoadString(kAddedUnread) + (entry != nullptr ? entry->name : located_) + '.',
                        kWarning);
    }
    // The category is saved, the rows are rebuilt and the dialog is accepted even when the status
    // read was cancelled.
    SaveCategory();
    BuildPrinterRows();
    accept();
}

}  // namespace console

/*
 * A modal dialog asks for the card's password and checks it against the card of the printer row
 * now chosen. An accepted password sets the answer to "1" and closes the dialog. A refused one
 * shows a warning; after a refusal, or a check that went unread or was cancelled, the dialog stays
 * up with the text selected for retyping. PassPasswordGate first asks the card whether a password
 * is on and shows the dialog only in that case.
 */
#include "console/configuration/frmGetPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "console/cardcalls/CardCalls.h"
#include "console/configuration/DevicePassword.h"
#include "console/configuration/DialogBehaviours.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"

namespace console {

namespace {

constexpr int kBaseId = 5720;
constexpr int kInvalidPassword = 12011;

}  // namespace

frmGetPassword::frmGetPassword(QWidget* parent) : QDialog(parent) {
    const MaskedForm form = LayOutMaskedForm(this, {"Enter the Password:"});
    lblPassword = form.rows[0].first;
    txtPassword = form.rows[0].second;
    pbuOK = form.ok;
    pbuCancel = form.cancel;
    connect(pbuOK, &QPushButton::clicked, this, &frmGetPassword::pbuOK_Click);
    connect(pbuCancel, &QPushButton::clicked, this, &frmGetPassword::pbuCancel_Click);
    LocalizeForm(this, kBaseId, CaptionOrder() << pbuCancel << pbuOK << lblPassword);
    adjustSize();
    CenterForm(this);
}

void frmGetPassword::pbuOK_Click() {
    const CardAction action;
    const PrinterRow* row = CurrentPrinter();
    // With no printer row chosen, an empty MAC is checked.
    switch (CheckDevicePassword(row != nullptr ? row->mac : QString(), txtPassword->text())) {
        case PasswordCheck::kAccepted:
            answer_ = "1";
            accept();
            return;
        case PasswordCheck::kRefused:
            ShowMessageEx(kInvalidPassword, kWarning, "");
            break;
        case PasswordCheck::kUnread:
        case PasswordCheck::kCancelled:
            break;
    }
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmGetPassword::pbuCancel_Click() {
    answer_ = "0";
    reject();
}

bool ShowPasswordGate(QWidget* parent) {
    frmGetPassword gate(parent);
    gate.exec();
    // Only the answer "1", which is set by an accepted password, opens the gate.
    return gate.txtOK() == "1";
}

bool PassPasswordGate(QWidget* parent) {
    // A cancelled read leaves the protection unknown: the gate stays shut, silently.
    const CardAction action;
    switch (IsPasswordEnabled()) {
        case kPasswordOff:
            return true;
        case kPasswordOn:
            return ShowPasswordGate(parent);
        case kPasswordUnknown:
            break;
    }
    return false;
}

}  // namespace console

/*
 * A dialog sets the card's password and turns protection on. OK stays off until both boxes hold
 * text. Pressing it writes the new password through SetNewDevicePassword and then sets the
 * protection object. Success relabels the caller's password button and closes the dialog; a
 * failure or a cancelled wait leaves the dialog open.
 */
#include "console/configuration/frmPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "console/cardcalls/CardCalls.h"
#include "console/configuration/ConfigurationSnmp.h"
#include "console/configuration/DevicePassword.h"
#include "console/configuration/DialogBehaviours.h"
#include "console/core/CancelledWrites.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kBaseId = 5700;
constexpr int kModifyPasswordText = 5099;
constexpr int kPasswordText = 33130;
constexpr int kProtectionText = 33131;
const char* const kProtectionOid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.1.0";

}  // namespace

frmPassword::frmPassword(QString adapter, QPushButton* passwordButton, QWidget* parent)
    : QDialog(parent), adapter_(std::move(adapter)), passwordButton_(passwordButton) {
    const MaskedForm form = LayOutMaskedForm(this, {"Enter Password:", "Confirm Password:"});
    txtPassword1 = form.rows[0].second;
    txtPassword2 = form.rows[1].second;
    pbuOK = form.ok;
    pbuCancel = form.cancel;
    pbuOK->setEnabled(false);
    // This runs on every change in either box, so clearing one of them turns OK off again.
    const auto bothFilled = [this] {
        pbuOK->setEnabled(!txtPassword1->text().isEmpty() && !txtPassword2->text().isEmpty());
    };
    connect(txtPassword1, &QLineEdit::textChanged, this, bothFilled);
    connect(txtPassword2, &QLineEdit::textChanged, this, bothFilled);
    connect(pbuOK, &QPushButton::clicked, this, &frmPassword::pbuOK_Click);
    connect(pbuCancel, &QPushButton::clicked, this, &QDialog::reject);
    LocalizeForm(this, kBaseId,
                 CaptionOrder() << pbuOK << pbuCancel << form.rows[0].first << form.rows[1].first);
    adjustSize();
    CenterForm(this);
}

void frmPassword::pbuOK_Click() {
    const CardAction action;
    if (!SetNewDevicePassword(adapter_, txtPassword1, txtPassword2)) {
        return;
    }
    const std::int32_t result = SetValues(adapter_, {kProtectionOid}, "1,1");
    // A cancelled wait is reported with the password among the writes made and the protection as
    // the one that may have been made.
    if (result == kCardCallCancelled) {
        TellCancelledWrites({LoadString(kPasswordText)}, LoadString(kProtectionText));
        return;
    }
    if (result != 0) {
        ShowResult(result, kWarning);
        return;
    }
    // The button pointer passed to the constructor is used here, so that button must still exist
    // when OK succeeds.
    passwordButton_->setText(LoadString(kModifyPasswordText));
    accept();
}

}  // namespace console

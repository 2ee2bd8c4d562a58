/*
 * Checks a typed password against the card's password objects and sets a new password 1; each read
 * or write goes through the card calls, so a cancelled wait comes back as kCardCallCancelled.
 * ReadPassword stores what it reads as the console's current password, so after a check that state
 * holds the last password object read (empty after a failure), or stays cleared when the first
 * read was cancelled.
 */
#include "console/configuration/DevicePassword.h"

#include <QLineEdit>

#include <optional>

#include "console/cardcalls/CardCalls.h"
#include "console/core/CancelledWrites.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kPassword = 1;
constexpr int kRecoveryPassword = 2;
constexpr int kBlankPassword = 12022;
constexpr int kMismatch = 12010;
constexpr int kCannotSet = 12020;
constexpr int kPasswordText = 33130;

// One password object of the card, kept as the current password; a failure is shown and reads as
// empty. None when the person cancelled the wait.
std::optional<QString> ReadPassword(const QString& adapter, int kind) {
    QString password;
    const std::int32_t result = ReadPasswordObject(adapter, kind, password);
    // A cancel returns before the state is touched, so the value already there stands.
    if (result == kCardCallCancelled) {
        return std::nullopt;
    }
    if (result != 0) {
        ShowResult(result, kWarning);
        password.clear();
    }
    // A failed read stores an empty string here too.
    State().currentPassword = password;
    return password;
}

}  // namespace

PasswordCheck CheckDevicePassword(const QString& adapter, const QString& typed) {
    // Cleared first, so a password from another card never survives a check that ends early.
    State().currentPassword.clear();
    const std::optional<QString> password = ReadPassword(adapter, kPassword);
    if (!password) {
        return PasswordCheck::kCancelled;
    }
    // An empty password 1, whether read so or failed, matches nothing, and the recovery password
    // is not tried then.
    if (password->isEmpty()) {
        return PasswordCheck::kUnread;
    }
    if (typed == *password) {
        return PasswordCheck::kAccepted;
    }
    // Read only after password 1 did not match exactly; a successful read replaces the current
    // password with the recovery value.
    const std::optional<QString> recovery = ReadPassword(adapter, kRecoveryPassword);
    if (!recovery) {
        return PasswordCheck::kCancelled;
    }
    // An empty recovery password never matches, so an empty typed text cannot pass here.
    return !recovery->isEmpty() && typed.compare(*recovery, Qt::CaseInsensitive) == 0
               ? PasswordCheck::kAccepted
               : PasswordCheck::kRefused;
}

bool SetNewDevicePassword(const QString& adapter, QLineEdit* first, QLineEdit* second) {
    const QString password = first->text();
    if (password.isEmpty()) {
        ShowMessage(kBlankPassword, kWarning);
        first->setFocus();
        return false;
    }
    if (password != second->text()) {
        ShowMessageEx(kMismatch, kWarning, "");
        second->setFocus();
        second->selectAll();
        return false;
    }
    // Both checks come before any write, so a blank or mismatched entry never reaches the card.
    const std::int32_t result = SetPassword(adapter, password, kPassword);
    // The set may already have reached the card, so the message says so, and the current password
    // is left as it was.
    if (result == kCardCallCancelled) {
        TellCancelledWrites({}, LoadString(kPasswordText));
        return false;
    }
    if (result != 0) {
        ShowMessage(kCannotSet, kWarning);
        return false;
    }
    State().currentPassword = password;
    return true;
}

}  // namespace console

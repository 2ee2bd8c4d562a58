#include "console/configuration/DevicePassword.h"

#include <QLineEdit>

#include <memory>
#include <optional>

#include "console/core/CardWait.h"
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
constexpr int kWaitingForCard = 33000;

// One password object of the card, read on a worker; a failure is shown. Empty when the person
// cancelled; an empty text when the read failed.
std::optional<QString> ReadPassword(const QString& adapter, int kind) {
    auto password = std::make_shared<QString>();
    const std::optional<std::int32_t> result = WaitForCard<std::int32_t>(
        PasswordWaitingText(),
        [adapter, kind, password] { return ReadPasswordObject(adapter, kind, *password); });
    if (!result) {
        return std::nullopt;
    }
    if (*result != 0) {
        ShowResult(*result, kWarning);
        password->clear();
    }
    State().currentPassword = *password;
    return *password;
}

}  // namespace

QString PasswordWaitingText() {
    return LoadString(kWaitingForCard);
}

PasswordCheck CheckDevicePassword(const QString& adapter, const QString& typed) {
    State().currentPassword.clear();
    const std::optional<QString> password = ReadPassword(adapter, kPassword);
    if (!password) {
        return PasswordCheck::kCancelled;
    }
    if (password->isEmpty()) {
        return PasswordCheck::kUnread;
    }
    if (typed == *password) {
        return PasswordCheck::kAccepted;
    }
    const std::optional<QString> recovery = ReadPassword(adapter, kRecoveryPassword);
    if (!recovery) {
        return PasswordCheck::kCancelled;
    }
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
    const std::optional<std::int32_t> result = WaitForCard<std::int32_t>(
        PasswordWaitingText(), [adapter, password] { return SetPassword(adapter, password, kPassword); });
    if (!result) {
        return false;
    }
    if (*result != 0) {
        ShowMessage(kCannotSet, kWarning);
        return false;
    }
    State().currentPassword = password;
    return true;
}

}  // namespace console

#include "console/properties/DeviceCommands.h"

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/properties/frmPrStatus.h"
#include "console/properties/frmProperties.h"
#include "console/properties/frmStatistics.h"

namespace console {

namespace {

// True when there is a current row whose print server answers; a failure is shown.
bool Reachable() {
    const std::int32_t result = ProbePrinter();
    if (result != 0) {
        ShowResult(result, kWarning);
        return false;
    }
    return CurrentPrinter() != nullptr;
}

}  // namespace

// Each command is one action: a Cancel in one of its waits ends it, and it opens no dialog.
void FrontPanelCommand(QWidget* parent, const PasswordGate& gate) {
    const CardAction action;
    if (!Reachable()) {
        return;
    }
    const PasswordState password = IsPasswordEnabled();
    if (password == kPasswordUnknown || (password == kPasswordOn && !gate())) {
        return;
    }
    frmProperties dialog(parent);
    dialog.Form_Load();
    if (!CardActionCancelled() && dialog.Form_Activate()) {
        dialog.exec();
    }
}

void PrinterStatusCommand(QWidget* parent) {
    const CardAction action;
    if (!Reachable()) {
        return;
    }
    frmPrStatus dialog(parent);
    if (dialog.Form_Load()) {
        dialog.exec();
    }
}

void ProtocolStatisticsCommand(QWidget* parent) {
    const CardAction action;
    if (!Reachable()) {
        return;
    }
    frmStatistics dialog(parent);
    dialog.Form_Load();
    if (!CardActionCancelled()) {
        dialog.exec();
    }
}

}  // namespace console

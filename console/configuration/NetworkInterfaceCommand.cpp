#include "console/configuration/NetworkInterfaceCommand.h"

#include "console/configuration/frmConfiguration.h"
#include "console/configuration/frmGetPassword.h"
#include "console/core/ConsoleState.h"
#include "console/core/PrintServerTable.h"

namespace console {

namespace {

// A card reached over IP alone that holds no address answers nothing but broadcasts, whatever its
// name and whoever marked it new, so it has no protection switch to ask yet: it opens straight into
// its first-address form, whose OK asks for the password once the card answers at its address.
bool HasNoProtectionToAsk() {
    const PrinterRow* row = CurrentPrinter();
    const PrintServerEntry* entry = row != nullptr ? FindServer(row->mac) : nullptr;
    return entry != nullptr && IsNewWithoutAddress(*entry);
}

}  // namespace

bool RunNetworkInterface(QWidget* parent) {
    if (!HasNoProtectionToAsk() && !PassPasswordGate(parent)) {
        return false;
    }
    frmConfiguration dialog(parent);
    return dialog.Form_Load() && dialog.exec() == QDialog::Accepted;
}

}  // namespace console

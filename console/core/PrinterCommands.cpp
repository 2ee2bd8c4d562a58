/*
 * Carries out the console's printer commands: adding a port, adding a printer, opening a printer's
 * document settings and showing its job queue. Adding a port and opening settings go through the
 * helper library; adding a printer starts the system's set-up program as a child program. The
 * settings and job queue commands work on the printer row that CurrentPrinter returns. After a
 * port is added, the print server table is reloaded and the installed printers are matched again,
 * so the list reflects the new port.
 */
#include "console/core/PrinterCommands.h"

#include <QStandardPaths>

#include "console/core/ChildProgram.h"
#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/Libraries.h"
#include "console/core/Messages.h"
#include "console/core/PrintServerTable.h"
#include "console/core/dialogs/frmDocumentSettings.h"
#include "console/core/dialogs/frmJobQueue.h"
#include "console/core/dialogs/frmSelectWin.h"
#include "platform/spooler/LastError.h"
#include "platform/spooler/MonitorInterface.h"
#include "platform/spooler/Spooler.h"

namespace console {

namespace {

constexpr std::int32_t kAddPortMode = 1;
constexpr std::size_t kMostPrinters = 100;
constexpr int kNoSetUpProgram = 6450;
constexpr const char* kSetUpProgram = "system-config-printer";

// The document settings dialog is installed with the parent before the helper call and cleared
// before the busy cursor ends; a nonzero result is shown as a warning.
void OpenSettings(QWidget* parent, plat::WindowHandle owner, const QString& printer) {
    InstallDocumentSettingsDialog(parent);
    std::int32_t result = 0;
    {
        BusyCursor hourglass;
        result = halbrin::HelperDeviceSettings32(owner, printer.toUtf8().constData());
        plat::SetDocumentPropertiesDialog(nullptr);  // it holds the parent, which may go
    }
    if (result != 0) {
        ShowResult(result, kWarning);
    }
}

}  // namespace

bool AddPortCommand(plat::WindowHandle owner) {
    // A call that comes in while the helper call is still under way returns false at once instead
    // of opening a second port dialog.
    static bool running = false;
    if (running) {
        return false;
    }
    running = true;
    const std::int32_t result = halbrin::HelperInstallPrinter32(owner, kAddPortMode);
    running = false;
    // A port added without its queue is still a port: its print server's use count went up.
    if (result == kHelperQueueNotMade) {
        ShowMessageEx(kHelperQueueNotMade, kWarning, QString::fromStdString(plat::LastSpoolerError()));
    } else if (result != 0) {
        // The person cancelled the port dialog: there is nothing to tell.
        if (result != kHelperPortNotAdded || plat::GetLastError() != plat::kErrorCancelled) {
            ShowResult(result, kWarning);
        }
        return false;
    }
    // Reached on success or when only the queue was not made; the table reload comes before the
    // printer matching.
    LoadPrintServerTable();
    MatchInstalledPrinters();
    return true;
}

void AddPrinterCommand() {
    // Searches the executable path; a missing program and a failed start both give the same
    // warning.
    const QString program = QStandardPaths::findExecutable(kSetUpProgram);
    if (program.isEmpty() || !StartChildProgram(program, {})) {
        ShowMessage(kNoSetUpProgram, kWarning);
    }
}

void PrinterPropertiesCommand(QWidget* parent, plat::WindowHandle owner) {
    const PrinterRow* row = CurrentPrinter();
    // Without a current row the list stays empty, and the selection dialog is then shown with no
    // choices.
    std::vector<QString> printers = row != nullptr ? InstalledPrintersOf(row->mac) : std::vector<QString>{};
    // At most the first 100 installed printers are offered.
    if (printers.size() > kMostPrinters) {
        printers.resize(kMostPrinters);
    }
    // A single printer opens its settings directly; any other count goes through the selection
    // dialog.
    if (printers.size() == 1) {
        OpenSettings(parent, owner, printers.front());
        return;
    }
    frmSelectWin choice(printers, parent);
    if (choice.exec() == QDialog::Accepted) {
        OpenSettings(parent, owner, choice.Chosen());
    }
}

void JobQueueCommand(QWidget* parent) {
    if (CurrentPrinter() == nullptr) {
        return;
    }
    // Only shown when there is a current printer; the dialog is modal and is destroyed when the
    // command returns.
    frmJobQueue queue(parent);
    queue.exec();
}

}  // namespace console

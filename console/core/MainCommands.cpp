// The main window's commands: the console's own, and those that the dialog libraries register.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "console/cardcalls/BusyScope.h"
#include "console/cardcalls/CardCalls.h"
#include "console/core/CancelledWrites.h"
#include "console/core/CommandTable.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/EngineVersion.h"
#include "console/core/FaultRule.h"
#include "console/core/FormHelpers.h"
#include "console/core/Messages.h"
#include "console/core/NewLook.h"
#include "console/core/PortCommands.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterCommands.h"
#include "console/core/PrinterList.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/frmAFilter.h"
#include "console/core/dialogs/frmConfigureCols.h"
#include "console/core/dialogs/frmFilter.h"
#include "console/core/dialogs/frmLocate.h"
#include "console/core/dialogs/frmNotify.h"
#include "console/core/dialogs/frmPreference.h"
#include "console/core/dialogs/frmSortCols.h"
#include "console/core/frmAboutBox.h"

namespace console {

namespace {

constexpr const char* kTestPageOid = "1.3.6.1.4.1.32473.11.5.1.1.10.1.0";
constexpr const char* kFactoryDefaultOid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.8.0";
constexpr const char* kCommandValue = "1,1";
constexpr int kFiltersOff = 1160;
constexpr int kFiltersOn = 1161;
constexpr int kTestPageSent = 12017;
constexpr int kContacting = 12029;
constexpr int kPrinterBusy = 12040;
constexpr int kFactoryQuestion = 32103;
constexpr int kFactoryQuestionEnd = 32104;
constexpr int kFactoryFailed = 32105;
constexpr int kFactoryDone = 32106;
constexpr std::int32_t kRefused = 25011;

// The commands that talk to a print server or open a device dialog: one at a time.
const QStringList kBusyCommands = {"mnuConfigure", "mnuProperties", "mnuPrStatus",
                                   "mnuProtocolS", "mnuTestPage",   "mnuFactory"};

// CommandBusy while a busy command runs, cleared on every way out.
class BusyCommand {
  public:
    // The OR keeps a flag that is already set. A busy command only gets here while the flag is
    // clear, since RunCommand turns it away otherwise, so the destructor undoes just this
    // command's mark.
    explicit BusyCommand(bool busy) : busy_(busy) { State().commandBusy = State().commandBusy || busy; }
    ~BusyCommand() {
        if (busy_) {
            State().commandBusy = false;
        }
    }
    BusyCommand(const BusyCommand&) = delete;
    BusyCommand& operator=(const BusyCommand&) = delete;

  private:
    bool busy_;
};

// A menu command's name as its item shows it.
QString Caption(const QAction* action) {
    // Strips the mnemonic marks, so "&Test Page" reads "Test Page".
    return action->text().remove('&');
}

}  // namespace

void NewLook::RunCommand(const QString& name) {
    const BusyScope underWay;
    ConsoleState& state = State();
    const bool busy = kBusyCommands.contains(name);
    // A busy command that comes while another busy command still runs, for instance from a menu
    // used while that command's dialog is open, is dropped without a word.
    if (busy && state.commandBusy) {
        return;
    }
    // A command that a dialog library registered wins over the console's own command of the same
    // name; OwnCommand is asked only when none is registered.
    const CommandHandler registered = RegisteredCommand(name);
    const std::function<void()> own = registered ? std::function<void()>() : OwnCommand(name);
    if (!registered && !own) {
        NotAvailableYet();
        return;
    }
    // Made only after the lookup, so a command that is not available never sets the busy flag.
    const BusyCommand running(busy);
    grdDetails->SelectCurrentPrinter();
    // A fault of the command is shown here, where it started, and the console goes on.
    try {
        // Only std::exception is caught here, and whichever way the command ends, the destructor
        // of running clears the busy flag.
        registered ? registered(*this) : own();
    } catch (const std::exception& fault) {
        ShowFault(fault);
    }
}

std::function<void()> NewLook::OwnCommand(const QString& name) {
    // Built once, on first use. These commands need nothing but the window, while the names tested
    // below need captured values or other calls.
    static const std::map<QString, void (NewLook::*)()> commands = {
        {"mnuRefresh", &NewLook::mnuRefresh_Click}, {"mnuPreference", &NewLook::mnuPreference_Click},
        {"mnuColumns", &NewLook::mnuColumns_Click}, {"mnuFilter1", &NewLook::mnuFilter1_Click},
        {"mnuSort", &NewLook::mnuSort_Click},       {"mnuLocate", &NewLook::mnuLocate_Click},
        {"mnuNotify", &NewLook::mnuNotify_Click},   {"mnuTestPage", &NewLook::mnuTestPage_Click},
        {"mnuFactory", &NewLook::mnuFactory_Click},
    };
    if (name == "mnuExit") {
        return [this] { close(); };
    }
    if (name == "mnuCreatePort") {
        return [this] {
            // The tree and the list are rebuilt only when the port command reports a change.
            if (AddPortCommand(TrapHandle())) {
                outTreeList_Click();
            }
        };
    }
    if (name == "mnuConfigurePort" || name == "mnuDeletePort") {
        return [this, name] {
            // Both port commands share one lambda, and the captured name picks which one runs.
            const bool changed = name == "mnuConfigurePort" ? ConfigurePortCommand(this, TrapHandle())
                                                            : DeletePortCommand(this, TrapHandle());
            if (changed) {
                outTreeList_Click();
            }
        };
    }
    if (name == "mnuCreatePrinter") {
        return [] { AddPrinterCommand(); };
    }
    if (name == "mnuDevSetting") {
        return [this] { PrinterPropertiesCommand(this, TrapHandle()); };
    }
    if (name == "mnuJobs") {
        return [this] { JobQueueCommand(this); };
    }
    if (name == "mnuHelp3") {
        return [this] {
            frmAboutBox about(this);
            about.exec();
        };
    }
    if (name == "mnuFilter2" || name == "mnuFilter3") {
        return [this, name] {
            if (name == "mnuFilter2") {
                frmFilter dialog(this);
                FilterCommand(dialog);
            } else {
                frmAFilter dialog(this);
                FilterCommand(dialog);
            }
        };
    }
    // An unknown name gives an empty function, which RunCommand reports as not available.
    const auto found = commands.find(name);
    if (found == commands.end()) {
        return {};
    }
    return [this, method = found->second] { (this->*method)(); };
}

void NewLook::Reselect(const std::function<void()>& command) {
    // The commands passed in can rebuild the list, so the selection is restored by hardware
    // address rather than by row, and the current printer is then set from it.
    const QString selected = grdDetails->SelectedMac();
    command();
    grdDetails->SelectMac(selected);
    grdDetails->SelectCurrentPrinter();
}

void NewLook::mnuPreference_Click() {
    frmPreference dialog(tmrRefresh, this);
    dialog.exec();
}

void NewLook::mnuColumns_Click() {
    // With no rows there is nothing to lay out, and the dialog is not shown.
    if (State().rows.empty()) {
        return;
    }
    Reselect([this] {
        // This is -1 when the current item is not a top-level one or when there is none.
        const int group = outTreeList->indexOfTopLevelItem(outTreeList->currentItem());
        frmConfigureCols dialog(group, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        const auto chosen = dialog.Chosen();
        QStringList shownAnew;
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            ColumnLayout& layout = State().options.columns[column];
            // Only columns going from hidden to shown are collected, so columns already on show
            // keep the width the person gave them.
            if (chosen[column] && !layout.visible) {
                shownAnew << State().columnTitles[column];
            }
            layout.visible = chosen[column];
        }
        // The list is filled before widening, so that the header's sections and titles are those
        // of the rebuilt list.
        grdDetails->FillPrinterList(false);
        WidenToTitles(shownAnew);
    });
}

// A column shown anew opens wide enough for its title, whatever width it was stored with.
void NewLook::WidenToTitles(const QStringList& titles) {
    QHeaderView* header = grdDetails->DetailView()->header();
    for (int section = 0; section < header->count(); ++section) {
        // Sections are matched by title text, so two columns with the same title would both be
        // widened.
        if (titles.contains(grdDetails->Model()->headerData(section, Qt::Horizontal).toString())) {
            // Takes the larger of the stored width and the hint, so a wide stored column never
            // narrows.
            header->resizeSection(section,
                                  std::max(header->sectionSize(section), header->sectionSizeHint(section)));
        }
    }
}

void NewLook::mnuFilter1_Click() {
    // Kind 0 with empty text turns filtering off, and the panel and the list then show it.
    State().options.filterKind = 0;
    State().options.filterText.clear();
    SetFilterPanel();
    outTreeList_Click();
}

// The filter changes only on OK; then the list is built anew.
void NewLook::FilterCommand(QDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SetFilterPanel();
    outTreeList_Click();
}

void NewLook::mnuSort_Click() {
    if (State().rows.empty()) {
        return;
    }
    Reselect([this] {
        frmSortCols dialog(this);
        // The list is rebuilt only on OK with a sort column other than 0.
        if (dialog.exec() == QDialog::Accepted && State().options.sortColumn != 0) {
            outTreeList_Click();
        }
    });
}

// The print server found is the one chosen afterwards, so that the next command reaches it.
void NewLook::mnuLocate_Click() {
    frmLocate dialog(this);
    dialog.exec();
    // The list is rebuilt whether or not a server was found, and before selecting, so SelectMac
    // searches the rebuilt list.
    outTreeList_Click();
    if (!dialog.Located().isEmpty()) {
        grdDetails->SelectMac(dialog.Located());
        ListClicked();
    }
}

void NewLook::mnuNotify_Click() {
    frmNotify dialog(this);
    dialog.exec();
}

void NewLook::mnuTestPage_Click() {
    const PrinterRow* row = CurrentPrinter();
    // With no current printer the command does nothing.
    if (row == nullptr) {
        return;
    }
    panel1_->setText(LoadString(kContacting));
    std::int32_t result = 0;
    {
        // The hourglass ends with this block, before the panel is cleared and before any box
        // shows.
        BusyCursor hourglass;
        result = SnmpSet(row->mac, kTestPageOid, kCommandValue);
    }
    panel1_->clear();
    // A cancelled wait, success, refusal and any other result each get their own message.
    if (result == kCardCallCancelled) {
        TellCancelledCommand(Caption(Action("mnuTestPage")));
    } else if (result == 0) {
        // The extra text is empty, so ShowMessageEx still appends a blank after the message.
        ShowMessageEx(kTestPageSent, kWarning, "");
    } else if (result == kRefused) {
        ShowMessage(kPrinterBusy, kWarning);
    } else {
        ShowResult(result, kWarning);
    }
}

// A print server whose protection cannot be read is never reset: it may be protected.
void NewLook::mnuFactory_Click() {
    const CardAction action;
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return;
    }
    const QString mac = row->mac;
    const QString name = row->name;
    const PasswordState password = IsPasswordEnabled();
    // An unknown state stops here just as a refused password does; with protection on, AskPassword
    // must succeed first.
    if (password == kPasswordUnknown || (password == kPasswordOn && !AskPassword(this))) {
        return;
    }
    const QString question = LoadString(kFactoryQuestion) + name + LoadString(kFactoryQuestionEnd);
    // Anything but OK stops here, including the Cancel that Show answers while the console ends.
    if (ShowQuestion(question, State().productTitle) != kOk) {
        return;
    }
    std::int32_t result = 0;
    {
        BusyCursor hourglass;
        result = SnmpSet(mac, kFactoryDefaultOid, kCommandValue);
    }
    // A cancelled wait is reported under the menu item's caption, and nothing is logged.
    if (result == kCardCallCancelled) {
        TellCancelledCommand(Caption(Action("mnuFactory")));
        return;
    }
    if (result != 0) {
        ShowPlainMessage(LoadString(kFactoryFailed), State().productTitle);
        return;
    }
    // The line is written before the done message, and a failed write is told only after it, so
    // the person learns first that the reset itself happened.
    const bool logged = LogFactoryCommand(name, kFactoryDefault);
    ShowPlainMessage(LoadString(kFactoryDone), State().productTitle);
    if (!logged) {
        TellFactoryLogUnwritten();
    }
}

}  // namespace console

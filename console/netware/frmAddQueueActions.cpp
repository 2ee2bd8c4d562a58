// The add queue dialog's commands: login, create, delete, the service mode, walking the directory,
// and the add itself.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/netware/NetWareGlobals.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"
#include "console/netware/ServiceCalls.h"
#include "console/netware/ServicedQueues.h"
#include "console/netware/frmAddQueue.h"
#include "console/netware/frmCrQueue.h"
#include "console/netware/frmNwError.h"
#include "console/netware/frmPrintMode.h"

namespace console {

namespace {

constexpr int kAddCreatedQueue = 5120;
constexpr int kAddCancelled = 9426;
constexpr int kQueueClass = 5150;
constexpr int kConfirmRemoval = 9300;
constexpr int kNoPrintServerContext = 9420;
constexpr int kNotTakenBack = 9422;
constexpr int kLoginBindery = 1;
constexpr int kLoginServerInTree = 2;
constexpr int kLoginTree = 3;

// After the card refused a service the directory had taken, the directory's part is taken back,
// unless the card's table, read now, holds that very service (then it was in place before, in the
// directory as on the card). A table that cannot be read tells nothing: nothing is taken back, and
// the person is told. A cancelled wait ends the taking back.
void TakeBackRefusedService(const ServicedQueue& wanted) {
    std::vector<ServicedQueue> onCard;
    const std::optional<NwResult> read = ReadCardServices(NetWare().adapterName, onCard);
    if (!read) {
        return;  // cancelled: nothing more is sent
    }
    if (*read != kNwOk) {
        ShowMessage(kNotTakenBack, kWarning);
        return;
    }
    if (std::none_of(onCard.begin(), onCard.end(),
                     [&wanted](const ServicedQueue& serviced) { return SameService(serviced, wanted); })) {
        RemoveService(wanted);
    }
}

}  // namespace

// How the card is to service the chosen queue.
struct frmAddQueue::Service {
    int mode = 0;
    QString printServer;
    QString printServerContext;
};

bool frmAddQueue::NeedsContext() const {
    return !Bindery() && txtCurrentContext->text().trimmed().isEmpty();
}

// The buttons follow the row the person chose: a queue can be added, deleted and given a mode, a
// container only opened; a directory source without a context offers nothing to add or create.
void frmAddQueue::RowChanged() {
    if ((GridBusy() || busy_) && !wentUp_) {
        return;
    }
    wentUp_ = false;
    const int row = ChosenRow(grdItems);
    const bool queue = listed_ && row >= 0 && (Bindery() || !IsContainerRow(grdItems, row));
    const bool context = !NeedsContext();
    cmdOk->setEnabled(queue && context);
    cmdSelectMode->setEnabled(queue && context);
    cmdDeleteQueue->setEnabled(queue);
    if (listed_) {
        cmdCreateQueue->setEnabled(context);
    }
}

void frmAddQueue::GoDown() {
    const int row = ChosenRow(grdItems);
    if (Bindery() || !listed_ || !IsContainerRow(grdItems, row)) {
        HighlightGridRow(grdItems, row);
        return;
    }
    ExpandNdsNode(grdItems, cmbNdsTrees->currentText(), txtCurrentContext, LoadString(kQueueClass),
                  pictures_);
    listed_ = GridFilled();
    ChooseNothing(grdItems);
    RowChanged();
}

void frmAddQueue::GoUp() {
    FillNdsTree(grdItems, cmbNdsTrees->currentText(), txtCurrentContext, LoadString(kQueueClass), pictures_);
    listed_ = GridFilled();
    ChooseNothing(grdItems);
    wentUp_ = true;
    RowChanged();
}

bool frmAddQueue::SelectQueueRow(const QString& name) {
    for (int row = 0; listed_ && row < grdItems->rowCount(); ++row) {
        if (!IsContainerRow(grdItems, row) && SameNetWareName(GridRowName(grdItems, row), name)) {
            HighlightGridRow(grdItems, row);
            return true;
        }
    }
    return false;
}

void frmAddQueue::cmdLogin_Click() {
    if (!RefreshLoginState()) {
        return;
    }
    if (NwLoginResult != 0) {
        // Refused or cancelled: the chosen source's list again, quietly for a bindery one.
        quiet_ = Bindery();
        Bindery() ? cmbFileServers_Click() : cmbNdsTrees_Click();
        quiet_ = false;
    } else if (NwLoginKind == kLoginTree && loginStartKind_ == kLoginServerInTree) {
        UpdateSourceControls();
    } else if (NwLoginKind == kLoginBindery || NwLoginKind == kLoginServerInTree) {
        cmbFileServers_Click();
    } else {
        cmbNdsTrees_Click();
    }
}

void frmAddQueue::cmdCreateQueue_Click() {
    CrQueueBindery = Bindery() ? -1 : 0;
    CrQueueServer = cmbFileServers->currentText();
    CrQueueTree = cmbNdsTrees->currentText();
    CrQueueContext = txtCurrentContext->text();
    ShowCreateQueueDialog(this);
    if (CrQueueCreated != -1) {
        return;
    }
    keepContext_ = true;
    Bindery() ? cmbFileServers_Click() : cmbNdsTrees_Click();
    keepContext_ = false;
    // The mode and the add are for the queue just made, and for nothing else.
    if (!SelectQueueRow(CrQueueName)) {
        return;
    }
    cmdSelectMode_Click();
    if (cmdOk->isEnabled()) {
        if (ShowQuestion(LoadString(kAddCreatedQueue), State().productTitle) == kOk) {
            cmdOk_Click();
        } else {
            NetWare().queueListChanged = false;
        }
    }
}

void frmAddQueue::cmdDeleteQueue_Click() {
    const int row = ChosenRow(grdItems);
    const QString queue = GridRowName(grdItems, row);
    if (queue.isEmpty() ||
        ShowQuestion(LoadString(kConfirmRemoval) + queue + "?", State().productTitle) != kOk) {
        return;
    }
    if (!Bindery() && IsContainerRow(grdItems, row)) {
        return;
    }
    const std::optional<NwResult> deleted = WaitForNetWare<NwResult>(
        [bindery = Bindery(), name = queue.toLatin1(), server = cmbFileServers->currentText().toLatin1(),
         tree = cmbNdsTrees->currentText().toLatin1(),
         context = txtCurrentContext->text().toLatin1()]() mutable {
            return bindery ? tessik::NwBiDeleteQueue(server.constData(), name.constData())
                           : tessik::NwNdsDeleteQueue(tree.data(), name.constData(), context.constData());
        });
    if (!deleted) {
        return;
    }
    const NwResult result = *deleted;
    if (result != kNwOk) {
        ShowResult(result, kWarning);
        return;
    }
    keepContext_ = true;
    Bindery() ? cmbFileServers_Click() : cmbNdsTrees_Click();
    keepContext_ = false;
}

void frmAddQueue::cmdSelectMode_Click() {
    PrintModeQueue = GridRowName(grdItems, ChosenRow(grdItems));
    if (PrintModeQueue.isEmpty()) {
        return;
    }
    PrintModeBindery = Bindery() ? -1 : 0;
    PrintModeServer = cmbFileServers->currentText();
    PrintModeTree = cmbNdsTrees->currentText();
    PrintModeContext = txtCurrentContext->text();
    ShowPrintModeDialog(this);
}

// The mode the print mode dialog chose for the queue (print server mode when none), and the print
// server and printer that go with it. False, with a message, when a remote printer's print server
// has no directory context.
bool frmAddQueue::ServiceOf(const QString& queue, Service& service) const {
    const bool bindery = Bindery();
    const QString tree = cmbNdsTrees->currentText();
    const int found = FindQueueMode(queue, bindery ? -1 : 0, cmbFileServers->currentText(), tree);
    const QueueModeEntry* entry = found >= 0 ? &QueueModeTable[static_cast<std::size_t>(found)] : nullptr;
    service.mode = bindery ? kBinderyPrintServer : kDirectoryPrintServer;
    if (entry != nullptr) {
        service.mode = entry->Mode;
    }
    if (IsPrintServerMode(service.mode)) {
        // The card is one print server in a tree: the context it already serves under, else the
        // context the queues are listed in.
        service.printServer = NetWare().defaultPrintServerName;
        service.printServerContext = txtCurrentContext->text();
        for (const ServicedQueue& serviced : NetWare().servicedQueues) {
            const QString context = ContextOf(serviced.printServer);
            if (IsPrintServerMode(serviced.mode) && SameNetWareName(serviced.queueHost, tree) &&
                !context.isEmpty()) {
                service.printServerContext = context;
                break;
            }
        }
        return true;
    }
    service.printServer = entry->PrintServer;
    service.printServerContext = entry->PrintServerContext;
    if (service.mode == kDirectoryRemotePrinter && service.printServerContext.isEmpty()) {
        ShowMessage(kNoPrintServerContext, kWarning);
        return false;
    }
    return true;
}

// The card's service of the queue, as one call of the NetWare helper library sets it up in the
// directory and on the card.
ServicedQueue frmAddQueue::ServiceRow(const QString& queue, const Service& service) const {
    const bool bindery = Bindery();
    ServicedQueue serviced;
    serviced.queueHost = bindery ? cmbFileServers->currentText() : cmbNdsTrees->currentText();
    serviced.queue = bindery ? queue : queue + '.' + txtCurrentContext->text();
    serviced.mode = service.mode;
    serviced.printServerHost = serviced.queueHost;
    serviced.printServer =
        bindery ? service.printServer : service.printServer + '.' + service.printServerContext;
    return serviced;
}

void frmAddQueue::cmdOk_Click() {
    const QString queue = GridRowName(grdItems, ChosenRow(grdItems));
    if (queue.isEmpty()) {
        return;
    }
    busy_ = true;
    Service service;
    if (!ServiceOf(queue, service)) {
        busy_ = false;
        return;
    }
    const ServicedQueue serviced = ServiceRow(queue, service);
    const std::optional<NwResult> result = AddService(serviced);
    busy_ = false;
    if (!result) {
        TellCancelledService(kAddCancelled);
        return;
    }
    if (*result != kNwOk) {
        ShowNetWareSetupResult(*result);
        // Taken back once the failure is told: the card may answer by then.
        if (FailedAtTheCard(*result)) {
            TakeBackRefusedService(serviced);
        }
        return;
    }
    NetWare().queueListChanged = true;
    accept();
}

}  // namespace console

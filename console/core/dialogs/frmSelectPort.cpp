/*
 * Shows the ports it is given, one row each with the port's name and its printers. OK or a double
 * click keeps the chosen row's name in chosen_ and accepts; with no row chosen it shows a notice
 * and stays open. Only the two buttons are listed for LocalizeForm; the column titles are loaded
 * from the string table directly.
 */
#include "console/core/dialogs/frmSelectPort.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "console/core/ChosenRow.h"
#include "console/core/ConsoleState.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kBaseId = 6500;
constexpr int kPortTitle = 6510;
constexpr int kQueuesTitle = 6511;
constexpr int kNoQueue = 6512;
constexpr int kSelectPort = 6530;

// Joins the printer names with commas, so A and B give "A, B"; an empty list gives the no-queue
// text instead.
QString Queues(const std::vector<std::string>& printers) {
    QStringList names;
    for (const std::string& printer : printers) {
        names << QString::fromStdString(printer);
    }
    return names.isEmpty() ? LoadString(kNoQueue) : names.join(", ");
}

}  // namespace

frmSelectPort::frmSelectPort(const std::vector<plat::MonitorPort>& ports, QWidget* parent)
    : QDialog(parent),
      lstPorts(new QTreeWidget),
      btnCancel(new QPushButton("&Cancel")),
      btnOK(new QPushButton("&OK")) {
    setObjectName("frmSelectPort");
    lstPorts->setObjectName("lstPorts");
    lstPorts->setRootIsDecorated(false);
    // Two columns: the port name, then its printers.
    lstPorts->setHeaderLabels({LoadString(kPortTitle), LoadString(kQueuesTitle)});
    for (const plat::MonitorPort& port : ports) {
        new QTreeWidgetItem(lstPorts, {QString::fromStdString(port.name), Queues(port.printers)});
    }
    ChooseNothing(lstPorts);
    lstPorts->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstPorts);
    layout->addWidget(buttons);
    MakeDefaultButton(btnOK);
    resize(380, 240);
    connect(btnOK, &QPushButton::clicked, this, &frmSelectPort::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click takes the same path as OK, including the notice when no row is chosen.
    connect(lstPorts, &QTreeWidget::itemDoubleClicked, this, &frmSelectPort::btnOK_Click);
    CaptionOrder order;
    order << btnCancel << btnOK;
    LocalizeForm(this, kBaseId, order);
    CenterForm(this);
}

void frmSelectPort::btnOK_Click() {
    // topLevelItem returns null for a row outside the list, which is how the case of no choice is
    // caught.
    const QTreeWidgetItem* current = lstPorts->topLevelItem(ChosenRow(lstPorts));
    if (current == nullptr) {
        ShowPlainMessage(LoadString(kSelectPort), State().productTitle);
        return;
    }
    // Only the first column, the port name, is kept; the printer text is for display.
    chosen_ = current->text(0);
    accept();
}

}  // namespace console

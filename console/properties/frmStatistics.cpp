/*
 * Shows a print server's statistics as five tabbed outline trees, one per protocol, whose
 * top-level group items are read from the device only when opened. The constructor builds the
 * trees and routes clicks and Enter presses to ClickItem. Form_Load must run next: it takes the
 * adapter from the current printer row, adds one closed item per entry of StatisticsGroups and
 * disables the tabs of protocols the device reports as off. Opening a group reads each of its
 * StatisticsRead entries through Read and adds one labelled row per value, while closing deletes
 * the rows so the next opening reads again. treesReady_ ignores clicks before loading and while a
 * click is changing its own tree.
 */
#include "console/properties/frmStatistics.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/properties/DeviceRequests.h"

namespace console {

namespace {

// Base id handed to LocalizeForm with the caption order below; the two hint ids give the tip line
// its text on Enter events.
constexpr int kBaseId = 1500;
constexpr int kTreeHint = 15110;
constexpr int kCloseHint = 15216;
// The TCP/IP and IPX tabs stay enabled unless their switch reads exactly 2, while AppleTalk is
// enabled only when its switch reads exactly 5. A missing or unreadable value, taken as 0, leaves
// TCP/IP and IPX on but AppleTalk off.
constexpr int kSwitchOff = 2;
constexpr int kAppleTalkOn = 5;
// Placed between a row's label and its value when a group is opened.
const char* const kRowSeparator = " --:";
// Indexed by tree number. Tabs are added in this order, so a tab's index equals its tree number,
// which ReadProtocolAvailability relies on when it passes tree values to setTabEnabled.
const char* const kTabNames[] = {"&TCP/IP", "&IPX", "&AppleTalk", "&SNMP", "&DLC"};
const char* const kTreeNames[] = {"outTcpTree", "outIpxTree", "outAppleTree", "outSnmpTree", "outDLCTree"};
// TCP/IP, NetWare/IPX and AppleTalk enable, in that order.
const QStringList kProtocolSwitches = {"1.3.6.1.4.1.32473.11.5.1.12.3.3.0",
                                       "1.3.6.1.4.1.32473.11.5.1.12.3.2.0",
                                       "1.3.6.1.4.1.32473.11.5.1.12.3.1.0"};

// Display-only field: read-only and outside the focus chain, so Tab skips it.
QLineEdit* ReadOnlyBox() {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A headerless, single-column list. setItemsExpandable(false) only stops the user from expanding
// items, so groups open and close only through TreeEvent calling setExpanded.
QTreeWidget* OutlineTree(const char* name) {
    auto* tree = new QTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setIndentation(22);
    tree->setMinimumSize(640, 320);
    // Long rows scroll sideways rather than lose their values.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Without a stretched last section, ResizeToContents sizes the column to its widest row, and
    // the tree then scrolls sideways.
    tree->header()->setStretchLastSection(false);
    return tree;
}

QIcon Picture(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

// The match is on the tree and on the text shown, so if two groups in one tree share a label, the
// first one listed wins. Returns nullptr when nothing matches.
const StatisticsGroup* GroupOf(StatisticsTree tree, const QString& label) {
    for (const StatisticsGroup& group : StatisticsGroups()) {
        if (group.tree == tree && LoadString(group.label) == label) {
            return &group;
        }
    }
    return nullptr;
}

// A read with no OIDs fetches the whole object group, otherwise only the listed OIDs as text. The
// device call's result is returned as is, and callers treat 0 as success.
std::int32_t Read(const QString& adapter, const StatisticsRead& read, QString& reply) {
    return read.oids.isEmpty() ? GetObjectGroup(adapter, read.group, reply, read.bufferSize)
                               : GetObjectListAscii(adapter, read.oids, reply, read.bufferSize);
}

}  // namespace

frmStatistics::frmStatistics(QWidget* parent)
    : QDialog(parent),
      lblName(new QLabel("Printer Name")),
      txtPrintServerName(ReadOnlyBox()),
      lblDescription(new QLabel("Printer Description")),
      txtDescription(ReadOnlyBox()),
      tabDetails(new QTabWidget),
      pbuQuit(new QPushButton("&Close")),
      lblTips(new QLabel) {
    setObjectName("frmStatistics");
    auto* fields = new QFormLayout;
    fields->addRow(lblName, txtPrintServerName);
    fields->addRow(lblDescription, txtDescription);
    // tree is captured by value, so each lambda reports its own tree. The event filter installed
    // on each tree turns Enter into the same click.
    for (int tree = 0; tree < kTreeCount; ++tree) {
        trees_[tree] = OutlineTree(kTreeNames[tree]);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(8, 8, 8, 8);
        pageLayout->addWidget(trees_[tree]);
        tabDetails->addTab(page, kTabNames[tree]);
        connect(trees_[tree], &QTreeWidget::itemClicked, this,
                [this, tree](QTreeWidgetItem* item) { ClickItem(static_cast<StatisticsTree>(tree), item); });
        trees_[tree]->installEventFilter(this);
    }
    // The tab widget and the Close button are filtered only so that their Enter events set the tip
    // line. Mouse tracking lets mouseMoveEvent clear it again.
    tabDetails->installEventFilter(this);
    pbuQuit->installEventFilter(this);
    setMouseTracking(true);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(pbuQuit, QDialogButtonBox::RejectRole);
    connect(pbuQuit, &QPushButton::clicked, this, &QDialog::reject);
    lblTips->setFrameShape(QFrame::StyledPanel);
    lblTips->setFrameShadow(QFrame::Sunken);
    // One text line plus 6 pixels, so the empty tip label keeps its height.
    lblTips->setMinimumHeight(lblTips->fontMetrics().height() + 6);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblTips, 1);
    foot->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(fields);
    layout->addWidget(tabDetails, 1);
    layout->addLayout(foot);
    LocalizeForm(this, kBaseId, CaptionOrder() << pbuQuit << tabDetails << lblDescription << lblName);
}

void frmStatistics::Form_Load() {
    adjustSize();
    CenterForm(this);
    // With no current printer, adapter_ and both text boxes stay as they were.
    if (const PrinterRow* row = CurrentPrinter()) {
        adapter_ = row->mac;
        txtPrintServerName->setText(row->name);
        txtDescription->setText(row->description);
    }
    for (const StatisticsGroup& group : StatisticsGroups()) {
        // The item text is the loaded label, which GroupOf later compares to find the group again.
        auto* item = new QTreeWidgetItem(trees_[group.tree], {LoadString(group.label)});
        item->setIcon(0, Picture(QStyle::SP_DirClosedIcon));
    }
    // This runs before treesReady_ is set, so a click that arrives while the device is being asked
    // is ignored.
    ReadProtocolAvailability();
    treesReady_ = true;
}

void frmStatistics::ReadProtocolAvailability() {
    QString reply;
    const std::int32_t result = GetObjectList(adapter_, kProtocolSwitches, reply);
    // After a failed read the warning is shown and every tab stays enabled.
    if (result != 0) {
        ShowResult(result, kWarning);
        return;
    }
    const std::vector<QString> values = ParseReply(reply);
    // For example, if ParseReply yields 2, 1 and 5, the TCP/IP tab is disabled, IPX stays enabled
    // and AppleTalk is enabled.
    auto value = [&values](std::size_t i) { return i < values.size() ? values[i].trimmed().toInt() : 0; };
    tabDetails->setTabEnabled(kTcpTree, value(0) != kSwitchOff);
    tabDetails->setTabEnabled(kIpxTree, value(1) != kSwitchOff);
    tabDetails->setTabEnabled(kAppleTree, value(2) == kAppleTalkOn);
}

void frmStatistics::ClickItem(StatisticsTree tree, QTreeWidgetItem* item) {
    // item is null when Enter is pressed in a tree that has no current item.
    if (item == nullptr || !treesReady_) {
        return;
    }
    const CardAction action;
    // The tree's own signals while items are added, removed and selected are not clicks.
    treesReady_ = false;
    TreeEvent(tree, item);
    treesReady_ = true;
}

void frmStatistics::TreeEvent(StatisticsTree tree, QTreeWidgetItem* item) {
    // Only top-level group items toggle; value rows under them do nothing.
    if (item->parent() != nullptr) {
        return;
    }
    if (item->isExpanded()) {
        CloseGroup(item);
        return;
    }
    const StatisticsGroup* group = GroupOf(tree, item->text(0));
    // A group that already has rows is never read again until CloseGroup removes them.
    if (group != nullptr && item->childCount() == 0 && OpenGroup(*group, item)) {
        item->setExpanded(true);
        item->setIcon(0, Picture(QStyle::SP_DirOpenIcon));
    }
}

// Reads the group's values and puts its rows under the item; after a failed read (shown) the
// group stays closed without rows, so the next click reads again.
bool frmStatistics::OpenGroup(const StatisticsGroup& group, QTreeWidgetItem* item) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<QTreeWidgetItem*> rows;
    std::int32_t failure = 0;
    // Reads run in order, and their rows are collected outside the tree, so a failure partway
    // through leaves no half-filled group.
    for (const StatisticsRead& read : group.reads) {
        QString reply;
        failure = Read(adapter_, read, reply);
        if (failure != 0) {
            break;
        }
        const std::vector<QString> values = ParseReply(reply);
        // Row numbers are string ids for the labels, and values are matched by position. For
        // example, firstRow 100 and lastRow 102 with two values give a third row with an empty
        // value.
        for (int row = read.firstRow; row <= read.lastRow; ++row) {
            const std::size_t slot = static_cast<std::size_t>(row - read.firstRow);
            const QString value = slot < values.size() ? values[slot] : QString();
            auto* rowItem = new QTreeWidgetItem({LoadString(row) + kRowSeparator + value});
            rowItem->setIcon(0, Picture(QStyle::SP_FileIcon));
            rows.push_back(rowItem);
        }
    }
    // The wait cursor is removed before any warning is shown.
    QApplication::restoreOverrideCursor();
    if (failure != 0) {
        // These rows were never added to a tree, so they are deleted here.
        qDeleteAll(rows);
        ShowResult(failure, kWarning);
        return false;
    }
    for (QTreeWidgetItem* row : rows) {
        item->addChild(row);
    }
    return true;
}

// Drops the group's rows: the next opening reads the device again.
void frmStatistics::CloseGroup(QTreeWidgetItem* item) {
    qDeleteAll(item->takeChildren());
    item->setExpanded(false);
    item->setIcon(0, Picture(QStyle::SP_DirClosedIcon));
    // Deleting the rows may remove the current item, so the group itself becomes current and Enter
    // keeps working on it.
    item->treeWidget()->setCurrentItem(item);
}

void frmStatistics::mouseMoveEvent(QMouseEvent* event) {
    // Pointer moves that reach the dialog itself clear the tip set by an Enter event.
    lblTips->clear();
    QDialog::mouseMoveEvent(event);
}

bool frmStatistics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == tabDetails) {
            lblTips->setText(LoadString(kTreeHint));
        } else if (watched == pbuQuit) {
            lblTips->setText(LoadString(kCloseHint));
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int tree = 0; tree < kTreeCount; ++tree) {
            // Enter or Return in a tree acts as a click on its current item, and the key is
            // consumed so it goes no further.
            if (watched == trees_[tree] && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                ClickItem(static_cast<StatisticsTree>(tree), trees_[tree]->currentItem());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace console

/*
 * Builds and runs the browse dialog that picks a directory context, a volume or a print server
 * from the Browse globals, and writes the choice back to them. The constructor shows either the
 * file server box or the tree, context and back button. It fills the grid once: with the file
 * server's print servers from the NetWare helper library, or with the directory from the starting
 * context. Going down (double click, Enter) and up (back button, Up on the first row) both pass
 * through Walk, which refills the grid and then clears the choice. busy_ keeps row changes and
 * walks from acting while OK writes the result.
 */
#include "console/netware/frmBrowse.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "console/core/ChosenRow.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"
#include "console/core/dialogs/DialogKit.h"
#include "console/netware/NetWareForms.h"
#include "console/netware/NetWareGlobals.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"

namespace console {

namespace {

constexpr int kBaseId = 5500;
constexpr int kEmptyList = 9400;
constexpr int kVolumeCaption = 9401;
constexpr int kContextCaption = 9402;
constexpr int kPrintServerCaption = 9403;
constexpr int kPrintServersUnread = 9404;
constexpr int kGridHint = 9220;
constexpr int kOkHint = 9221;
constexpr int kCancelHint = 9222;

const QString kContextMode = "CONTEXT";
const QString kVolumeMode = "VOLUME";
const QString kPrintServerMode = "PRINT SERVER";

// The title's string id: volume and context modes have their own, and any other BrowseMode value
// gets the print server caption.
int ModeCaption() {
    if (BrowseMode == kVolumeMode) {
        return kVolumeCaption;
    }
    return BrowseMode == kContextMode ? kContextCaption : kPrintServerCaption;
}

QTableWidget* NewGrid() {
    // Two columns: the icon column, as wide as an icon plus 15, and the name column, which
    // stretches; no headers, no editing, one whole row chosen at a time.
    auto* grid = new QTableWidget(0, 2);
    grid->setObjectName("grdContents");
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setShowGrid(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, grid->iconSize().width() + 15);
    grid->setMinimumSize(320, 200);
    return grid;
}

// The boxes only show where the listing is; the context changes by walking the grid, not by
// typing.
QLineEdit* ShownText(const char* name) {
    QLineEdit* box = NamedBox(name);
    box->setReadOnly(true);
    return box;
}

}  // namespace

frmBrowse::frmBrowse(QWidget* owner)
    : QDialog(owner),
      grdContents(NewGrid()),
      txtCurrentContext(ShownText("txtCurrentContext")),
      txtNDSTree(ShownText("txtNDSTree")),
      txtFileServer(ShownText("txtFileServer")),
      imgBack(new QToolButton),
      cmdOk(NamedButton("cmdOk", "&OK")),
      cmdCancel(NamedButton("cmdCancel", "&Cancel")),
      pnlOpGuide(new HintLine(this)),
      lblCurrentContext(NamedLabel("lblCurrentContext", "Current Context:", txtCurrentContext)),
      lblNdsTree(NamedLabel("lblNdsTree", "NDS Tree:", txtNDSTree)),
      lblFileServers(NamedLabel("lblFileServers", "File Server:", txtFileServer)),
      pnlContents(new QGroupBox("Items")),
      pictures_{style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon)} {
    imgBack->setObjectName("imgBack");
    imgBack->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    imgBack->setAutoRaise(true);
    pnlContents->setObjectName("pnlContents");

    auto* fields = new QGridLayout;
    fields->addWidget(lblNdsTree, 0, 0);
    fields->addWidget(txtNDSTree, 0, 1);
    fields->addWidget(lblFileServers, 1, 0);
    fields->addWidget(txtFileServer, 1, 1);
    fields->addWidget(lblCurrentContext, 2, 0);
    fields->addWidget(txtCurrentContext, 2, 1);
    fields->addWidget(imgBack, 2, 2);
    auto* contents = new QVBoxLayout(pnlContents);
    contents->addWidget(grdContents);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(pnlContents, 1);
    layout->addWidget(
        GuidePanel(pnlOpGuide, {lblCurrentContext, lblNdsTree, lblFileServers, txtCurrentContext, txtNDSTree,
                                txtFileServer, imgBack, pnlContents}));
    layout->addLayout(ButtonRow({cmdOk, cmdCancel}));
    pnlOpGuide->Attach(grdContents, kGridHint);
    pnlOpGuide->Attach(cmdOk, kOkHint);
    pnlOpGuide->Attach(cmdCancel, kCancelHint);

    LocalizeForm(this, kBaseId,
                 CaptionOrder() << lblCurrentContext << lblNdsTree << lblFileServers << cmdOk << cmdCancel
                                << pnlContents);
    setWindowTitle(LoadString(ModeCaption()));
    connect(cmdOk, &QPushButton::clicked, this, &frmBrowse::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBrowse::cmdCancel_Click);
    connect(imgBack, &QToolButton::clicked, this, &frmBrowse::imgBack_Click);
    connect(grdContents, &QTableWidget::cellDoubleClicked, this, &frmBrowse::grdContents_Expand);
    connect(grdContents, &QTableWidget::currentCellChanged, this, &frmBrowse::RowChanged);
    // The filter sees Enter and Up before the grid does, so they can open a container or go up a
    // level.
    grdContents->installEventFilter(this);

    // A bindery list is only a print server browse with BrowseBindery at -1; every other case
    // walks the directory.
    const bool bindery = BinderyList();
    for (QWidget* fileServer :
         {static_cast<QWidget*>(lblFileServers), static_cast<QWidget*>(txtFileServer)}) {
        fileServer->setVisible(bindery);
    }
    for (QWidget* directory : std::initializer_list<QWidget*>{lblNdsTree, txtNDSTree, lblCurrentContext,
                                                              txtCurrentContext, imgBack}) {
        directory->setVisible(!bindery);
    }
    if (bindery) {
        txtFileServer->setText(BrowseFileServer);
        listed_ = ListBinderyPrintServers();
    } else {
        txtNDSTree->setText(BrowseTree);
        // A blank starting context begins at the root context.
        txtCurrentContext->setText(BrowseContext.trimmed().isEmpty() ? QString(kRootContext) : BrowseContext);
        // listed_ is false only when the wait for this first listing was cancelled;
        // ShowBrowseDialog then never shows the dialog.
        listed_ =
            BrowseNds(grdContents, BrowseTree, txtCurrentContext->text(), BrowseMode, pictures_).has_value();
    }
    ShowListing();
    adjustSize();
    PlaceAgainst(this, owner);
}

bool frmBrowse::BinderyList() const {
    return BrowseMode == kPrintServerMode && BrowseBindery == -1;
}

bool frmBrowse::ListBinderyPrintServers() {
    const std::optional<NetWareList> list = WaitForNetWareList(
        [server = NetWareText(BrowseFileServer)](char* buffer, std::uint32_t* length, std::int32_t* count) {
            return tessik::NwBiGetPsList(server.constData(), buffer, length, count);
        });
    if (!list) {
        return false;
    }
    // A failed read still counts as listed: the grid holds a mark row, which is not an object row,
    // so OK stays off.
    if (list->result != kNwOk) {
        ShowResult(list->result, kWarning);
        ShowGridMark(grdContents, LoadString(kPrintServersUnread));
        return true;
    }
    // A count of 0 passes an empty text, which FillNameGrid shows as the empty list line.
    FillNameGrid(grdContents, list->count > 0 ? list->text : QString(), pictures_, LoadString(kEmptyList));
    return true;
}

// A context is always a choice; a volume or a print server must be a real object row (never the
// "<Empty>" or error mark) that the person chose.
void frmBrowse::UpdateOkButton() {
    cmdOk->setEnabled(BrowseMode == kContextMode || IsObjectRow(grdContents, ChosenRow(grdContents)));
}

void frmBrowse::UpdateBackButton() {
    const QString context = txtCurrentContext->text();
    // Off at the root and when the context is empty, as in a bindery list, where no context is
    // ever set.
    imgBack->setEnabled(!context.isEmpty() && context != kRootContext);
}

void frmBrowse::RowChanged() {
    // Refilling the grid moves the current cell; those moves are not the person's choice.
    if (busy_ || GridBusy()) {
        return;
    }
    HighlightGridRow(grdContents, grdContents->currentRow());
    UpdateOkButton();
}

void frmBrowse::grdContents_Expand() {
    // Only directory listings open containers; a double click on an object row, or in a bindery
    // list, does nothing.
    if (!busy_ && !BinderyList() && IsContainerRow(grdContents, ChosenRow(grdContents))) {
        Walk(ExpandNdsNode);
    }
}

void frmBrowse::imgBack_Click() {
    // The Up key calls this directly, so the enabled check also stops it at the root.
    if (!busy_ && imgBack->isEnabled()) {
        Walk(FillNdsTree);
    }
}

// step is ExpandNdsNode (into the chosen container) or FillNdsTree (one level up); it rewrites the
// context box itself, and ShowListing then clears the choice and sets both buttons for the new
// context.
void frmBrowse::Walk(const WalkStep& step) {
    step(grdContents, BrowseTree, txtCurrentContext, BrowseMode, pictures_);
    ShowListing();
}

// A listing holds no choice: OK gives a row only once the person chose it.
void frmBrowse::ShowListing() {
    ChooseNothing(grdContents);
    UpdateOkButton();
    UpdateBackButton();
}

bool frmBrowse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdContents && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a container opens it and is consumed; on any other row the key goes on to the
        // usual handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            IsContainerRow(grdContents, ChosenRow(grdContents))) {
            grdContents_Expand();
            return true;
        }
        // Up on the first row, or with no current row (-1), goes up a level in directory listings;
        // the key is consumed even when the back button is off.
        if (key == Qt::Key_Up && grdContents->currentRow() <= 0 && imgBack->isVisible()) {
            imgBack_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBrowse::cmdOk_Click() {
    busy_ = true;
    const QString name = GridRowName(grdContents, ChosenRow(grdContents));
    const QString context = txtCurrentContext->text();
    // Context mode returns the listed context whatever row is chosen; a volume is the chosen name
    // joined to the context; a print server returns name and context apart, with no context for a
    // bindery list.
    if (BrowseMode == kContextMode) {
        BrowseChoice = context;
    } else if (BrowseMode == kVolumeMode) {
        BrowseChoice = ChildContext(name, context);
    } else {
        BrowseChoice = name;
        BrowseChoiceContext = BinderyList() ? QString() : context;
    }
    // -1 marks an accepted choice, 0 a cancel, as the callers read BrowseAccepted.
    BrowseAccepted = -1;
    busy_ = false;
    accept();
}

void frmBrowse::cmdCancel_Click() {
    reject();
}

// Cancel and Esc both end here, so the caller finds no choice after either.
void frmBrowse::reject() {
    BrowseAccepted = 0;
    BrowseChoice.clear();
    QDialog::reject();
}

void ShowBrowseDialog(QWidget* owner) {
    // Reset before the dialog is built: when the first listing is cancelled the dialog is never
    // shown, and the caller still finds a cancel.
    BrowseAccepted = 0;
    BrowseChoice.clear();
    frmBrowse dialog(owner);
    if (dialog.Listed()) {
        dialog.exec();
    }
}

}  // namespace console

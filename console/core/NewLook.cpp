/*
 * The console's main window: it builds its menus, tool bar, group tree and printer list from the
 * static tables below, takes its captions from the string table, restores the stored layout, runs
 * detections and turns trap notices into list updates and alerts. The constructor builds and wires
 * the widgets; Form_Load loads the strings, checks for a running console, starts the libraries and
 * shows the banner; FirstDetectionAfterSplash then waits for the banner to go and the window to be
 * idle before the first detection. The flags commandBusy, refreshInProgress_, refreshDue_,
 * startDue_ and showingBox_ keep detections, timer ticks and message boxes from running inside one
 * another.
 */
#include "console/core/NewLook.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <chrono>
#include <utility>

#include "console/cardcalls/BusyScope.h"
#include "console/cardcalls/CardWait.h"
#include "console/core/Alerts.h"
#include "console/core/ConsoleState.h"
#include "console/core/FirmwareServerWindow.h"
#include "console/core/FormHelpers.h"
#include "console/core/Libraries.h"
#include "console/core/Messages.h"
#include "console/core/NoticeBatch.h"
#include "console/core/NoticeBox.h"
#include "console/core/NoticeQueue.h"
#include "console/core/Pictures.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterList.h"
#include "console/core/PrinterStatus.h"
#include "console/core/StartUp.h"
#include "console/core/StringTable.h"
#include "console/core/TrapKeepAlive.h"
#include "console/core/dialogs/frmNotify.h"
#include "console/core/frmAboutBox.h"
#include "console/core/frmBanner.h"
#include "console/core/frmProgress.h"

namespace console {

namespace {

// Stored positions and sizes are in twips and are divided by this to get pixels, so a stored left
// of 1500 places the window at x 100.
constexpr int kTwipsPerPixel = 15;
constexpr int kBannerMs = 3000;
// The group names are ids 100 to 102 and their hints 15001 to 15003; Form_Load adds the group's
// index 0 to 2 to each base.
constexpr int kFirstGroup = 100;
constexpr int kFirstGroupHint = 15001;
constexpr int kFirstColumnTitle = 150;
// Tool tips are numbered over the buttons only, skipping separators: the 13 buttons take ids 200
// to 212.
constexpr int kFirstToolTip = 200;
constexpr int kScanning = 300;
constexpr int kMakerAbbreviation = 400;
constexpr int kFiltersOff = 1160;
constexpr int kFiltersOn = 1161;
constexpr int kAlreadyRunning = 12015;
constexpr int kShuttingDown = 12030;
// How long the end waits for the calls it cancelled: each stops within half a second.
constexpr auto kCallsEndWithin = std::chrono::milliseconds(1000);
constexpr int kNotAvailable = 12091;
constexpr int kAlertLogUnwritable = 12153;
// UpdateMenus acts only on these two states and ignores any other value.
constexpr int kRowCurrent = 1;
constexpr qint64 kNoticesPerTurnMs = 20;  // then input and painting get their turn
constexpr int kNoRow = 4;
// Name of the named mutex whose earlier existence means another console is already running.
constexpr const char* kInstanceName = "QuillmarConsole";

// A parent must appear earlier in kMenus as a Menu to be found; "" and "popup" are never names of
// a Menu, so those entries get no parent and AddMenu puts them on the menu bar or makes the
// free-standing pop-up.
enum class Entry { Menu, Item, Separator };
struct MenuEntry {
    Entry kind;
    const char* name;
    const char* parent;  // "" for the menu bar
    int captionId = 0;   // 0: the next id of the window's block
};

// The menus in the order of their caption ids; separators take none, nor the items that name an id
// of their own.
const MenuEntry kMenus[] = {
    {Entry::Menu, "mnuPrinters", ""},
    {Entry::Menu, "mnuInstall", "mnuPrinters"},
    {Entry::Item, "mnuCreatePort", "mnuInstall"},
    {Entry::Item, "mnuCreatePrinter", "mnuInstall"},
    {Entry::Item, "mnuConfigurePort", "mnuPrinters", 6540},
    {Entry::Item, "mnuDeletePort", "mnuPrinters", 6541},
    {Entry::Item, "mnuDevSetting", "mnuPrinters"},
    {Entry::Separator, "", "mnuPrinters"},
    {Entry::Item, "mnuJobs", "mnuPrinters"},
    {Entry::Separator, "", "mnuPrinters"},
    {Entry::Item, "mnuPreference", "mnuPrinters"},
    {Entry::Separator, "", "mnuPrinters"},
    {Entry::Item, "mnuExit", "mnuPrinters"},
    {Entry::Menu, "mnuView", ""},
    {Entry::Item, "mnuToolBar", "mnuView"},
    {Entry::Item, "mnuStatusBar", "mnuView"},
    {Entry::Separator, "", "mnuView"},
    {Entry::Item, "mnuLargeIcons", "mnuView"},
    {Entry::Item, "mnuSmallIcons", "mnuView"},
    {Entry::Item, "mnuList", "mnuView"},
    {Entry::Separator, "", "mnuView"},
    {Entry::Menu, "mnuPrDetails", "mnuView"},
    {Entry::Item, "mnuColumns", "mnuPrDetails"},
    {Entry::Menu, "mnuFilter", "mnuPrDetails"},
    {Entry::Item, "mnuFilter1", "mnuFilter"},
    {Entry::Item, "mnuFilter2", "mnuFilter"},
    {Entry::Item, "mnuFilter3", "mnuFilter"},
    {Entry::Item, "mnuSort", "mnuPrDetails"},
    {Entry::Separator, "", "mnuView"},
    {Entry::Item, "mnuLocate", "mnuView"},
    {Entry::Separator, "", "mnuView"},
    {Entry::Item, "mnuRefresh", "mnuView"},
    {Entry::Menu, "mnuSetting", ""},
    {Entry::Item, "mnuConfigure", "mnuSetting"},
    {Entry::Item, "mnuProperties", "mnuSetting"},
    {Entry::Separator, "", "mnuSetting"},
    {Entry::Item, "mnuNotify", "mnuSetting"},
    {Entry::Menu, "mnuDiags", ""},
    {Entry::Item, "mnuPrStatus", "mnuDiags"},
    {Entry::Item, "mnuProtocolS", "mnuDiags"},
    {Entry::Separator, "", "mnuDiags"},
    {Entry::Item, "mnuTestPage", "mnuDiags"},
    {Entry::Separator, "", "mnuDiags"},
    {Entry::Item, "mnuFlash", "mnuDiags"},
    {Entry::Separator, "", "mnuDiags"},
    {Entry::Item, "mnuFactory", "mnuDiags"},
    {Entry::Menu, "mnuHlp", ""},
    {Entry::Item, "mnuHelp1", "mnuHlp"},
    {Entry::Item, "mnuHelp2", "mnuHlp"},
    {Entry::Separator, "", "mnuHlp"},
    {Entry::Item, "mnuHelp3", "mnuHlp"},
    {Entry::Menu, "mnuPopup", "popup"},
    {Entry::Item, "mnuConfig", "mnuPopup"},
    {Entry::Item, "mnuRef", "mnuPopup"},
    {Entry::Item, "mnuProp", "mnuPopup"},
    {Entry::Item, "mnuQ", "mnuPopup"},
    {Entry::Item, "mnuPage", "mnuPopup"},
    {Entry::Item, "mnuProtocolStatistics", "mnuPopup"},
};

// The tool bar's buttons, in the order of their tips; "" is a separator.
const char* const kToolButtons[] = {"mnuDevSetting",
                                    "mnuJobs",
                                    "",
                                    "mnuRefresh",
                                    "",
                                    "mnuConfigure",
                                    "mnuProperties",
                                    "mnuPrStatus",
                                    "mnuProtocolS",
                                    "mnuLocate",
                                    "mnuTestPage",
                                    "",
                                    "mnuLargeIcons",
                                    "mnuSmallIcons",
                                    "mnuList",
                                    "",
                                    "mnuHelp2"};

// The commands that need a current row, and those that need a print server that a port uses.
const char* const kRowCommands[] = {"mnuConfigure", "mnuConfig",    "mnuProperties",         "mnuProp",
                                    "mnuPrStatus",  "mnuProtocolS", "mnuProtocolStatistics", "mnuTestPage",
                                    "mnuPage",      "mnuFactory"};
// Enabled only when a row is current and its printer's category is at least kFirstPortCategory.
const char* const kPortCommands[] = {"mnuDevSetting", "mnuJobs", "mnuQ", "mnuConfigurePort", "mnuDeletePort"};
// A printer of category 2 leaves the port commands disabled; one of category 3 or more enables
// them.
constexpr std::uint32_t kFirstPortCategory = 3;

// std::map::at throws std::out_of_range for a name not in the map, so every tool button that
// ToolPicture does not handle first must be listed here.
QStyle::StandardPixmap StandardToolPicture(const QString& name) {
    static const std::map<QString, QStyle::StandardPixmap> pictures = {
        {"mnuDevSetting", QStyle::SP_FileDialogInfoView},
        {"mnuJobs", QStyle::SP_FileDialogListView},
        {"mnuRefresh", QStyle::SP_BrowserReload},
        {"mnuConfigure", QStyle::SP_DriveNetIcon},
        {"mnuProperties", QStyle::SP_ComputerIcon},
        {"mnuPrStatus", QStyle::SP_MessageBoxInformation},
        {"mnuProtocolS", QStyle::SP_FileDialogContentsView},
        {"mnuLocate", QStyle::SP_FileDialogToParent},
        {"mnuTestPage", QStyle::SP_FileIcon},
        {"mnuLargeIcons", QStyle::SP_DesktopIcon},
        {"mnuSmallIcons", QStyle::SP_DirIcon},
        {"mnuList", QStyle::SP_FileDialogDetailedView},
        {"mnuHelp2", QStyle::SP_DialogHelpButton}};
    return pictures.at(name);
}

// The three view buttons take the picture of their view mode, 0 to 2 in the order of views; Locate
// and Help have pictures of their own; every other button takes a style icon.
QIcon ToolPicture(const QStyle* style, const QString& name) {
    const char* views[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList"};
    for (int mode = 0; mode < 3; ++mode) {
        if (name == views[mode]) {
            return ViewModePicture(mode);
        }
    }
    if (name == "mnuLocate") {
        return LocatePicture();
    }
    if (name == "mnuHelp2") {
        return HelpPicture();
    }
    return style->standardIcon(StandardToolPicture(name));
}

}  // namespace

// Widgets made without a parent are given one when added to the splitter, tool bar or status bar;
// the timers are children of the window. The notice queue hands its lines to HandleNotices, and
// the notice box hands each line to txtTrapHandle_Change.
NewLook::NewLook()
    : outTreeList(new QTreeWidget),
      grdDetails(new PrinterList),
      pnlDividor(new QSplitter(Qt::Horizontal)),
      picMenuBar(new QToolBar),
      panel1_(new QLabel),
      panel2_(new QLabel),
      tmrTrapKeeper(new TrapKeepAlive(this)),
      tmrRefresh(new QTimer(this)),
      tmrBanner(new QTimer(this)),
      notices_(new NoticeQueue([this](std::deque<QString>& lines) { HandleNotices(lines); }, this)),
      txtTrapHandle(
          std::make_unique<NoticeBox>([this](const QString& notice) { txtTrapHandle_Change(notice); })) {
    setObjectName("NewLook");
    outTreeList->setObjectName("outTreeList");
    outTreeList->setHeaderHidden(true);
    outTreeList->setRootIsDecorated(false);
    pnlDividor->setObjectName("pnlDividor");
    pnlDividor->addWidget(outTreeList);
    pnlDividor->addWidget(grdDetails);
    // Only the list side grows when the window is resized; the tree starts at 190 pixels and the
    // list at 610.
    pnlDividor->setStretchFactor(1, 1);
    pnlDividor->setSizes({190, 610});
    setCentralWidget(pnlDividor);
    picMenuBar->setObjectName("picMenuBar");
    picMenuBar->setMovable(false);
    picMenuBar->setIconSize(QSize(20, 20));
    addToolBar(picMenuBar);
    statusBar()->setObjectName("pnlStatusBar");
    panel1_->setObjectName("panel1");
    panel2_->setObjectName("panel2");
    statusBar()->addWidget(panel1_, 1);
    statusBar()->addPermanentWidget(panel2_);
    tmrRefresh->setObjectName("tmrRefresh");
    tmrBanner->setObjectName("tmrBanner");
    // The banner timer fires once, 3000 ms after ShowBanner starts it, and closes the banner.
    tmrBanner->setInterval(kBannerMs);
    tmrBanner->setSingleShot(true);
    // BuildMenus must come first: BuildToolBar and ConnectCommands look up the actions it
    // registers, and Action answers nullptr for a name not yet registered.
    BuildMenus();
    BuildToolBar();
    ConnectCommands();
}

NewLook::~NewLook() = default;

// The menu's own action is registered under its name and queued in captionOrder_, so it takes the
// next caption id of the window's block.
QMenu* NewLook::AddMenu(QMenu* parent, const QString& name) {
    auto* menu = parent != nullptr    ? parent->addMenu(name)
                 : name == "mnuPopup" ? new QMenu(name, this)
                                      : menuBar()->addMenu(name);
    menu->setObjectName(name);
    actions_[name] = menu->menuAction();
    captionOrder_ << menu;
    return menu;
}

// An item with a caption id of 0 takes the next id of the block through captionOrder_; any other
// is kept in ownCaptions_ and captioned from that id in Form_Load, as mnuConfigurePort is from
// 6540.
QAction* NewLook::AddItem(QMenu* menu, const QString& name, int captionId) {
    QAction* action = menu->addAction(name);
    action->setObjectName(name);
    actions_[name] = action;
    if (captionId == 0) {
        captionOrder_ << action;
    } else {
        ownCaptions_[action] = captionId;
    }
    return action;
}

void NewLook::BuildMenus() {
    std::map<QString, QMenu*> menus;
    for (const MenuEntry& entry : kMenus) {
        QMenu* parent = menus.count(entry.parent) ? menus[entry.parent] : nullptr;
        switch (entry.kind) {
            case Entry::Menu:
                menus[entry.name] = AddMenu(parent, entry.name);
                break;
            case Entry::Item:
                AddItem(parent, entry.name, entry.captionId);
                break;
            case Entry::Separator:
                parent->addSeparator();
                break;
        }
    }
    // Kept for the list's context menu; it is never added to the menu bar.
    mnuPopup = menus["mnuPopup"];
    Action("mnuRefresh")->setShortcut(Qt::Key_F5);
    Action("mnuPrStatus")->setShortcut(Qt::Key_F6);
    Action("mnuHelp1")->setShortcut(Qt::Key_F1);
    for (const char* name : {"mnuToolBar", "mnuStatusBar"}) {
        Action(name)->setCheckable(true);
        Action(name)->setChecked(true);
    }
    // The group makes the three view items exclusive: checking one unchecks the others.
    viewGroup_ = new QActionGroup(this);
    for (const char* name : {"mnuLargeIcons", "mnuSmallIcons", "mnuList"}) {
        Action(name)->setCheckable(true);
        viewGroup_->addAction(Action(name));
    }
}

// The tool bar holds the same QAction objects as the menus, so enabling, disabling or checking one
// shows on both.
void NewLook::BuildToolBar() {
    for (const char* name : kToolButtons) {
        if (*name == '\0') {
            picMenuBar->addSeparator();
            continue;
        }
        QAction* action = Action(name);
        action->setIcon(ToolPicture(style(), name));
        picMenuBar->addAction(action);
    }
}

QAction* NewLook::Action(const QString& name) const {
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

// Any panel number other than 1 gives the second panel.
QLabel* NewLook::StatusPanel(int panel) const {
    return panel == 1 ? panel1_ : panel2_;
}

plat::WindowHandle NewLook::TrapHandle() const {
    return txtTrapHandle->Handle();
}

// Pop-up entries run the command of the same name.
const std::map<QString, QString> kPopupCommands = {
    {"mnuConfig", "mnuConfigure"}, {"mnuRef", "mnuRefresh"},   {"mnuProp", "mnuProperties"},
    {"mnuQ", "mnuJobs"},           {"mnuPage", "mnuTestPage"}, {"mnuProtocolStatistics", "mnuProtocolS"}};

// The tool bar, status bar and view items are handled here directly; every other item runs
// RunCommand under its own name, or for a pop-up entry under the name of the menu command it
// stands for. Menus themselves get no handler.
void NewLook::ConnectCommands() {
    const auto on = [this](const char* name, auto handler) {
        connect(Action(name), &QAction::triggered, this, handler);
    };
    on("mnuToolBar", [this](bool checked) { picMenuBar->setVisible(checked); });
    on("mnuStatusBar", [this](bool checked) { statusBar()->setVisible(checked); });
    const char* views[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList"};
    // The loop indexes views by mode, so each view item stores its own mode in the options before
    // the view is applied.
    for (int mode = PrinterList::kLargeIcons; mode <= PrinterList::kDetails; ++mode) {
        on(views[mode], [this, mode] {
            State().options.viewMode = mode;
            ApplyViewMode();
        });
    }
    for (const MenuEntry& entry : kMenus) {
        const QString name = entry.name;
        const bool view =
            QStringList{"mnuToolBar", "mnuStatusBar", "mnuLargeIcons", "mnuSmallIcons", "mnuList"}.contains(
                name);
        if (entry.kind == Entry::Item && !view) {
            const auto popup = kPopupCommands.find(name);
            const QString command = popup == kPopupCommands.end() ? name : popup->second;
            on(entry.name, [this, command] { RunCommand(command); });
        }
    }
    connect(outTreeList, &QTreeWidget::itemClicked, this, [this] { outTreeList_Click(); });
    connect(grdDetails, &PrinterList::ItemClicked, this, &NewLook::ListClicked);
    connect(grdDetails, &PrinterList::ItemActivated, this, [this] { RunCommand("mnuConfigure"); });
    connect(grdDetails, &PrinterList::ContextMenuWanted, this,
            [this](const QPoint& at) { mnuPopup->popup(at); });
    // Moving the pointer over the list clears the first status panel.
    connect(grdDetails, &PrinterList::PointerMoved, panel1_, &QLabel::clear);
    connect(grdDetails, &PrinterList::HeaderClicked, this, &NewLook::ColumnClicked);
    connect(tmrRefresh, &QTimer::timeout, this, &NewLook::tmrRefresh_Timer);
    // Queued, so that boxes held back during a Refresh are shown only after mnuRefresh_Click has
    // returned.
    connect(this, &NewLook::RefreshFinished, this, &NewLook::ShowBoxes, Qt::QueuedConnection);
    // Each time the window's work ends, a tick or a start that was held back gets its turn.
    connect(&Busy(), &BusyNotices::Idle, this, &NewLook::RefreshWhenIdle);
    connect(tmrBanner, &QTimer::timeout, this, [this] {
        if (banner_ != nullptr) {
            banner_->close();
        }
    });
}

void NewLook::NotAvailableYet() {
    ShowMessage(kNotAvailable, kWarning);
}

// Returns false when another console already holds the named mutex, after telling so. The product
// title is loaded first, since the boxes shown later use it.
bool NewLook::Form_Load() {
    ConsoleState& state = State();
    state.productTitle = LoadString(0);
    state.makerAbbreviation = LoadString(kMakerAbbreviation);
    // Kept for the life of the window; Form_Unload checks it again and does nothing for a window
    // that was not the first.
    instance_ = std::make_unique<plat::NamedMutex>(kInstanceName);
    if (instance_->AlreadyExisted()) {
        ShowMessageEx(kAlreadyRunning, kWarning, "");
        return false;
    }
    for (int group = 0; group < 3; ++group) {
        auto* item = new QTreeWidgetItem(outTreeList, {LoadString(kFirstGroup + group)});
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        item->setToolTip(0, LoadString(kFirstGroupHint + group));
    }
    // The first group starts as the current one.
    outTreeList->setCurrentItem(outTreeList->topLevelItem(0));
    // The generic captions are given first, then the items with an id of their own replace theirs.
    LocalizeForm(this, 0, captionOrder_);
    for (const auto& [action, id] : ownCaptions_) {
        action->setText(LoadString(id));
    }
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        state.columnTitles[column] = LoadString(kFirstColumnTitle + static_cast<int>(column));
    }
    // With separators skipped, mnuDevSetting takes 200, mnuJobs 201 and mnuRefresh 202.
    int tip = kFirstToolTip;
    for (const char* name : kToolButtons) {
        if (*name != '\0') {
            Action(name)->setToolTip(LoadString(tip++));
        }
    }
    // The libraries start with the trap window's handle before the first rows are built.
    StartUp(txtTrapHandle->Handle());
    ApplyDisplayOptions();
    ShowBanner();
    BuildPrinterRows();
    SortPrinterRows();
    grdDetails->FillPrinterList(false);
    // No row is current yet, so every command that needs one starts disabled.
    UpdateMenus(kNoRow);
    TrapKeeper()->start();
    return true;
}

// The refresh timer is armed only now: no tick runs a detection while the splash is still up.
void NewLook::FirstDetection() {
    // The timer runs only when auto refresh is 1; a detection that already ran, through a command
    // opened during the splash, is not repeated.
    ArmRefreshTimer(State().options.autoRefresh == 1);
    if (!detected_) {
        mnuRefresh_Click();
    }
    State().firmwareWindow = StoredFirmwareWindow();
    grdDetails->SelectCurrentPrinter();
    if (State().currentRow >= 0) {
        UpdateMenus(kRowCurrent);
    }
}

// The callback is kept until the first detection has run. With no banner the start comes on the
// next turn; otherwise it comes, queued, once the banner object is destroyed.
void NewLook::FirstDetectionAfterSplash(std::function<void()> done) {
    startDone_ = std::move(done);
    if (banner_ == nullptr) {
        QTimer::singleShot(0, this, &NewLook::StartWhenIdle);
    } else {
        connect(banner_, &QObject::destroyed, this, &NewLook::StartWhenIdle, Qt::QueuedConnection);
    }
}

// The splash has gone. A command opened meanwhile (or a detection it runs) must not have a
// detection inside it: the start waits, as a kept tick does, until the window is idle.
void NewLook::StartWhenIdle() {
    // Cleared first, so that a start that can now run is not taken up again by RefreshWhenIdle.
    startDue_ = false;
    if (unloaded_) {
        return;
    }
    if (WindowBusy()) {
        // RefreshWhenIdle calls this again when the window's work signals Idle.
        startDue_ = true;
        return;
    }
    FirstDetection();
    if (startDone_) {
        // std::exchange empties the callback before calling it, so it runs at most once.
        std::exchange(startDone_, {})();
    }
}

// The stored window lies on no screen of this display (another screen layout): it opens centred.
void NewLook::ApplyDisplayOptions() {
    // A stored width of 12000 twips gives 800 pixels; the size never falls below the window's
    // minimum size hint.
    const DisplayOptions& options = State().options;
    const QRect stored(options.left / kTwipsPerPixel, options.top / kTwipsPerPixel,
                       options.width / kTwipsPerPixel, options.height / kTwipsPerPixel);
    resize(stored.size().expandedTo(minimumSizeHint()));
    bool onScreen = false;
    // The stored rectangle counts as shown when it overlaps the available area of any screen, even
    // by one pixel.
    for (const QScreen* screen : QGuiApplication::screens()) {
        onScreen = onScreen || screen->availableGeometry().intersects(stored);
    }
    if (onScreen) {
        move(stored.topLeft());
    } else {
        CenterForm(this);
    }
    ApplyViewMode();
    Action("mnuToolBar")->setChecked(options.toolBarVisible);
    picMenuBar->setVisible(options.toolBarVisible);
    Action("mnuStatusBar")->setChecked(options.statusBarVisible);
    statusBar()->setVisible(options.statusBarVisible);
    ShowGroupTree(options.treeVisible);
    SetFilterPanel();
}

void NewLook::GatherDisplayOptions() {
    DisplayOptions& options = State().options;
    // The position is the frame's, as move() takes it; the size the inner area's, as resize() takes it.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // With a normal top-left of (108, 131) and a frame 8 pixels left of and 31 above the inner
    // area, the stored position is (100, 100), that is 1500 twips each.
    const QPoint frame = normal.topLeft() + (frameGeometry().topLeft() - geometry().topLeft());
    options.top = frame.y() * kTwipsPerPixel;
    options.left = frame.x() * kTwipsPerPixel;
    options.height = normal.height() * kTwipsPerPixel;
    options.width = normal.width() * kTwipsPerPixel;
    options.toolBarVisible = Action("mnuToolBar")->isChecked();
    options.statusBarVisible = Action("mnuStatusBar")->isChecked();
    options.treeVisible = !outTreeList->isHidden();
}

void NewLook::ShowGroupTree(bool visible) {
    outTreeList->setVisible(visible);
}

// A mode outside 0 to 2 is still passed to the list but checks no view item; the Columns item is
// enabled only in the details view.
void NewLook::ApplyViewMode() {
    const int mode = State().options.viewMode;
    grdDetails->SetViewMode(mode);
    const char* names[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList"};
    if (mode >= 0 && mode <= 2) {
        Action(names[mode])->setChecked(true);
    }
    Action("mnuColumns")->setEnabled(mode == PrinterList::kDetails);
}

void NewLook::SetFilterPanel() {
    // Any non-zero filter kind shows the filters-on text.
    panel2_->setText(LoadString(State().options.filterKind != 0 ? kFiltersOn : kFiltersOff));
}

void NewLook::ShowBanner() {
    // The banner is a child of the window; the banner timer closes it after 3 seconds if it is
    // still there.
    banner_ = new frmBanner(this);
    banner_->show();
    CenterForm(banner_);
    tmrBanner->start();
}

// A period of 0 seconds means no ticks at all.
void NewLook::ArmRefreshTimer(bool enabled) {
    // A period of 30 seconds starts the timer at 30000 ms; disabled, or a period of 0 or less,
    // stops it.
    const int seconds = State().options.refreshSeconds;
    if (enabled && seconds > 0) {
        tmrRefresh->start(seconds * 1000);
    } else {
        tmrRefresh->stop();
    }
}

// Preference is always enabled; the row commands follow whether a row is current; the port
// commands also need a current printer of a port category.
void NewLook::UpdateMenus(int state) {
    if (state != kRowCurrent && state != kNoRow) {
        return;
    }
    const bool row = state == kRowCurrent;
    Action("mnuPreference")->setEnabled(true);
    for (const char* name : kRowCommands) {
        Action(name)->setEnabled(row);
    }
    const PrinterRow* current = CurrentPrinter();
    const bool ported = row && current != nullptr && current->category >= kFirstPortCategory;
    for (const char* name : kPortCommands) {
        Action(name)->setEnabled(ported);
    }
}

void NewLook::ListClicked() {
    grdDetails->SelectCurrentPrinter();
    // A click that leaves no current row does not disable the row commands.
    if (State().currentRow >= 0) {
        UpdateMenus(kRowCurrent);
    }
}

// Each click reverses the order, even when there are no rows or the title matches no column. The
// sort column is 1-based: a click on the third title stores 3.
void NewLook::ColumnClicked(const QString& title) {
    DisplayOptions& options = State().options;
    options.sortDescending = !options.sortDescending;
    if (State().rows.empty()) {
        return;
    }
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        if (State().columnTitles[column] == title) {
            options.sortColumn = static_cast<int>(column) + 1;
            break;
        }
    }
    // The selected printer is found again by its MAC address after the list is sorted and filled
    // again.
    const QString selected = grdDetails->SelectedMac();
    SortPrinterRows();
    grdDetails->FillPrinterList(true);
    grdDetails->SelectMac(selected);
    grdDetails->SelectCurrentPrinter();
}

void NewLook::outTreeList_Click() {
    // A click on the tree while a command runs does not rebuild the list.
    if (!State().commandBusy) {
        RebuildList();
    }
}

// The rows are built, sorted and shown in this order before the current printer is chosen and the
// menus follow it.
void NewLook::RebuildList() {
    BuildPrinterRows();
    SortPrinterRows();
    grdDetails->FillPrinterList(true);
    grdDetails->SelectCurrentPrinter();
    UpdateMenus(State().currentRow >= 0 ? kRowCurrent : kNoRow);
}

void NewLook::mnuRefresh_Click() {
    ConsoleState& state = State();
    // A Refresh that comes while another command runs, or while the console is ending, is dropped.
    if (state.commandBusy || state.ending) {
        return;
    }
    // The lines that came before the Refresh are handled before it; those that come during it drop.
    notices_->HandleWaiting();
    // Work of the window, however the Refresh came: its end lets the start held meanwhile go on.
    const BusyScope detecting;
    // While set, tree clicks, closing the window and further Refreshes are refused.
    state.commandBusy = true;
    refreshDue_ = false;  // this is the detection a kept tick asked for
    // The timer is stopped for the Refresh and armed again only if it was running: with auto
    // refresh off it stays off.
    const bool timerWasOn = tmrRefresh->isActive();
    tmrRefresh->stop();
    refreshInProgress_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panel1_->setText(LoadString(kScanning));
    {
        frmProgress progress(this);
        // exec blocks until the progress dialog closes; the block destroys the dialog before the
        // list is rebuilt.
        progress.exec();
    }
    // Cleared before outTreeList_Click, which does nothing while a command is busy.
    state.commandBusy = false;
    outTreeList_Click();
    panel1_->clear();
    QApplication::restoreOverrideCursor();
    // Cleared before RefreshFinished, so the queued ShowBoxes can show the boxes held back
    // meanwhile.
    refreshInProgress_ = false;
    detected_ = true;
    ArmRefreshTimer(timerWasOn);
    emit RefreshFinished();
}

void NewLook::tmrRefresh_Timer() {
    // A tick that comes while the window is busy is kept in refreshDue_ and run by
    // RefreshWhenIdle.
    if (WindowBusy()) {
        refreshDue_ = true;
        return;
    }
    refreshDue_ = false;
    mnuRefresh_Click();
}

// Queued, so that the work that just ended has returned first. The held start goes first: its
// detection is the one a kept tick asks for. Auto refresh turned off meanwhile drops the tick.
void NewLook::RefreshWhenIdle() {
    // Nothing held back, or a turn already queued, needs no further turn; refreshQueued_ keeps it
    // to one single-shot at a time.
    if ((!refreshDue_ && !startDue_) || refreshQueued_) {
        return;
    }
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        if (startDue_) {
            StartWhenIdle();
        } else if (tmrRefresh->isActive()) {
            tmrRefresh_Timer();
        } else {
            refreshDue_ = false;
        }
    });
}

// A line is judged by when it came: one that came during a Refresh is dropped, even when the
// library's pumping during the Refresh hands it over. A loss is told whenever it came.
void NewLook::txtTrapHandle_Change(const QString& line) {
    // Only lines that come during a Refresh and are not a loss of traps are dropped.
    if (!refreshInProgress_ || ParseTrapLoss(line)) {
        notices_->Add(line);
    }
}

// As many lines as one turn allows. The rows are rebuilt and the list filled within one handler of
// this thread, never across a turn, so a turn always finds them whole.
void NewLook::HandleNotices(std::deque<QString>& lines) {
    // Lines left when the 20 ms are up stay in the deque for a later turn.
    NoticeBatch batch;
    QElapsedTimer turn;
    turn.start();
    while (!lines.empty() && !turn.hasExpired(kNoticesPerTurnMs)) {
        batch.Take(lines.front());
        lines.pop_front();
    }
    batch.ShowIn(*grdDetails);
    RaiseAlerts(batch.Alerts());
}

// Each alert is given and logged as its notice is handled; the log is open for this turn only, and
// the alerts dialog takes the turn's logged lines at once.
void NewLook::RaiseAlerts(const std::vector<RaisedAlert>& alerts) {
    // One date and time stamp serves every alert of the turn. Alert style 0 beeps, 1 queues a box,
    // any other gives no alert but still logs.
    const ConsoleState& state = State();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString when = locale.toString(now.date(), QLocale::ShortFormat) + "  " +
                         locale.toString(now.time(), QLocale::ShortFormat);
    AlertLogWriter log(state.options.alertLogFile);
    std::vector<AlertLogRecord> logged;
    for (const RaisedAlert& alert : alerts) {
        const bool given = !alert.loss;  // a count of lost traps is only logged
        if (given && state.alertStyle == 0) {
            QApplication::beep();
        } else if (given && state.alertStyle == 1) {
            const QString text = alert.name + " : " + alert.statusText;
            QueueBox([text] { ShowPlainMessage(text, State().productTitle); });
        }
        // A line is logged only while the alert log is on and only when it was written.
        if (state.options.alertLogOn && LogAlert(log, AlertLogLine(alert.name, when, alert.statusText))) {
            logged.push_back({alert.name, when, alert.statusText});
        }
    }
    frmNotify* dialog = frmNotify::Open();
    // The dialog may not be open; it gets nothing when no line went into the log.
    if (dialog != nullptr && !logged.empty()) {
        dialog->AddLogged(logged);
    }
}

// Only a line that went in is shown as logged. A log that cannot be written is told once, not once
// per alert: again only after a line has gone in, or for another file.
bool NewLook::LogAlert(AlertLogWriter& log, const QString& line) {
    // Two failing alerts for the same file tell once; a line that goes in clears the path, so the
    // next failure is told again.
    if (!log.Append(line)) {
        const QString path = AlertLogPath(State().options.alertLogFile);
        if (unwritableLogTold_ != path) {
            unwritableLogTold_ = path;
            QueueBox([path] { ShowMessageEx(kAlertLogUnwritable, kWarning, path); });
        }
        return false;
    }
    unwritableLogTold_.clear();
    return true;
}

// A new ShowBoxes turn is scheduled only when none is showing; a box added while one stands is
// taken by the running loop.
void NewLook::QueueBox(std::function<void()> box) {
    pendingBoxes_.push_back(std::move(box));
    if (!showingBox_) {
        QTimer::singleShot(0, this, &NewLook::ShowBoxes);
    }
}

// One box at a time, in order; notices go on being handled while one stands.
void NewLook::ShowBoxes() {
    // While a Refresh runs, boxes wait; RefreshFinished calls this again afterwards.
    if (showingBox_ || refreshInProgress_) {
        return;
    }
    showingBox_ = true;
    while (!pendingBoxes_.empty() && !refreshInProgress_) {
        // The box is taken off the queue before it is shown, so a box queued while it stands goes
        // behind it; if a Refresh starts meanwhile, the rest wait.
        const std::function<void()> next = std::move(pendingBoxes_.front());
        pendingBoxes_.pop_front();
        next();
    }
    showingBox_ = false;
}

QTimer* NewLook::TrapKeeper() const {
    return tmrTrapKeeper->Timer();
}

void NewLook::tmrTrapKeeper_Timer() {
    // Each tick of the trap keeper's timer starts a new round.
    tmrTrapKeeper->StartRound();
}

void NewLook::closeEvent(QCloseEvent* event) {
    // The window cannot close while a command runs; the close is refused, not deferred.
    if (State().commandBusy) {
        event->ignore();
        return;
    }
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void NewLook::Form_Unload() {
    // Runs once, and never for a window whose Form_Load did not create the mutex or that found
    // another console running.
    if (unloaded_ || instance_ == nullptr || instance_->AlreadyExisted()) {
        return;
    }
    unloaded_ = true;
    // Set before anything else, so that a Refresh asked for from here on returns at once.
    State().ending = true;
    panel1_->setText(LoadString(kShuttingDown));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both timers stop before the options and columns are saved, so no tick runs a detection
    // during the end.
    tmrRefresh->stop();
    TrapKeeper()->stop();
    grdDetails->SaveListColumns();
    ReleaseFirmwareServer(StoredFirmwareWindow());
    GatherDisplayOptions();
    // A call still under way uses the libraries: it is given up and waited for a moment; one that
    // does not end then (a spooler call cannot be interrupted) is left running, with all it uses.
    CancelCardWorkers();
    // The library shutdown waits up to 1000 ms for the cancelled calls to end.
    if (AwaitCardWorkers(kCallsEndWithin)) {
        ShutDown();
    } else {
        callsLeftRunning_ = true;
        ShutDownLeavingCallsRunning();
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace console

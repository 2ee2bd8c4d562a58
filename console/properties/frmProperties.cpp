/*
 * A printer properties dialog that builds seven tabs of captioned lists, number boxes, option
 * pairs and command rows, keeping each setting's list or number box with its label in the lists_
 * and numbers_ maps so that handlers, localization and the accessors reach them by Setting.
 * Form_Load reads the printer with loading_ set, which makes every change handler ignore what the
 * reading puts into the controls. Form_Activate then hides or disables settings by engine type and
 * clears loading_. After that, a chosen list item or option is stored in slots_ and may run
 * dependent rules. A number box records its slot before the first edit and is committed when the
 * person leaves it or through CommitNumbers.
 */
#include "console/properties/frmProperties.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/FormHelpers.h"
#include "console/core/LocalizeForm.h"
#include "console/core/Messages.h"
#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/properties/DeviceRequests.h"
#include "console/properties/EngineTypeRule.h"

namespace console {

namespace {

constexpr int kBaseId = 4000;
// Index of the PS Menu tab, which is the seventh tab that BuildLayout adds (0 is Model Details),
// so reordering the tabs there changes which tab ShowTabPanels tests.
constexpr int kPsTab = 6;
// String-table ids that LoadString reads for the messages and the hint line.
constexpr int kNoPostScript = 32109;
constexpr int kUnableToReadAll = 500;
constexpr int kNoFrontPanel = 12109;
constexpr int kNumberHint = 4099;
constexpr NumberBox::Wrap kFromEnds = NumberBox::Wrap::kFromEnds;
constexpr NumberBox::Wrap kAtOrBeyond = NumberBox::Wrap::kAtOrBeyond;

// A function-local static, so one hook is shared by every dialog and exists before any dialog
// does; SetPauseHook replaces it for all of them.
frmProperties::PauseHook& Hook() {
    static frmProperties::PauseHook hook;
    return hook;
}

// Without focus, tabbing skips the model details boxes.
QLineEdit* ReadOnlyBox() {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QComboBox* ChoiceList() {
    auto* list = new QComboBox;
    list->setMinimumWidth(190);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// A page of label and control pairs in one or two columns, each column filled from the top, with
// whole-width lines below them. A hidden pair leaves no gap.
class PageGrid {
  public:
    // The layouts are parented through page, so a PageGrid can be a short-lived local while the
    // widgets and layouts it places stay with the page; forms_[0] is the left column.
    explicit PageGrid(QWidget* page) : page_(new QVBoxLayout(page)), columns_(new QHBoxLayout) {
        page_->setContentsMargins(16, 16, 16, 16);
        page_->setSpacing(12);
        columns_->setSpacing(28);
        page_->addLayout(columns_);
        for (QFormLayout*& form : forms_) {
            form = new QFormLayout;
            form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
            form->setHorizontalSpacing(10);
            form->setVerticalSpacing(8);
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            columns_->addLayout(form);
        }
    }
    // column must be 0 or 1; it is not checked.
    void Add(int column, QWidget* label, QWidget* control) { forms_[column]->addRow(label, control); }
    QFormLayout* Column(int column) const { return forms_[column]; }
    void AddWide(QWidget* widget) { page_->addWidget(widget); }
    // The stretches go last in each layout, so they push the columns left and the rows up; a
    // widget added with AddWide after Finish would land below the stretch.
    void Finish() {
        columns_->addStretch(1);
        page_->addStretch(1);
    }

  private:
    QVBoxLayout* page_;
    QHBoxLayout* columns_;
    QFormLayout* forms_[2] = {};
};

// The button group, owned by the pair widget, makes the two buttons exclusive of each other and of
// no other button.
QWidget* OptionPair(QRadioButton* first, QRadioButton* second) {
    auto* pair = new QWidget;
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    auto* group = new QButtonGroup(pair);
    group->addButton(first);
    group->addButton(second);
    return pair;
}

// A maintenance command: what it does, and its button.
QGroupBox* CommandRow(QLabel* label, QPushButton* button) {
    auto* box = new QGroupBox;
    auto* layout = new QHBoxLayout(box);
    // The label takes the spare width at stretch 1 and wraps, while the button keeps at least 130
    // pixels.
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    layout->addWidget(button);
    button->setMinimumWidth(130);
    return box;
}

}  // namespace

// The call order below matters: BuildLayout fills lists_ and numbers_, ConnectHandlers and
// Localize walk them, and Localize's label lookups would throw if a page had not been built.
frmProperties::frmProperties(QWidget* parent)
    : QDialog(parent),
      tabDetails(new QTabWidget),
      txtPrinterName(ReadOnlyBox()),
      txtModel(ReadOnlyBox()),
      txtVersion(ReadOnlyBox()),
      lblPrinterName(new QLabel("Printer name:")),
      lblModel(new QLabel("Model:")),
      lblVersion(new QLabel("Software version:")),
      lblOrientation(new QLabel("Orientation:")),
      optPortrait(new QRadioButton("Portrait")),
      optLandscape(new QRadioButton("Landscape")),
      lblXon(new QLabel("Robust XON:")),
      optXON(new QRadioButton("On")),
      optXOFF(new QRadioButton("Off")),
      cmbTypeFace(ChoiceList()),
      lblTypeFace(new QLabel("Typeface:")),
      lblMenuClear(new QLabel("Menus")),
      cmdMenuClear(new QPushButton("Reset")),
      lblFuser(new QLabel("Fuser")),
      cmdFuser(new QPushButton("Clean")),
      lblOpc(new QLabel("Drum")),
      cmdOpc(new QPushButton("Clean")),
      lblPCL(new QLabel("PCL fonts")),
      cmdPCL(new QPushButton("Print")),
      lblPS(new QLabel("PS fonts")),
      cmdPS(new QPushButton("Print")),
      lblTips(new QLabel),
      ProgressBar1(new QProgressBar),
      pbuOK(new QPushButton("OK")),
      pbuCancel(new QPushButton("Cancel")) {
    setObjectName("frmProperties");
    pbuOK->setObjectName("pbuOK");
    pbuCancel->setObjectName("pbuCancel");
    BuildLayout();
    ConnectHandlers();
    Localize();
}

// An empty function makes Pause sleep again.
void frmProperties::SetPauseHook(PauseHook hook) {
    Hook() = std::move(hook);
}

// The printer's pause is waited for as its answers are: off the console's thread, with Cancel.
void frmProperties::Pause(int milliseconds) const {
    if (Hook()) {
        Hook()(milliseconds);
    } else {
        CallCard(adapter_, [milliseconds] {
            QThread::msleep(static_cast<unsigned long>(milliseconds));
            return 0;
        });
    }
}

// Each setting may be added once, since the map keeps only the last control and ConnectHandlers
// reaches controls only through the map.
void frmProperties::AddList(QFormLayout* column, Setting setting, const char* caption) {
    auto* label = new QLabel(caption);
    auto* list = ChoiceList();
    lists_[setting] = {list, label};
    column->addRow(label, list);
}

void frmProperties::AddNumber(QFormLayout* column, Setting setting, const char* caption, NumberBox* box,
                              double scale, const char* fallback) {
    auto* label = new QLabel(caption);
    box->setMinimumWidth(110);
    // OK and Cancel settle every box themselves.
    box->SetSettledBy({pbuOK, pbuCancel});
    // Starts unedited, with an empty before slot; NumberEdited fills it on the first edit.
    numbers_[setting] = {box, label, scale, fallback, false, {}};
    column->addRow(label, box);
}

void frmProperties::BuildLayout() {
    // The order of these calls fixes the tab indices, which kPsTab and CommitNumbers' page search
    // depend on.
    tabDetails->addTab(ModelPage(), "Model Details");
    tabDetails->addTab(PrintingPage(), "Printing Menu");
    tabDetails->addTab(ConfigPage(), "Config Menu");
    tabDetails->addTab(JobPage(), "Job Menu");
    tabDetails->addTab(PclPage(), "PCL Menu");
    tabDetails->addTab(IoPage(), "I/O Menu");
    tabDetails->addTab(PsPage(), "PS Menu");
    lblTips->setFrameShape(QFrame::StyledPanel);
    lblTips->setFrameShadow(QFrame::Sunken);
    // The minimum height keeps the hint line from collapsing when ShowTabPanels empties it.
    lblTips->setMinimumHeight(lblTips->fontMetrics().height() + 6);
    ProgressBar1->setRange(0, 50);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(160);
    ProgressBar1->hide();
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(pbuOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(pbuCancel, QDialogButtonBox::RejectRole);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblTips, 1);
    foot->addWidget(ProgressBar1);
    foot->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(tabDetails, 1);
    layout->addLayout(foot);
    MakeDefaultButton(pbuOK);
}

QWidget* frmProperties::ModelPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    for (QLineEdit* box : {txtPrinterName, txtModel, txtVersion}) {
        box->setMinimumWidth(300);
    }
    grid.Add(0, lblPrinterName, txtPrinterName);
    grid.Add(0, lblModel, txtModel);
    grid.Add(0, lblVersion, txtVersion);
    grid.Finish();
    return page;
}

QWidget* frmProperties::PrintingPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    QFormLayout* left = grid.Column(0);
    QFormLayout* right = grid.Column(1);
    AddList(left, Setting::PaperSize, "Paper size:");
    AddList(left, Setting::MpSize, "MP tray size:");
    // A bad copy count falls back to 1; the margins below have no fallback, so a bad margin keeps
    // its text and its old setting.
    AddNumber(left, Setting::Copies, "Copies:", new NumberBox(1, 999, 1, kFromEnds), 1, "1");
    grid.Add(0, lblOrientation, OptionPair(optPortrait, optLandscape));
    AddList(left, Setting::Tray, "Paper tray:");
    // Shown in tenths and stored times 10: 9.9 is stored as 99.
    AddNumber(left, Setting::TopMargin, "Top margin:", new NumberBox(0, 9.9, 0.1, kAtOrBeyond), 10);
    AddNumber(left, Setting::LeftMargin, "Left margin:", new NumberBox(0, 9.9, 0.1, kAtOrBeyond), 10);
    AddList(right, Setting::Duplex, "Duplex:");
    AddList(right, Setting::AutoCr, "Line ending:");
    AddList(right, Setting::Resolution, "Resolution (dpi):");
    AddList(right, Setting::WideA4, "Wide A4:");
    // The fallbacks are the lowest sizes, 76 and 127 mm.
    AddNumber(right, Setting::CustomWidth, "Custom width (mm):", new NumberBox(76, 215, 1, kFromEnds), 1,
              "76");
    AddNumber(right, Setting::CustomHeight, "Custom height (mm):", new NumberBox(127, 355, 1, kFromEnds), 1,
              "127");
    grid.Finish();
    return page;
}

QWidget* frmProperties::ConfigPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    // The first five settings (index 0 to 4, Emulation to AutoContinue) go in the left column and
    // TonerSave onwards go in the right.
    const std::pair<Setting, const char*> settings[] = {
        {Setting::Emulation, "Emulation:"},        {Setting::TraySwitch, "Tray switch:"},
        {Setting::LockTray, "Lock tray:"},         {Setting::PowerSave, "Power save:"},
        {Setting::AutoContinue, "Auto continue:"}, {Setting::TonerSave, "Toner save:"},
        {Setting::JamRecovery, "Jam recovery:"},   {Setting::TonerLow, "Toner low:"},
        {Setting::Altitude, "Altitude:"},
    };
    int index = 0;
    for (const auto& [setting, caption] : settings) {
        AddList(grid.Column(index++ < 5 ? 0 : 1), setting, caption);
    }
    grid.Finish();
    return page;
}

QWidget* frmProperties::JobPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    QFormLayout* left = grid.Column(0);
    QFormLayout* right = grid.Column(1);
    AddList(left, Setting::Srt, "Image enhancement:");
    // Scale 1 with no fallback, so the seconds are stored as shown.
    AddNumber(left, Setting::IoTimeout, "I/O time-out (s):", new NumberBox(0, 300, 1, kAtOrBeyond), 1);
    AddList(left, Setting::Density, "Toner density:");
    AddList(left, Setting::PaperType, "Paper type:");
    AddList(left, Setting::Smet, "Edge smoothing:");
    // The duplex margins use kFromEnds, whereas the page margins on the printing tab use
    // kAtOrBeyond.
    AddNumber(right, Setting::DuplexTop, "Duplex top margin:", new NumberBox(0, 9.9, 0.1, kFromEnds), 10);
    AddNumber(right, Setting::DuplexLeft, "Duplex left margin:", new NumberBox(0, 9.9, 0.1, kFromEnds), 10);
    // Whole numbers stored times 10: 22 is stored as 220.
    AddNumber(right, Setting::ShortEdge, "Short edge binding:", new NumberBox(0, 22, 1, kAtOrBeyond), 10);
    AddNumber(right, Setting::LongEdge, "Long edge binding:", new NumberBox(0, 22, 1, kAtOrBeyond), 10);
    grid.AddWide(CommandRow(lblMenuClear, cmdMenuClear));
    grid.AddWide(CommandRow(lblFuser, cmdFuser));
    grid.AddWide(CommandRow(lblOpc, cmdOpc));
    grid.Finish();
    return page;
}

QWidget* frmProperties::PclPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    // The typeface list is placed directly rather than through AddList, so it is not in lists_.
    // List() special-cases it, and ConnectHandlers connects it by itself.
    cmbTypeFace->setMinimumWidth(230);
    grid.Add(0, lblTypeFace, cmbTypeFace);
    AddList(grid.Column(0), Setting::SymbolSet, "Symbol set:");
    AddList(grid.Column(0), Setting::Courier, "Courier:");
    QFormLayout* right = grid.Column(1);
    AddNumber(right, Setting::Lines, "Lines per page:", new NumberBox(5, 128, 1, kAtOrBeyond), 1);
    // Pitch is stored times 100 (10.5 as 1050), and point size times 4 (12.25 as 49).
    AddNumber(right, Setting::Pitch, "Pitch:", new NumberBox(0.44, 99.99, 0.01, kAtOrBeyond), 100);
    AddNumber(right, Setting::Point, "Point size:", new NumberBox(4, 99.75, 0.25, kAtOrBeyond), 4);
    grid.AddWide(CommandRow(lblPCL, cmdPCL));
    grid.Finish();
    return page;
}

QWidget* frmProperties::IoPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    AddList(grid.Column(0), Setting::BaudRate, "Baud rate:");
    grid.Add(0, lblXon, OptionPair(optXON, optXOFF));
    grid.Finish();
    return page;
}

QWidget* frmProperties::PsPage() {
    auto* page = new QWidget;
    PageGrid grid(page);
    AddList(grid.Column(0), Setting::PsError, "Print PostScript errors:");
    grid.AddWide(CommandRow(lblPS, cmdPS));
    grid.Finish();
    return page;
}

// The captions go to LocalizeForm in the sequence built here, which follows the pages but not
// always the column layout.
void frmProperties::Localize() {
    CaptionOrder order;
    order << pbuOK << pbuCancel << tabDetails << lblPrinterName << lblModel << lblVersion;
    // Looks in lists_ first and then uses numbers_.at, which throws std::out_of_range for a
    // setting in neither map, so every setting named here must have been added by a page builder.
    const auto label = [this](Setting setting) {
        return lists_.count(setting) != 0 ? lists_.at(setting).label : numbers_.at(setting).label;
    };
    for (Setting setting : {Setting::PaperSize, Setting::MpSize, Setting::Copies}) {
        order << label(setting);
    }
    order << lblOrientation << optPortrait << optLandscape;
    for (Setting setting :
         {Setting::Tray,         Setting::TopMargin,    Setting::LeftMargin, Setting::Duplex,
          Setting::AutoCr,       Setting::Resolution,   Setting::WideA4,     Setting::CustomWidth,
          Setting::CustomHeight, Setting::Emulation,    Setting::TraySwitch, Setting::LockTray,
          Setting::PowerSave,    Setting::AutoContinue, Setting::TonerSave,  Setting::JamRecovery,
          Setting::TonerLow,     Setting::Altitude,     Setting::Srt,        Setting::IoTimeout,
          Setting::Density,      Setting::PaperType,    Setting::Smet,       Setting::DuplexTop,
          Setting::DuplexLeft,   Setting::ShortEdge,    Setting::LongEdge}) {
        order << label(setting);
    }
    order << lblMenuClear << cmdMenuClear << lblFuser << cmdFuser << lblOpc << cmdOpc << lblTypeFace;
    // Courier comes after the number settings here, although it sits in the left column under
    // SymbolSet.
    for (Setting setting :
         {Setting::SymbolSet, Setting::Lines, Setting::Pitch, Setting::Point, Setting::Courier}) {
        order << label(setting);
    }
    order << lblPCL << cmdPCL << label(Setting::BaudRate) << lblXon << optXON << optXOFF
          << label(Setting::PsError) << lblPS << cmdPS;
    LocalizeForm(this, kBaseId, order);
}

void frmProperties::ConnectHandlers() {
    // C++17 lambdas cannot capture structured bindings, so each setting is copied by an
    // init-capture.
    for (const auto& [setting, control] : lists_) {
        connect(control.list, &QComboBox::activated, this,
                [this, setting = setting] { ListClicked(setting); });
    }
    for (const auto& [setting, control] : numbers_) {
        connect(control.box, &NumberBox::Edited, this, [this, setting = setting] { NumberEdited(setting); });
        // A number box is taken as it stands once the person leaves it.
        connect(control.box, &NumberBox::Left, this, [this, setting = setting] { CommitNumber(setting); });
        // Lets eventFilter see the pointer entering each number box.
        control.box->installEventFilter(this);
    }
    // Stores the list position itself as the value, not a code looked up in choices_ as
    // ListClicked does.
    connect(cmbTypeFace, &QComboBox::activated, this, [this](int position) {
        if (!loading_) {
            slots_.Store(Setting::Typeface, QString::number(position));
            ApplyTypefaceRule();
        }
    });
    // Portrait stores 1 and Landscape 2; for Robust XON, Off stores 1 and On stores 2.
    connect(optPortrait, &QRadioButton::clicked, this, [this] { OptionClicked(Setting::Orientation, "1"); });
    connect(optLandscape, &QRadioButton::clicked, this, [this] { OptionClicked(Setting::Orientation, "2"); });
    connect(optXOFF, &QRadioButton::clicked, this, [this] { OptionClicked(Setting::RobustXon, "1"); });
    connect(optXON, &QRadioButton::clicked, this, [this] { OptionClicked(Setting::RobustXon, "2"); });
    connect(tabDetails, &QTabWidget::currentChanged, this, &frmProperties::ShowTabPanels);
    connect(pbuOK, &QPushButton::clicked, this, &frmProperties::pbuOK_Click);
    // Cancel rejects at once: no number box is committed and nothing is written.
    connect(pbuCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdMenuClear, &QPushButton::clicked, this, &frmProperties::cmdMenuClear_Click);
    connect(cmdFuser, &QPushButton::clicked, this, &frmProperties::cmdFuser_Click);
    connect(cmdOpc, &QPushButton::clicked, this, &frmProperties::cmdOpc_Click);
    connect(cmdPCL, &QPushButton::clicked, this, &frmProperties::cmdPCL_Click);
    connect(cmdPS, &QPushButton::clicked, this, &frmProperties::cmdPS_Click);
}

// Returns null for a setting with no list.
QComboBox* frmProperties::List(Setting setting) const {
    if (setting == Setting::Typeface) {
        return cmbTypeFace;
    }
    const auto found = lists_.find(setting);
    return found == lists_.end() ? nullptr : found->second.list;
}

NumberBox* frmProperties::Box(Setting setting) const {
    const auto found = numbers_.find(setting);
    return found == numbers_.end() ? nullptr : found->second.box;
}

// Any setting other than Orientation gets the XON pair; first is Portrait or On.
QRadioButton* frmProperties::Option(Setting setting, bool first) const {
    if (setting == Setting::Orientation) {
        return first ? optPortrait : optLandscape;
    }
    return first ? optXON : optXOFF;
}

QPushButton* frmProperties::Command(Setting setting) const {
    switch (setting) {
        case Setting::MenuClear:
            return cmdMenuClear;
        case Setting::Fuser:
            return cmdFuser;
        case Setting::Opc:
            return cmdOpc;
        default:
            return nullptr;
    }
}

// The setting must have a list. A text not in it gives item -1, which clears the selection and is
// still sent to the handlers; ListClicked reads the shown text, not the index.
void frmProperties::Choose(Setting setting, const QString& text) {
    QComboBox* list = List(setting);
    const int item = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(item);
    emit list->activated(item);
}

// loading_ stays set while ReadAllMenus fills the controls. If the reading fails it stays set
// until Form_Activate, which reports the failure. With no current printer row, adapter_ keeps its
// old value.
void frmProperties::Form_Load() {
    adjustSize();
    CenterForm(this);
    engineType_ = kEngineCompact;
    writeDelay_ = 100;
    loading_ = true;
    if (const PrinterRow* row = CurrentPrinter()) {
        adapter_ = row->mac;
    }
    ReadAllMenus();
    if (readOk_) {
        tabDetails->setCurrentIndex(0);
        loading_ = false;
    }
}

// Returns false only for the external engine, and then leaves loading_ as it was. The custom-paper
// engine swaps the tray size, duplex and wide A4 lists for the custom width and height, and
// disables tray options and the three maintenance commands.
bool frmProperties::Form_Activate() {
    if (engineType_ == kEngineExternal) {
        ShowPlainMessage(LoadString(kNoFrontPanel), State().productTitle);
        return false;
    }
    const bool customPaper = engineType_ == kEngineCustomPaper;
    for (Setting setting : {Setting::MpSize, Setting::Duplex, Setting::WideA4}) {
        ShowSetting(setting, !customPaper);
    }
    ShowSetting(Setting::CustomWidth, customPaper);
    ShowSetting(Setting::CustomHeight, customPaper);
    if (customPaper) {
        for (Setting setting :
             {Setting::TraySwitch, Setting::TonerLow, Setting::LockTray, Setting::Altitude}) {
            EnableSetting(setting, false);
        }
        for (QPushButton* command : {cmdMenuClear, cmdFuser, cmdOpc}) {
            command->setEnabled(false);
        }
    } else {
        EnableSetting(Setting::PsError, false);
    }
    if (!readOk_) {
        ShowPlainMessage(LoadString(kUnableToReadAll), State().productTitle);
    }
    loading_ = false;
    return true;
}

// The hint line tells how the number boxes are changed while the pointer is over one.
bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
    // The hint is only set on entry and is not cleared on leaving; ShowTabPanels replaces it on a
    // tab change. The event is passed on, not consumed.
    if (event->type() == QEvent::Enter && qobject_cast<NumberBox*>(watched) != nullptr) {
        lblTips->setText(LoadString(kNumberHint));
    }
    return QDialog::eventFilter(watched, event);
}

void frmProperties::ShowTabPanels(int tab) {
    // On the PS tab with its print command disabled, the line tells why; on any other tab it is
    // cleared.
    lblTips->setText(tab == kPsTab && !cmdPS->isEnabled() ? LoadString(kNoPostScript) : QString());
}

void frmProperties::ListClicked(Setting setting) {
    if (loading_) {
        return;
    }
    // choices_[setting] inserts an empty table for a setting that has none. A text with no code
    // leaves the slot unchanged, but the dependent rules below still run.
    if (const auto code = CodeOf(choices_[setting], TextOf(setting))) {
        slots_.Store(setting, QString::number(*code));
    }
    switch (setting) {
        case Setting::PaperSize:
            ApplyCustomPaperRule();
            ApplyMarginRule();
            ApplyPaperTypeRule();
            break;
        case Setting::Tray:
            TrayRule();
            break;
        case Setting::Duplex:
            ApplyPaperSizeRule();
            ApplyMPSizeRule();
            ApplyDuplexRule();
            break;
        case Setting::TraySwitch:
            ApplyLockTrayRule();
            break;
        default:
            break;
    }
}

// On engine types 2 to 4 a tray other than the first is written at once: the printer's paper
// choices depend on it and are read again.
void frmProperties::TrayRule() {
    const CardAction action;
    // On this engine type nothing is written here; the three rules run whatever tray was chosen.
    if (engineType_ == kEngineOffice) {
        ApplyPaperSizeRule();
        ApplyPaperTypeRule();
        ApplyLockTrayRule();
        return;
    }
    // An unchanged tray slot only needs the paper type rule.
    if (!slots_.At(Setting::Tray).changed) {
        ApplyPaperTypeRule();
        return;
    }
    const ChoiceTable& trays = choices_[Setting::Tray];
    // An empty table or a text other than the first entry counts as a tray other than the first.
    if (trays.empty() || TextOf(Setting::Tray) != trays.front().text) {
        const std::int32_t result =
            SetIntegers(adapter_, {slots_.ValueOid(Setting::Tray)}, {slots_.At(Setting::Tray).valueText});
        if (result != 0) {
            // On a failed write the choices are not read again and the paper type rule is skipped.
            ShowResult(result, kWarning);
            return;
        }
        // Set around the refresh so that rebuilding the lists does not run ListClicked again.
        loading_ = true;
        RefreshTrayChoices();
        loading_ = false;
        ApplyPaperTypeRule();
        return;
    }
    // Choosing the first tray skips the paper size rule on the custom-paper engine.
    if (engineType_ != kEngineCustomPaper) {
        ApplyPaperSizeRule();
    }
    ApplyTraySwitchRule();
    ApplyPaperTypeRule();
}

void frmProperties::OptionClicked(Setting setting, const char* value) {
    if (loading_) {
        return;
    }
    slots_.Store(setting, value);
    if (setting == Setting::Orientation) {
        // A change of orientation runs the margin rule again.
        ApplyMarginRule();
    }
}

// Stores a typed, pasted or stepped number in the written unit. While the text is no number in the
// box's range the setting keeps what it held before the editing began: nothing is checked or
// reported per key, as a number is typed one digit at a time.
void frmProperties::NumberEdited(Setting setting) {
    if (loading_) {
        return;
    }
    NumberControl& control = numbers_.at(setting);
    NumberBox* box = control.box;
    // before is taken only on the first edit of a run; CommitNumber ends the run by clearing
    // edited.
    if (!control.edited) {
        control.edited = true;
        control.before = slots_.At(setting);
    }
    if (box->InRange()) {
        // Number() is read only while InRange holds; e.g. a margin of 2.5 with scale 10 stores
        // NumberText(25).
        slots_.Store(setting, NumberText(*box->Number() * control.scale));
    } else {
        slots_.Restore(setting, control.before);
    }
}

// A box the person edited is taken as it stands when they leave it or press OK: a number outside its
// range (or off its step) is reported, then gives way to the box's fall-back, shown; a box without
// one keeps its text and its setting stays as it was. False when the box held such a number, so
// that OK writes nothing the person has not seen. A box only visited writes nothing.
bool frmProperties::CommitNumber(Setting setting) {
    NumberControl& control = numbers_.at(setting);
    // A box that was only visited, read while loading or holds a number in range ends its edit run
    // here and counts as taken.
    if (loading_ || !control.edited || control.box->InRange()) {
        control.edited = false;
        return true;
    }
    control.box->CheckRange();
    if (control.fallback != nullptr) {
        control.box->ShowText(control.fallback);
        // The fallback text is stored like a fresh in-range edit; edited is still true, so before
        // is not taken again. A box with no fallback keeps edited set, so the next commit reports
        // it again.
        NumberEdited(setting);
        control.edited = false;
    }
    // False even after a fallback is shown, so OK stops and the person sees the new value.
    return false;
}

// False when a box holds a number it cannot take: that box then has the focus, on its page.
bool frmProperties::CommitNumbers() {
    // The map is walked in Setting order, and it stops at the first failing box, so later boxes
    // stay uncommitted until the next call.
    for (const auto& [setting, control] : numbers_) {
        if (!CommitNumber(setting)) {
            for (int tab = 0; tab < tabDetails->count(); ++tab) {
                // Selects whichever tab page contains the box, so that setFocus can reach it.
                if (tabDetails->widget(tab)->isAncestorOf(control.box)) {
                    tabDetails->setCurrentIndex(tab);
                }
            }
            control.box->setFocus();
            control.box->selectAll();
            return false;
        }
    }
    return true;
}

}  // namespace console

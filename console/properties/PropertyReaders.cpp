// How the printer properties dialog reads the printer: its engine type, the choices each menu
// offers and the values it holds.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/properties/DeviceRequests.h"
#include "console/properties/EngineTypeRule.h"
#include "console/properties/frmProperties.h"

namespace console {

namespace {

// These string ids name the menus in failure messages. ReportReadFailure loads them with
// LoadString.
constexpr int kNotRead = 4671;
constexpr int kModelDetails = 4672;
constexpr int kPrintingMenu = 4673;
constexpr int kConfigMenu = 4674;
constexpr int kJobMenu = 4675;
constexpr int kPclMenu = 4677;
constexpr int kPsMenu = 4678;
constexpr int kUnknownEngine = 12110;
const char* const kModel = "1.3.6.1.4.1.32473.11.5.1.1.1.1.1.0";
const char* const kVersion = "1.3.6.1.4.1.32473.11.5.1.1.1.1.2.0";
const char* const kTypeWord = "1.3.6.1.4.1.32473.11.5.1.1.1.1.3.0";

// Surrounding spaces are ignored, and text that is empty or not a number gives 0, so " 12 " gives
// 12 and "abc" gives 0.
std::int64_t Number(const QString& text) {
    return text.trimmed().toLongLong();
}

// The config menu's settings: only the office engine has the altitude.
std::vector<Setting> ConfigSettings(int engineType) {
    // The reply is matched to settings by position, so the order here is the order of the objects
    // requested. Altitude goes last so the other positions stay the same for every engine.
    std::vector<Setting> settings = {Setting::Emulation,   Setting::TraySwitch,   Setting::LockTray,
                                     Setting::PowerSave,   Setting::AutoContinue, Setting::TonerSave,
                                     Setting::JamRecovery, Setting::TonerLow};
    if (engineType == kEngineOffice) {
        settings.push_back(Setting::Altitude);
    }
    return settings;
}

}  // namespace

// A cancelled read shows nothing, but it still marks the dialog as not read, just like any other
// failure.
void frmProperties::ReportReadFailure(std::int32_t result, int menuName) {
    if (result != kCardCallCancelled) {
        ShowMessageEx(kNotRead, kWarning, LoadString(menuName) + " (" + ResultText(result) + ")");
    }
    readOk_ = false;
}

// The order matters. The engine type must be known before the settings table and the choice lists
// are built from it. The choice tables must exist before ShowCapability filters them by mask.
// Values are selected only in lists that the masks have filled.
void frmProperties::ReadAllMenus() {
    DetectEngineType();
    if (!readOk_) {
        return;
    }
    const bool postScript = HasPostScript();
    lblPS->setEnabled(postScript);
    cmdPS->setEnabled(postScript);
    slots_.BuildSettingsTable(engineType_);
    FillChoiceLists();
    if (ReadAllCapabilities()) {
        ReadAllValues();
    }
}

void frmProperties::DetectEngineType() {
    if (const PrinterRow* row = CurrentPrinter()) {
        txtPrinterName->setText(row->name);
    }
    QString reply;
    // Model and version come back in one request. If it fails, engineType_ keeps its earlier value
    // and readOk_ becomes false.
    const std::int32_t result = GetObjectList(adapter_, {kModel, kVersion}, reply);
    if (result != 0) {
        ReportReadFailure(result, kModelDetails);
        return;
    }
    readOk_ = true;
    const std::vector<QString> values = ParseReply(reply);
    // Missing answers leave the boxes empty rather than indexing past the reply.
    txtModel->setText(values.empty() ? QString() : values[0]);
    txtVersion->setText(values.size() < 2 ? QString() : values[1]);
    engineType_ = EngineTypeByModel(txtModel->text(), txtVersion->text());
    if (engineType_ != 0) {
        return;
    }
    // EngineTypeByModel returns 0 when it has no match for the model. In that case the type word
    // is asked for, with the compact type as the fall-back.
    engineType_ = kEngineCompact;
    // A type word that cannot be read leaves the engine type 2, without a word.
    if (GetObjectList(adapter_, {kTypeWord}, reply) != 0) {
        return;
    }
    const std::vector<QString> word = ParseReply(reply);
    // An empty reply counts as word 0.
    const int byWord = EngineTypeByWord(static_cast<std::int32_t>(word.empty() ? 0 : Number(word[0])));
    // An unknown word shows a message but keeps the compact type, and readOk_ stays true, so the
    // menus are still read.
    if (byWord == 0) {
        ShowPlainMessage(LoadString(kUnknownEngine), State().productTitle);
        return;
    }
    engineType_ = byWord;
    // An external print server has no front panel: nothing more is read.
    readOk_ = engineType_ != kEngineExternal;
}

void frmProperties::FillChoiceLists() {
    choices_.clear();
    // Every setting in lists_ gets a table for the current engine. Most lists are filled later by
    // ShowCapability, once their masks are known.
    for (const auto& [setting, control] : lists_) {
        choices_[setting] = MakeChoiceTable(setting, engineType_);
    }
    // Symbol sets have no mask: the list holds them all but the two that engine type 4 keeps back.
    ChoiceTable symbols = choices_[Setting::SymbolSet];
    if (engineType_ == kEngineCustomPaper) {
        symbols.resize(symbols.size() - 2);
    }
    FillList(List(Setting::SymbolSet), symbols);
    // The typeface list is filled in a fixed order, because ShowValue selects a typeface by using
    // its number as the list index.
    cmbTypeFace->clear();
    for (const QString& face : TypefaceTexts()) {
        cmbTypeFace->addItem(face);
    }
}

// One request for an object of each setting; a failure is reported with the menu's name.
std::int32_t frmProperties::ReadObjects(const std::vector<Setting>& settings, SlotOid oid, int menuName,
                                        std::vector<QString>& objects) {
    // oid is a PropertySlots member pointer, so one routine reads either the capability objects or
    // the value objects of the settings.
    QStringList oids;
    for (Setting setting : settings) {
        oids << (slots_.*oid)(setting);
    }
    QString reply;
    const std::int32_t result = GetObjectList(adapter_, oids, reply);
    // On failure, objects is left untouched and the result is returned for the caller to stop on.
    if (result != 0) {
        ReportReadFailure(result, menuName);
        return result;
    }
    readOk_ = true;
    objects = ParseReply(reply);
    return 0;
}

bool frmProperties::ReadCapabilities(const std::vector<Setting>& settings, int menuName) {
    std::vector<QString> masks;
    if (ReadObjects(settings, &PropertySlots::CapabilityOid, menuName, masks) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
        // When the reply has fewer masks than settings, the rest get mask 0. For example, 8
        // settings and 6 masks leave the last two lists empty and disabled, apart from paper size.
        ShowCapability(settings[i], i < masks.size() ? Number(masks[i]) : 0);
    }
    return true;
}

void frmProperties::ShowCapability(Setting setting, std::int64_t mask) {
    // The mask is kept in masks_ for each setting. For the two radio settings, any nonzero mask
    // enables both options.
    masks_[setting] = mask;
    if (setting == Setting::Orientation || setting == Setting::RobustXon) {
        Option(setting, true)->setEnabled(mask != 0);
        Option(setting, false)->setEnabled(mask != 0);
        if (setting == Setting::RobustXon) {
            lblXon->setEnabled(mask != 0);
        }
        return;
    }
    // The list shows only the choices whose bits the mask offers.
    const ChoiceTable offered = Offered(choices_[setting], mask);
    FillList(List(setting), offered);
    // An empty paper size list stays enabled, as the printer's own panel shows it.
    EnableSetting(setting, setting == Setting::PaperSize || !offered.empty());
}

bool frmProperties::ReadPrintingCapabilities() {
    // The custom-paper engine has no MP size, duplex or wide A4, so those are not read.
    if (engineType_ == kEngineCustomPaper) {
        return ReadCapabilities(
            {Setting::PaperSize, Setting::Orientation, Setting::Tray, Setting::AutoCr, Setting::Resolution},
            kPrintingMenu);
    }
    return ReadCapabilities({Setting::PaperSize, Setting::MpSize, Setting::Orientation, Setting::Tray,
                             Setting::Duplex, Setting::AutoCr, Setting::Resolution, Setting::WideA4},
                            kPrintingMenu);
}

bool frmProperties::ReadConfigCapabilities() {
    if (engineType_ != kEngineOffice) {
        // Other engines do not read the altitude, so its list is emptied and disabled here rather
        // than left as before.
        List(Setting::Altitude)->clear();
        EnableSetting(Setting::Altitude, false);
    }
    return ReadCapabilities(ConfigSettings(engineType_), kConfigMenu);
}

bool frmProperties::ReadJobCapabilities() {
    return ReadCapabilities({Setting::Srt, Setting::Density, Setting::PaperType, Setting::Smet,
                             Setting::BaudRate, Setting::RobustXon, Setting::Courier},
                            kJobMenu);
}

bool frmProperties::ReadPostScriptCapabilities() {
    // Only the custom-paper engine reads the PostScript error setting. For every other engine this
    // succeeds without a request.
    return engineType_ != kEngineCustomPaper || ReadCapabilities({Setting::PsError}, kPsMenu);
}

bool frmProperties::ReadAllCapabilities() {
    // Short-circuit evaluation stops at the first menu that fails. Menus already read keep their
    // filled lists.
    return ReadPrintingCapabilities() && ReadConfigCapabilities() && ReadJobCapabilities() &&
           ReadPostScriptCapabilities();
}

std::int32_t frmProperties::ReadValues(const std::vector<Setting>& settings, int menuName) {
    std::vector<QString> values;
    const std::int32_t result = ReadObjects(settings, &PropertySlots::ValueOid, menuName, values);
    // A failed read leaves values empty, so nothing is shown. Extra answers are ignored, and
    // missing ones leave their settings as they were.
    for (std::size_t i = 0; i < settings.size() && i < values.size(); ++i) {
        ShowValue(settings[i], values[i].trimmed());
    }
    return result;
}

void frmProperties::ShowValue(Setting setting, const QString& value) {
    // The trimmed text is kept in the slot before any control is set, even for settings that have
    // no control.
    slots_.Keep(setting, value);
    const std::int64_t number = Number(value);
    switch (setting) {
        case Setting::Orientation:
            (value == "1" ? optPortrait : optLandscape)->setChecked(true);
            return;
        case Setting::RobustXon:
            (value == "1" ? optXOFF : optXON)->setChecked(true);
            return;
        case Setting::Typeface:
            // The value is used directly as the list index.
            cmbTypeFace->setCurrentIndex(static_cast<int>(number));
            return;
        case Setting::SymbolSet:
            SelectValue(List(setting), choices_[setting], number, true);
            return;
        default:
            break;
    }
    // Number boxes take priority over lists. A setting with neither is only kept.
    if (numbers_.count(setting) != 0) {
        ShowNumberOf(setting, value);
    } else if (QComboBox* list = List(setting)) {
        SelectValue(list, choices_[setting], number);
    }
}

void frmProperties::ShowNumberOf(Setting setting, const QString& valueText) {
    NumberControl& control = numbers_.at(setting);
    // The raw value is divided by the control's scale: "125" with scale 10 shows 12.5. Clearing
    // edited makes the read value count as unedited.
    control.box->ShowNumber(static_cast<double>(Number(valueText)) / control.scale);
    control.edited = false;
}

std::int32_t frmProperties::ReadPostScriptValues() {
    // Other engines have nothing to read here, so they return 0 and ReadAllValues goes on.
    return engineType_ == kEngineCustomPaper ? ReadValues({Setting::PsError}, kPsMenu) : 0;
}

std::int32_t frmProperties::ReadPrintingValues() {
    const std::int32_t result =
        engineType_ == kEngineCustomPaper
            ? ReadValues({Setting::PaperSize, Setting::Copies, Setting::Orientation, Setting::Tray,
                          Setting::TopMargin, Setting::LeftMargin, Setting::AutoCr, Setting::Resolution,
                          Setting::CustomWidth, Setting::CustomHeight},
                         kPrintingMenu)
            : ReadValues({Setting::PaperSize, Setting::MpSize, Setting::Copies, Setting::Orientation,
                          Setting::Tray, Setting::TopMargin, Setting::LeftMargin, Setting::Duplex,
                          Setting::AutoCr, Setting::Resolution, Setting::WideA4},
                         kPrintingMenu);
    // The paper, margin and custom paper rules work on the values just shown, so they run only
    // after a successful read.
    if (result == 0) {
        ApplyPaperTypeRule();
        ApplyMarginRule();
        ApplyCustomPaperRule();
    }
    return result;
}

std::int32_t frmProperties::ReadConfigValues() {
    return ReadValues(ConfigSettings(engineType_), kConfigMenu);
}

std::int32_t frmProperties::ReadJobValues() {
    const std::int32_t result =
        ReadValues({Setting::Srt, Setting::IoTimeout, Setting::Density, Setting::PaperType, Setting::Smet,
                    Setting::DuplexTop, Setting::DuplexLeft, Setting::ShortEdge, Setting::LongEdge},
                   kJobMenu);
    if (result == 0) {
        ApplyDuplexRule();
        // The OPC command is offered only on the office engine, and the fuser command only on the
        // compact one.
        lblOpc->setEnabled(engineType_ == kEngineOffice);
        cmdOpc->setEnabled(engineType_ == kEngineOffice);
        lblFuser->setEnabled(engineType_ == kEngineCompact);
        cmdFuser->setEnabled(engineType_ == kEngineCompact);
    }
    return result;
}

std::int32_t frmProperties::ReadPCLValues() {
    // Baud rate, XON and Courier have their masks read with the job menu, but their values are
    // read here, under the PCL menu's name.
    const std::int32_t result =
        ReadValues({Setting::BaudRate, Setting::RobustXon, Setting::Typeface, Setting::SymbolSet,
                    Setting::Lines, Setting::Pitch, Setting::Point, Setting::Courier},
                   kPclMenu);
    if (result == 0) {
        ApplyTypefaceRule();
    }
    return result;
}

bool frmProperties::ReadAllValues() {
    // The menus are read in this order, stopping at the first nonzero result.
    return ReadPostScriptValues() == 0 && ReadPrintingValues() == 0 && ReadConfigValues() == 0 &&
           ReadJobValues() == 0 && ReadPCLValues() == 0;
}

// The tray chosen decides which paper sizes, lock trays and paper types the printer offers: the
// four masks are read again, then the four values; a failed read leaves every list as it was.
void frmProperties::RefreshTrayChoices() {
    const std::vector<Setting> settings = {Setting::PaperSize, Setting::TraySwitch, Setting::LockTray,
                                           Setting::PaperType};
    // The masks come first, so the lists are rebuilt before the values select in them.
    if (!ReadCapabilities(settings, kPrintingMenu) || ReadValues(settings, kPrintingMenu) != 0) {
        return;
    }
    // The lock tray and margin rules run only after both reads succeed.
    ApplyLockTrayRule();
    ApplyMarginRule();
}

}  // namespace console

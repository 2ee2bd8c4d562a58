// The rules between the printer properties dialog's controls: which paper sizes the tray and
// duplex allow, the lock tray and tray switch, the margins the paper allows, the duplex margins,
// and pitch or point size by typeface. Lists offer only what the printer's masks allow.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/properties/EngineTypeRule.h"
#include "console/properties/frmProperties.h"

namespace console {

namespace {

// This counts the standard paper sizes, and kFolio is Folio's index in the same table, which lies
// inside those sixteen.
constexpr std::size_t kStandardPapers = 16;
constexpr std::size_t kFolio = 12;
// Typeface indexes 0 to 6 take a pitch, and 7 to 44 take a point size. Any other index, including
// -1, takes neither.
constexpr int kLastPitchFace = 6;
constexpr int kLastPointFace = 44;
const char* const kOff = "Off";
const char* const kOn = "On";
const char* const kAutoTray = "Auto";
const char* const kFirstTray = "First";
const char* const kOptionTray = "Option";
const char* const kCustom = "Custom";

// Paper sizes 1 to count - 1 and Folio, or all sixteen.
ChoiceTable FirstPapers(const ChoiceTable& papers, std::size_t count) {
    if (count >= kStandardPapers) {
        return ChoiceTable(papers.begin(), papers.begin() + kStandardPapers);
    }
    ChoiceTable entries(papers.begin(),
                        papers.begin() + static_cast<std::ptrdiff_t>(count == 0 ? 0 : count - 1));
    entries.push_back(papers[kFolio]);
    return entries;
}

// The kept entries follow the table's order, not the order of texts, and the comparison is exact.
ChoiceTable WithText(const ChoiceTable& table, std::initializer_list<const char*> texts) {
    ChoiceTable entries;
    for (const ChoiceEntry& entry : table) {
        if (std::any_of(texts.begin(), texts.end(), [&](const char* text) { return entry.text == text; })) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// A printer without duplex counts as duplex off.
bool DuplexOff(const QString& duplex) {
    return duplex.isEmpty() || duplex == kOff;
}

}  // namespace

QString frmProperties::TextOf(Setting setting) const {
    return List(setting)->currentText();
}

// A setting is looked up among the lists first and then among the number boxes. numbers_.at throws
// std::out_of_range for a setting that is in neither.
std::pair<QWidget*, QLabel*> frmProperties::ControlOf(Setting setting) const {
    if (const auto list = lists_.find(setting); list != lists_.end()) {
        return {list->second.list, list->second.label};
    }
    const NumberControl& number = numbers_.at(setting);
    return {number.box, number.label};
}

void frmProperties::EnableSetting(Setting setting, bool enabled) {
    const auto [control, label] = ControlOf(setting);
    control->setEnabled(enabled);
    label->setEnabled(enabled);
}

void frmProperties::ShowSetting(Setting setting, bool visible) {
    const auto [control, label] = ControlOf(setting);
    control->setVisible(visible);
    label->setVisible(visible);
}

// Refills the list with the entries the printer's mask allows; it keeps its choice when it still
// has it, else takes the first.
void frmProperties::RebuildList(Setting setting, const ChoiceTable& entries) {
    QComboBox* list = List(setting);
    const QString before = list->currentText();
    const auto mask = masks_.find(setting);
    // A setting with no mask offers every entry given, and one with a mask offers only what
    // Offered lets through.
    FillList(list, mask == masks_.end() ? entries : Offered(entries, mask->second));
    // The match is exact and case-sensitive. For example, "A4" is kept only if the refill still
    // has "A4", otherwise index 0 is taken, and an empty list gets -1.
    const int kept = list->findText(before, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(kept >= 0 ? kept : (list->count() > 0 ? 0 : -1));
}

void frmProperties::ApplyPaperSizeRule() {
    const QString tray = TextOf(Setting::Tray);
    std::size_t count = 0;
    // On the compact engine, duplex on allows 4 sizes, the First tray 7, the Option tray 11, and
    // anything else 16. The office engine allows 7 for First or Option and 16 otherwise. Any other
    // engine leaves count at 0, so only Folio is offered.
    if (engineType_ == kEngineCompact) {
        count = !DuplexOff(TextOf(Setting::Duplex)) ? 4
                : tray == kFirstTray                ? 7
                : tray == kOptionTray               ? 11
                                                    : 16;
    } else if (engineType_ == kEngineOffice) {
        count = tray == kFirstTray || tray == kOptionTray ? 7 : 16;
    }
    RebuildList(Setting::PaperSize, FirstPapers(choices_[Setting::PaperSize], count));
    // A new paper size can change the margin limits, so the margin rule always follows.
    ApplyMarginRule();
}

// This only adds: each of the first two paper types goes back into the list when the mask has its
// bit and the list lacks it. A zero mask adds nothing, and the custom-paper engine is skipped.
void frmProperties::ApplyPaperTypeRule() {
    if (engineType_ == kEngineCustomPaper) {
        return;
    }
    QComboBox* list = List(Setting::PaperType);
    const std::int64_t mask = masks_[Setting::PaperType];
    for (const ChoiceEntry& entry :
         ChoiceTable(choices_[Setting::PaperType].begin(), choices_[Setting::PaperType].begin() + 2)) {
        if ((entry.code & mask) != 0 && list->findText(entry.text, Qt::MatchExactly) < 0) {
            list->addItem(entry.text);
        }
    }
}

void frmProperties::ApplyMPSizeRule() {
    const ChoiceTable& papers = choices_[Setting::MpSize];
    // With duplex off all sixteen sizes are offered. With duplex on, sizes 0 to 2 plus Folio are
    // offered.
    RebuildList(Setting::MpSize, DuplexOff(TextOf(Setting::Duplex)) ? FirstPapers(papers, kStandardPapers)
                                                                    : FirstPapers(papers, 4));
}

void frmProperties::ApplyLockTrayRule() {
    // The lock tray applies only when the tray switch is On and a fixed tray is chosen. If the
    // tray list has no Option entry, the rule returns without changing whether the lock tray is
    // enabled.
    if (TextOf(Setting::TraySwitch) == kOn && TextOf(Setting::Tray) != kAutoTray) {
        if (List(Setting::Tray)->findText(kOptionTray, Qt::MatchExactly) >= 0) {
            RebuildList(Setting::LockTray, choices_[Setting::LockTray]);
            // Each time the rule applies, the lock tray is reset to its first entry rather than
            // keeping its earlier choice.
            List(Setting::LockTray)->setCurrentIndex(List(Setting::LockTray)->count() > 0 ? 0 : -1);
            EnableSetting(Setting::LockTray, List(Setting::LockTray)->count() > 0);
        }
        return;
    }
    EnableSetting(Setting::LockTray, false);
}

void frmProperties::ApplyTraySwitchRule() {
    if (TextOf(Setting::Tray) == kAutoTray) {
        // Only an Auto tray can switch trays, and then the switch offers just Off and On and
        // selects On when it is there.
        RebuildList(Setting::TraySwitch, WithText(choices_[Setting::TraySwitch], {kOff, kOn}));
        QComboBox* list = List(Setting::TraySwitch);
        if (const int on = list->findText(kOn, Qt::MatchExactly); on >= 0) {
            list->setCurrentIndex(on);
        }
        EnableSetting(Setting::TraySwitch, list->count() > 0);
    } else {
        EnableSetting(Setting::TraySwitch, false);
    }
    // The lock tray depends on both the tray and the switch, so it is settled after the switch.
    ApplyLockTrayRule();
}

// Caps the top and left margins at what the paper allows in the chosen orientation; a custom
// paper size keeps the margins and the limits it had.
void frmProperties::ApplyMarginRule() {
    const std::optional<MarginLimits> limits = PaperMargins(TextOf(Setting::PaperSize));
    if (!limits) {
        return;
    }
    const bool portrait = optPortrait->isChecked();
    // Landscape swaps the limits. For example, limits of top 50 and left 30 give a largest top of
    // 30 and a largest left of 50 in landscape.
    largestTop_ = portrait ? limits->top : limits->left;
    largestLeft_ = portrait ? limits->left : limits->top;
    for (const auto& [setting, largest] :
         {std::pair{Setting::TopMargin, largestTop_}, std::pair{Setting::LeftMargin, largestLeft_}}) {
        NumberBox* box = Box(setting);
        box->SetMaximum(largest);
        // An empty box counts as 0 and so is never clamped.
        if (box->Number().value_or(0) > largest) {
            box->ShowNumber(largest);
            // While loading, only the shown number is clamped. Otherwise the clamped value,
            // multiplied by the setting's scale, is also stored in slots_.
            if (!loading_) {
                slots_.Store(setting, NumberText(largest * numbers_.at(setting).scale));
            }
        }
    }
}

void frmProperties::ApplyDuplexRule() {
    // The duplex margins and edges are usable only when the duplex list has entries and its text
    // is neither empty nor Off.
    const bool on = !DuplexOff(TextOf(Setting::Duplex)) && List(Setting::Duplex)->count() > 0;
    for (Setting setting : {Setting::DuplexTop, Setting::DuplexLeft, Setting::ShortEdge, Setting::LongEdge}) {
        EnableSetting(setting, on);
    }
}

void frmProperties::ApplyTypefaceRule() {
    const int face = cmbTypeFace->currentIndex();
    // For example, face 3 enables pitch, face 20 enables point, and face 50 or -1 disables both.
    const bool pitch = face >= 0 && face <= kLastPitchFace;
    const bool point = face > kLastPitchFace && face <= kLastPointFace;
    EnableSetting(Setting::Pitch, pitch);
    EnableSetting(Setting::Point, point);
    if (!pitch) {
        // A setting that has been disabled drops any change recorded for it.
        slots_.ClearChanged(Setting::Pitch);
    }
    if (!point) {
        slots_.ClearChanged(Setting::Point);
    }
}

void frmProperties::ApplyCustomPaperRule() {
    if (engineType_ != kEngineCustomPaper) {
        return;
    }
    // "custom" in any letter case counts, and only the custom-paper engine has the width and
    // height fields enabled.
    const bool custom = TextOf(Setting::PaperSize).compare(kCustom, Qt::CaseInsensitive) == 0;
    EnableSetting(Setting::CustomWidth, custom);
    EnableSetting(Setting::CustomHeight, custom);
}

}  // namespace console

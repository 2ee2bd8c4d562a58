// The printer properties dialog's rules that need no printer: engine types, the slot table, the
// choice tables and the number boxes' stepping and key filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <tuple>
#include <vector>

#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/properties/ChoiceTables.h"
#include "console/properties/EngineTypeRule.h"
#include "console/properties/PropertySettings.h"

namespace console {
namespace {

// EngineTypeByModel decides by model first. 7171 expects 4 whatever the version. For 6060 the date
// in the version string decides: 06/22/1999 or later expects 0, while 06/21/1999 expects 2. A
// missing date, an empty string, non-digits or one-digit month and day (1/2/2000) also fall back
// to 2.
TEST(EngineTypeRuleTest, ModelDateAndTypeWordDecide) {
    const std::tuple<const char*, const char*, int> byModel[] = {
        {"7171", "V0.1 01/01/1990", 4},
        {"6060", "V2.14 06/21/1999", 2},
        {"6060", "V2.14 06/22/1999", 0},
        {"6060", "V2.14 08/15/2000", 0},
        {"6060", "V2.14", 2},
        {"6060", "", 2},
        {"6060", "V1 ab/cd/efgh", 2},
        {"6060", "V1 1/2/2000", 2},
    };
    for (const auto& [model, version, type] : byModel) {
        EXPECT_EQ(EngineTypeByModel(model, version), type) << model << " " << version;
    }
    // EngineTypeByWord cases differ mainly in the high byte. For example, 0x0402 expects 4, 0xFF00
    // expects 3, and 0x0500 and 0 both expect 0.
    const std::pair<std::int32_t, int> byWord[] = {{0x01FF, 1}, {0x0300, 1}, {0x0200, 2}, {0x0402, 4},
                                                   {0xFF00, 3}, {0x0500, 0}, {0, 0}};
    for (const auto& [word, type] : byWord) {
        EXPECT_EQ(EngineTypeByWord(word), type) << word;
    }
}

// Engine type 2 keeps PsError in slot 0 and Copies in slot 3. CustomWidth has no value object
// there, so its stored value never shows up among the changed settings.
TEST(PropertySlotsTest, SettingsMoveSlotsOnEngineTypeFourAndOnlyChangedObjectsAreWritten) {
    PropertySlots table;
    table.BuildSettingsTable(2);
    EXPECT_EQ(table.SlotOf(Setting::Copies), 3);
    EXPECT_EQ(table.SlotOf(Setting::PsError), 0);
    EXPECT_EQ(table.ValueOid(Setting::CustomWidth), "");
    EXPECT_EQ(table.CapabilityOid(Setting::Duplex), "1.3.6.1.4.1.32473.11.5.1.1.2.13.0");
    table.Store(Setting::Resolution, "2");
    table.Store(Setting::Copies, "5");
    // Keep records a value without marking it changed, so PaperSize is absent from Changed below.
    table.Keep(Setting::PaperSize, "1");
    table.Store(Setting::CustomWidth, "100");  // no object on this engine type
    // Changed(1, 63) lists Copies (object 5) before Resolution (object 16), though Resolution was
    // stored first. Each oid pairs with the value at the same index.
    ChangedSettings changed = table.Changed(1, 63);
    EXPECT_EQ(changed.oids,
              QStringList({"1.3.6.1.4.1.32473.11.5.1.1.2.5.0", "1.3.6.1.4.1.32473.11.5.1.1.2.16.0"}));
    EXPECT_EQ(changed.values, QStringList({"5", "2"}));
    // Clearing slots 1 to 10 empties the whole 1 to 63 query, so both changed slots lie in that
    // range. Copies, for one, is slot 3.
    table.ClearChanged(1, 10);
    EXPECT_TRUE(table.Changed(1, 63).oids.isEmpty());

    // Engine type 4 moves slots: Copies goes to 2 and PsError to 20. MpSize takes slot 62 yet has
    // no value object, while CustomHeight gains one.
    PropertySlots type4;
    type4.BuildSettingsTable(4);
    EXPECT_EQ(type4.SlotOf(Setting::Copies), 2);
    EXPECT_EQ(type4.SlotOf(Setting::CustomWidth), 9);
    EXPECT_EQ(type4.SlotOf(Setting::PsError), 20);
    EXPECT_EQ(type4.SlotOf(Setting::MpSize), 62);
    EXPECT_EQ(type4.ValueOid(Setting::MpSize), "");
    EXPECT_EQ(type4.ValueOid(Setting::WideA4), "");
    EXPECT_EQ(type4.ValueOid(Setting::CustomHeight), "1.3.6.1.4.1.32473.11.5.1.1.2.21.0");
}

TEST(ChoiceTablesTest, TablesMasksAndSelection) {
    // The symbol set table is built per engine type: engine types 1 to 3 have 34 entries and type
    // 4 has 40. Entry 6 takes its text from string 4507 and its code is 6.
    const ChoiceTable symbols = MakeChoiceTable(Setting::SymbolSet, 1);
    ASSERT_EQ(symbols.size(), 34u) << "the sets engine types 1 to 3 have";
    EXPECT_EQ(symbols[6].text, LoadString(4507));
    EXPECT_EQ(symbols[6].code, 6);
    EXPECT_EQ(MakeChoiceTable(Setting::SymbolSet, 4).size(), 40u);
    EXPECT_EQ(MakeChoiceTable(Setting::PaperSize, 4).back().text, "Custom");
    EXPECT_EQ(MakeChoiceTable(Setting::PaperType, 4).size(), 9u);

    // Offered filters a table by a bit mask. Mask 3 keeps both toner-low choices and mask 0 keeps
    // none.
    const ChoiceTable tonerLow = MakeChoiceTable(Setting::TonerLow, 2);
    EXPECT_EQ(Offered(tonerLow, 3).size(), 2u);
    EXPECT_EQ(Offered(tonerLow, 0).size(), 0u);
    const ChoiceTable courier = MakeChoiceTable(Setting::Courier, 2);
    EXPECT_EQ(Offered(courier, 1).size(), 2u) << "Dark, code 0, comes with Regular";

    QComboBox list;
    FillList(&list, tonerLow);
    // SelectValue picks by code. Value 3 matches more than one entry, and the first in table
    // order, "Continue", wins over "Stop".
    SelectValue(&list, tonerLow, 2);
    EXPECT_EQ(list.currentText(), "Stop");
    SelectValue(&list, tonerLow, 3);
    EXPECT_EQ(list.currentText(), "Continue") << "two bits select the first in table order";
    FillList(&list, Offered(courier, 1));
    SelectValue(&list, courier, 0);
    EXPECT_EQ(list.currentText(), "Dark");
    // CodeOf matches text exactly, so "dark" finds no code.
    EXPECT_EQ(CodeOf(courier, "Dark"), 0);
    EXPECT_FALSE(CodeOf(courier, "dark"));
    // PaperMargins answers only for named sizes. A4 gives a left margin of 6.5, and Custom gives
    // nothing.
    EXPECT_EQ(PaperMargins("A4 210 x 297 mm")->left, 6.5);
    EXPECT_FALSE(PaperMargins("Custom"));
}

// Short names for the three wrap modes keep the case table below readable.
constexpr NumberBox::Wrap kFromEnds = NumberBox::Wrap::kFromEnds;
constexpr NumberBox::Wrap kAtOrBeyond = NumberBox::Wrap::kAtOrBeyond;
constexpr NumberBox::Wrap kNever = NumberBox::Wrap::kNever;

// One stepping case: the box's limits, step and wrap mode, the text shown first, the count handed
// to stepBy and the text expected after it.
struct StepCase {
    double minimum, maximum, step;
    NumberBox::Wrap wrap;
    const char* start;
    int steps;
    const char* expected;
};

TEST(NumberBoxTest, StepsWrapAtTheEndsAndLandOnThem) {
    // kFromEnds wraps only from an end: 1 down gives 999, 9.8 up lands on 9.9, and 9.9 up gives 0.
    // kAtOrBeyond also wraps from past the end: 9.9 with maximum 6.5 gives 0, and 30 with maximum
    // 22 gives 0. Ninety-nine steps of 0.1 from 0 stop at 9.9. kNever holds at the ends, and 5000
    // stepped down lands on 999.
    const StepCase cases[] = {
        {1, 999, 1, kFromEnds, "1", -1, "999"},
        {1, 999, 1, kFromEnds, "500", 1, "501"},
        {0.44, 99.99, 0.01, kAtOrBeyond, "99.99", 1, "0.44"},
        {0, 9.9, 0.1, kFromEnds, "9.8", 1, "9.9"},
        {0, 9.9, 0.1, kFromEnds, "9.9", 1, "0"},
        {0, 6.5, 0.1, kAtOrBeyond, "0", -1, "6.5"},
        {0, 6.5, 0.1, kAtOrBeyond, "9.9", 1, "0"},
        {0, 9.9, 0.1, kFromEnds, "0", 99, "9.9"},
        {4, 99.75, 0.25, kAtOrBeyond, "12", 2, "12.5"},
        {0, 22, 1, kAtOrBeyond, "30", 1, "0"},
        {0, 300, 1, kNever, "300", 1, "300"},
        {1, 999, 1, kNever, "1", -1, "1"},
        {1, 999, 1, kNever, "5000", -1, "999"},
    };
    for (const StepCase& c : cases) {
        NumberBox box(c.minimum, c.maximum, c.step, c.wrap);
        box.ShowText(c.start);
        box.stepBy(c.steps);
        // The inner line edit's text is compared, so the expected strings fix the display format,
        // for example "0" rather than "0.0".
        EXPECT_EQ(box.findChild<QLineEdit*>()->text(), c.expected) << c.start << " by " << c.steps;
    }
}

// The key filter: digits always, a decimal point once in a box of fractions; any other character
// typed or pasted is refused whole, and keys that type nothing edit as in any box.
TEST(NumberBoxTest, TheKeyFilterDecidesTheCharactersAndEditingKeysWork) {
    // One typing case: the box's step, the starting text, editing keys pressed first, the
    // characters typed after them and the text expected.
    struct Case {
        double step;
        const char* start;
        std::vector<QKeyCombination> keys;
        const char* typed;  // typed after the keys
        const char* expected;
    };
    const QKeyCombination home(Qt::Key_Home), del(Qt::Key_Delete), selectAll(Qt::ControlModifier | Qt::Key_A),
        undo(Qt::ControlModifier | Qt::Key_Z), shiftHome(Qt::ShiftModifier | Qt::Key_Home), end(Qt::Key_End),
        back(Qt::Key_Backspace);
    // With step 0.01, "x" and "-" are dropped and a second point is refused ("1.2.5" becomes
    // "1.25"). With step 1 every point is refused. Select-all then typing replaces the text, and
    // undo brings back "60" after a delete.
    const Case cases[] = {
        {0.01, "", {}, "12.5x-", "12.5"},
        {0.01, "", {}, "1.2.5", "1.25"},
        {1, "", {}, "12.5", "125"},
        {1, "60", {selectAll}, "45", "45"},
        {1, "5", {selectAll}, "3", "3"},
        {1, "25", {home, del, del}, "4", "4"},
        {1, "25", {end, back}, "", "2"},
        {1, "123", {end, shiftHome}, "7", "7"},
        {1, "60", {selectAll, del, undo}, "", "60"},
        {0.1, "", {}, "0.5", "0.5"},
    };
    for (const Case& c : cases) {
        NumberBox box(0, 999, c.step, kFromEnds);
        box.ShowText(c.start);
        QLineEdit* text = box.findChild<QLineEdit*>();
        // The cursor starts at 0, so the editing keys act from the front of the starting text.
        text->setCursorPosition(0);
        for (const QKeyCombination key : c.keys) {
            QTest::keyClick(&box, key.key(), key.keyboardModifiers());
        }
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(text->text(), c.expected) << c.start << " then " << c.typed;
    }
    NumberBox box(0, 999, 1, kFromEnds);
    box.ShowText("7");
    // Each paste goes over the whole of "7". A letter, a point in a whole-step box or a minus sign
    // makes the box keep "7".
    for (const char* pasted : {"12abc", "1.5", "-3"}) {
        QApplication::clipboard()->setText(pasted);
        box.findChild<QLineEdit*>()->selectAll();
        QTest::keySequence(&box, QKeySequence::Paste);
        EXPECT_EQ(box.findChild<QLineEdit*>()->text(), "7") << pasted << " is refused whole";
    }
    // An all-digit paste is accepted and replaces the text.
    QApplication::clipboard()->setText("42");
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.findChild<QLineEdit*>()->text(), "42");
    // Text that is not a number gives Number no value.
    box.ShowText("abc");
    EXPECT_FALSE(box.Number());
}

// A number is in range when it lies between the ends and is a whole number of steps.
TEST(NumberBoxTest, InRangeIsBetweenTheEndsAndOnTheStep) {
    // Cases trace both rules. 0.55 and 16.675 fall between steps, 0.43 lies below the minimum and
    // 12.3 is off the 0.25 step. "007" reads as 7, and "", "." and 1000 fail.
    const std::tuple<double, double, double, const char*, bool> cases[] = {
        {0, 9.9, 0.1, "0.5", true},         {0, 9.9, 0.1, "0.55", false},
        {0, 9.9, 0.1, "9.9", true},         {0, 9.9, 0.1, "10", false},
        {0.44, 99.99, 0.01, "16.67", true}, {0.44, 99.99, 0.01, "16.675", false},
        {0.44, 99.99, 0.01, "0.43", false}, {4, 99.75, 0.25, "12.25", true},
        {4, 99.75, 0.25, "12.3", false},    {1, 999, 1, "007", true},
        {1, 999, 1, "1000", false},         {1, 999, 1, "", false},
        {0, 9.9, 0.1, ".", false},
    };
    for (const auto& [minimum, maximum, step, text, inRange] : cases) {
        // Each case gets a fresh box, so no earlier text affects InRange.
        NumberBox box(minimum, maximum, step, kAtOrBeyond);
        box.ShowText(text);
        EXPECT_EQ(box.InRange(), inRange) << text << " in " << minimum << " - " << maximum;
    }
}

}  // namespace
}  // namespace console

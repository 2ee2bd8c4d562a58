// The printer properties dialog against simulated cards of every engine type: the menus it shows,
// the settings it writes in batches, the commands it sends and the rules between its controls.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <bit>
#include <initializer_list>
#include <vector>

#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/core/NumberBox.h"
#include "console/core/StringTable.h"
#include "console/properties/frmProperties.h"
#include "console/properties/tests/CardsFixture.h"
#include "console/tests/PressButton.h"
#include "console/tests/RealMessageBoxes.h"
#include "console/tests/Typing.h"

namespace consoletest {
namespace {

using console::Setting;

constexpr int kWaitMs = 60000;  // a bound for a loaded machine, never a pace

// A list setting: its objects under E.1, the first string id of its table and the table's size.
struct MaskedList {
    Setting setting;
    const char* value;
    const char* mask;
    int firstText;
    int entries;
};

const MaskedList kBitLists[] = {
    {Setting::PaperSize, "2.1.0", "2.2.0", 4100, 16},   {Setting::Tray, "2.8.0", "2.9.0", 4120, 6},
    {Setting::Resolution, "2.16.0", "2.17.0", 4160, 3}, {Setting::AutoCr, "2.14.0", "2.15.0", 4194, 2},
    {Setting::Emulation, "3.1.0", "3.2.0", 4200, 14},   {Setting::PowerSave, "3.7.0", "3.8.0", 4240, 7},
    {Setting::TonerSave, "3.11.0", "3.12.0", 4196, 2},  {Setting::JamRecovery, "3.13.0", "3.14.0", 4196, 2},
    {Setting::Srt, "4.1.0", "4.2.0", 4300, 6},          {Setting::Density, "4.5.0", "4.6.0", 4320, 3},
    {Setting::Smet, "4.11.0", "4.12.0", 4196, 2},       {Setting::BaudRate, "5.1.0", "5.2.0", 4360, 10},
};

QStringList Texts(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->itemText(i);
    }
    return texts;
}

QStringList MaskTexts(int firstText, int entries, long long mask) {
    QStringList texts;
    for (int i = 0; i < entries; ++i) {
        if ((mask >> i) & 1) {
            texts << console::LoadString(firstText + i);
        }
    }
    return texts;
}

void AwaitActive(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kWaitMs));
}

// The box's page shown and the focus in it, its text selected, as a click into it leaves it.
void FocusBox(console::frmProperties& dialog, console::NumberBox* box) {
    AwaitActive(&dialog);
    QTabWidget* tabs = dialog.Tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->widget(tab)->isAncestorOf(box)) {
            tabs->setCurrentIndex(tab);
        }
    }
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
}

class PropertiesDialogTest : public CardsFixture {
  protected:
    std::unique_ptr<console::frmProperties> Open(Card card) {
        Select(card);
        auto dialog = std::make_unique<console::frmProperties>();
        dialog->Form_Load();
        EXPECT_TRUE(dialog->Form_Activate());
        return dialog;
    }
    long long Card1(Card card, const char* item) { return std::stoll(CardValue(card, E + ".1." + item)); }
    std::uint32_t SetsSeen(Card card) {
        std::uint32_t sets = 0;
        cards.Inspect(card, [&](sim::Card& target) { sets = target.Counters().inSetRequests; });
        return sets;
    }
    // The compact card holds onCard for item, with a typeface that offers the setting (Point size with a
    // proportional one, Pitch with a fixed one); the sets each card has seen so far.
    std::array<std::uint32_t, kCardCount> PutNumber(Setting setting, const char* item, std::int32_t onCard) {
        PutCardValue(kCompact, E + ".1." + item, sim::MibValue::Integer(onCard));
        PutCardValue(kCompact, E + ".1.6.3.0", sim::MibValue::Integer(setting == Setting::Point ? 10 : 0));
        std::array<std::uint32_t, kCardCount> sets{};
        for (int card = 0; card < kCardCount; ++card) {
            sets[static_cast<std::size_t>(card)] = SetsSeen(static_cast<Card>(card));
        }
        return sets;
    }
    // Chooses another item of the list than the one shown; its code.
    static QString ChooseAnother(console::frmProperties& dialog, Setting setting) {
        QComboBox* list = dialog.List(setting);
        EXPECT_GE(list->count(), 2);
        const QString text = list->itemText(list->currentIndex() == 0 ? 1 : 0);
        dialog.Choose(setting, text);
        return text;
    }
};

TEST_F(PropertiesDialogTest, EveryEngineShowsExactlyTheChoicesItsMasksAllow) {
    for (Card card : {kOffice, kCompact, kCustomPaper}) {
        auto dialog = Open(card);
        const int type = card == kOffice ? 1 : card == kCompact ? 2 : 4;
        ASSERT_EQ(dialog->EngineType(), type);
        ASSERT_TRUE(dialog->ReadOk());
        EXPECT_EQ(dialog->ModelBox()->text(), card == kCustomPaper ? "7171"
                                              : card == kOffice    ? "6060"
                                                                   : "5050");
        for (const MaskedList& list : kBitLists) {
            const int entries =
                list.setting == Setting::PaperSize && card == kCustomPaper ? 17 : list.entries;
            EXPECT_EQ(Texts(dialog->List(list.setting)),
                      MaskTexts(list.firstText, entries, Card1(card, list.mask)))
                << kCards[card].name << " " << list.value;
            const long long value = Card1(card, list.value);
            EXPECT_EQ(dialog->List(list.setting)->currentText(),
                      console::LoadString(list.firstText +
                                          std::countr_zero(static_cast<unsigned long long>(value))))
                << kCards[card].name << " " << list.value;
        }
        EXPECT_EQ(dialog->List(Setting::Altitude)->isEnabled(), card == kOffice);
        EXPECT_EQ(dialog->Command(Setting::Opc)->isEnabled(), card == kOffice);
        EXPECT_EQ(dialog->Command(Setting::Fuser)->isEnabled(), card == kCompact);
        QComboBox* duplex = dialog->List(Setting::Duplex);
        EXPECT_EQ(duplex->isEnabled() && !duplex->isHidden(), card == kOffice) << "the compact has no duplex";
        EXPECT_EQ(dialog->Box(Setting::CustomWidth)->isHidden(), card != kCustomPaper);
        EXPECT_EQ(dialog->List(Setting::PsError)->isEnabled(), card == kCustomPaper);
        EXPECT_EQ(dialog->List(Setting::SymbolSet)->count(), card == kCustomPaper ? 38 : 34);
        EXPECT_EQ(dialog->List(Setting::Typeface)->count(), 54);
        EXPECT_EQ(dialog->Box(Setting::Pitch)->findChild<QLineEdit*>()->text(), "10");
        EXPECT_EQ(dialog->Box(Setting::Point)->findChild<QLineEdit*>()->text(), "12");
        for (int tab = 0; tab < dialog->Tabs()->count(); ++tab) {
            dialog->Tabs()->setCurrentIndex(tab);
            SavePicture(dialog.get(), QString("frmProperties-type%1-tab%2").arg(type).arg(tab));
        }
        dialog->Tabs()->setCurrentIndex(6);
        EXPECT_EQ(dialog->Tips()->text().isEmpty(), card == kCustomPaper) << "PS SIMM is not found";
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(dialog->Box(Setting::Lines), &enter);
        EXPECT_EQ(dialog->Tips()->text(), console::LoadString(4099));
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PropertiesDialogTest, ChangesOnEveryTabAreWrittenInBatchesAndReadBack) {
    for (Card card : {kOffice, kCompact, kCustomPaper}) {
        auto dialog = Open(card);
        pauses.clear();
        const std::uint32_t setsBefore = SetsSeen(card);
        dialog->Box(Setting::Copies)->stepBy(2);
        dialog->Option(Setting::Orientation, false)->click();
        dialog->Box(Setting::TopMargin)->stepBy(5);
        const QString resolution = ChooseAnother(*dialog, Setting::Resolution);
        const QString emulation = ChooseAnother(*dialog, Setting::Emulation);
        const QString power = ChooseAnother(*dialog, Setting::PowerSave);
        const QString density = ChooseAnother(*dialog, Setting::Density);
        QLineEdit* timeout = dialog->Box(Setting::IoTimeout)->findChild<QLineEdit*>();
        timeout->clear();
        QTest::keyClicks(dialog->Box(Setting::IoTimeout), "45");
        const QString baud = ChooseAnother(*dialog, Setting::BaudRate);
        dialog->Option(Setting::RobustXon, false)->click();
        dialog->Choose(Setting::Typeface, dialog->List(Setting::Typeface)->itemText(10));
        QTest::keyClicks(dialog->Box(Setting::Lines), "");
        dialog->Box(Setting::Lines)->stepBy(-3);
        if (card == kCustomPaper) {
            ChooseAnother(*dialog, Setting::PsError);
        }
        dialog->pbuOK_Click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << kCards[card].name;
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();

        EXPECT_EQ(Card1(card, "2.5.0"), 3) << "copies";
        EXPECT_EQ(Card1(card, "2.6.0"), 2) << "landscape";
        EXPECT_EQ(Card1(card, "2.10.0"), 5) << "top margin 0.5 written in tenths";
        EXPECT_EQ(MaskTexts(4160, 3, Card1(card, "2.16.0")), QStringList{resolution});
        EXPECT_EQ(MaskTexts(4200, 14, Card1(card, "3.1.0")), QStringList{emulation});
        EXPECT_EQ(MaskTexts(4240, 7, Card1(card, "3.7.0")), QStringList{power});
        EXPECT_EQ(MaskTexts(4320, 3, Card1(card, "4.5.0")), QStringList{density});
        EXPECT_EQ(Card1(card, "4.3.0"), 45) << "typed time-out";
        EXPECT_EQ(MaskTexts(4360, 10, Card1(card, "5.1.0")), QStringList{baud});
        EXPECT_EQ(Card1(card, "5.3.0"), 1) << "robust XON off";
        EXPECT_EQ(Card1(card, "6.3.0"), 10) << "the typeface as plain digits";
        EXPECT_EQ(Card1(card, "6.6.0"), 57) << "lines";
        const std::uint32_t batches = card == kCustomPaper ? 6 : 5;
        EXPECT_EQ(SetsSeen(card) - setsBefore, batches);
        const std::vector<int> expected = {100, 200, 400, 800, 1600, 1600};
        EXPECT_EQ(pauses, std::vector<int>(expected.begin(), expected.begin() + batches))
            << "a growing pause after each batch, within bounds";
    }
}

TEST_F(PropertiesDialogTest, OkWithNothingChangedSendsNothingAndCloses) {
    auto dialog = Open(kCompact);
    const std::uint32_t before = SetsSeen(kCompact);
    dialog->pbuOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(SetsSeen(kCompact), before);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(PropertiesDialogTest, ARefusedBatchIsNamedAndALaterOkCompletesWithoutRewriting) {
    auto dialog = Open(kOffice);
    dialog->Box(Setting::Copies)->stepBy(1);
    const QString emulation = ChooseAnother(*dialog, Setting::Emulation);
    ChooseAnother(*dialog, Setting::Density);
    // The card stops offering the chosen emulation: the config batch is refused.
    PutCardValue(kOffice, E + ".1.3.2.0", sim::MibValue::Integer(1));
    const std::uint32_t setsBefore = SetsSeen(kOffice);
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("Config menu")) << boxes.Shown()[0].text.toStdString();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Progress()->value(), 10);
    EXPECT_EQ(Card1(kOffice, "2.5.0"), 2) << "the printing batch went through";

    PutCardValue(kOffice, E + ".1.3.2.0", sim::MibValue::Integer(0xA03));
    dialog->pbuOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(MaskTexts(4200, 14, Card1(kOffice, "3.1.0")), QStringList{emulation});
    EXPECT_EQ(SetsSeen(kOffice) - setsBefore, 4u) << "printing, refused config, config, job: printing once";
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// The card falls silent after OK's first batch and the person gives up the wait: the message names the
// menu the card took and the one it may have taken, and nothing more is sent, the cancelled batch's
// resends included.
TEST_F(PropertiesDialogTest, ACancelledOkNamesTheMenusTheCardTookAndSendsNoMore) {
    auto dialog = Open(kOffice);
    dialog->Box(Setting::Copies)->stepBy(1);
    ChooseAnother(*dialog, Setting::Emulation);
    ChooseAnother(*dialog, Setting::Density);
    snmp::test::WriteExchangeSettings(3, 5);  // a silent card is waited on for 18 s
    const auto silent = [this](bool on) {
        cards.Inspect(kOffice, [on](sim::Card& card) {
            for (const sim::Protocol protocol : {sim::Protocol::Ip, sim::Protocol::Ipx, sim::Protocol::Dlc}) {
                sim::FaultSwitches switches = card.Faults(protocol).Switches();
                switches.silent = on;
                card.Faults(protocol).Set(switches);
            }
        });
    };
    console::frmProperties::SetPauseHook([&](int) {
        silent(true);
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (auto* box = qobject_cast<console::frmCardWait*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        poll->start(10);
    });
    const std::uint32_t setsBefore = SetsSeen(kOffice);
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const QString said = boxes.Shown()[0].text;
    EXPECT_TRUE(said.contains("took the settings of: Printing menu.")) << said.toStdString();
    EXPECT_TRUE(said.contains("may also have taken those of: Config menu.")) << said.toStdString();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Card1(kOffice, "2.5.0"), 2) << "the printing batch went through";
    // The cancelled config batch stops on its worker: the card answering again takes nothing more.
    silent(false);
    console::AwaitCardWorkers();
    EXPECT_EQ(SetsSeen(kOffice) - setsBefore, 1u) << "only the printing batch";
}

TEST_F(PropertiesDialogTest, MaintenanceCommandsReachTheCard) {
    struct Case {
        Card card;
        Setting command;
        const char* success;
    };
    const Case cases[] = {
        {kOffice, Setting::Opc, "OPC clean success!!"},
        {kCompact, Setting::Fuser, "Fuser clean success!!"},
    };
    for (const Case& c : cases) {
        auto dialog = Open(c.card);
        boxes.Clear();
        const std::uint32_t before = SetsSeen(c.card);
        dialog->Command(c.command)->click();
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].kind, console::kQuestion);
        EXPECT_EQ(boxes.Shown()[1].text.trimmed(), c.success);
        EXPECT_EQ(SetsSeen(c.card) - before, 1u);
    }
    // Fuser cleaning while printing: the card refuses, the printer is busy.
    cards.SetStatus(kCompact, 3);
    auto compact = Open(kCompact);
    boxes.Clear();
    compact->cmdFuser_Click();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, "The printer is busy.");

    auto model7171 = Open(kCustomPaper);
    boxes.Clear();
    pauses.clear();
    model7171->cmdPS_Click();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text.trimmed(), "PostScript font list sent!!");
    EXPECT_EQ(pauses, std::vector<int>{2000});
    auto office = Open(kOffice);
    boxes.Clear();
    office->cmdPCL_Click();
    EXPECT_EQ(boxes.Shown().back().text.trimmed(), "PCL font list sent!!");
}

TEST_F(PropertiesDialogTest, MenuResetShowsTheDefaultsWithFullListsAndNothingMarkedChanged) {
    auto dialog = Open(kCompact);
    dialog->Choose(Setting::Tray, "First");
    ASSERT_EQ(Card1(kCompact, "2.8.0"), 2);
    ChooseAnother(*dialog, Setting::PowerSave);
    PutCardValue(kCompact, E + ".1.3.7.0", sim::MibValue::Integer(1));
    pauses.clear();
    const std::uint32_t before = SetsSeen(kCompact);
    dialog->cmdMenuClear_Click();
    EXPECT_EQ(SetsSeen(kCompact) - before, 1u);
    EXPECT_EQ(pauses, std::vector<int>{1500});
    EXPECT_EQ(Card1(kCompact, "2.8.0"), 1) << "the tray is back to Auto";
    EXPECT_EQ(dialog->List(Setting::Tray)->currentText(), "Auto");
    EXPECT_EQ(dialog->List(Setting::PowerSave)->currentText(), "15 min");
    EXPECT_EQ(Texts(dialog->List(Setting::PaperType)), MaskTexts(4340, 6, 0x0F));
    EXPECT_EQ(dialog->List(Setting::PaperSize)->count(), 14);
    EXPECT_TRUE(dialog->Slots().Changed(1, 63).oids.isEmpty());
}

TEST_F(PropertiesDialogTest, AnotherTrayIsWrittenAtOnceAndItsPaperChoicesReadAgain) {
    auto dialog = Open(kCustomPaper);
    dialog->Choose(Setting::Tray, "Option");
    EXPECT_EQ(Card1(kCustomPaper, "2.8.0"), 8);
    EXPECT_EQ(Texts(dialog->List(Setting::PaperSize)), MaskTexts(4100, 17, 0x13FF));
    EXPECT_EQ(Texts(dialog->List(Setting::PaperType)), MaskTexts(4350, 9, 0x3));
    EXPECT_EQ(Texts(dialog->List(Setting::LockTray)), MaskTexts(4220, 11, 0xF));
    EXPECT_FALSE(dialog->List(Setting::PaperSize)->currentText().isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());

    // A refused immediate write leaves the lists as they were.
    cards.SetFaults(kCustomPaper, sim::Protocol::Ip, {.errorStatus = 5});
    dialog->Choose(Setting::Tray, "First");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(Texts(dialog->List(Setting::PaperSize)), MaskTexts(4100, 17, 0x13FF));
}

TEST_F(PropertiesDialogTest, CustomPaperKeepsTheMarginsAndTypedNumbersAreChecked) {
    PutCardValue(kCustomPaper, E + ".1.2.10.0", sim::MibValue::Integer(45));
    auto dialog = Open(kCustomPaper);
    QLineEdit* top = dialog->Box(Setting::TopMargin)->findChild<QLineEdit*>();
    EXPECT_EQ(top->text(), "4.5");
    EXPECT_FALSE(dialog->Box(Setting::CustomWidth)->isEnabled());
    dialog->Choose(Setting::PaperSize, "Custom");
    EXPECT_TRUE(dialog->Box(Setting::CustomWidth)->isEnabled());
    EXPECT_EQ(top->text(), "4.5") << "a custom size keeps the margins";
    dialog->Choose(Setting::PaperSize, "JIS-B5 182 x 257 mm");
    EXPECT_EQ(top->text(), "4") << "capped at what the paper allows";
    EXPECT_EQ(dialog->Slots().At(Setting::TopMargin).valueText, "40");

    // A number outside the range, or no number, is never stored; the range is told once the box is
    // left, and then Custom width takes its fall-back.
    dialog->Choose(Setting::PaperSize, "Custom");
    QLineEdit* width = dialog->Box(Setting::CustomWidth)->findChild<QLineEdit*>();
    width->clear();
    QTest::keyClicks(dialog->Box(Setting::CustomWidth), "300");
    EXPECT_EQ(dialog->Slots().At(Setting::CustomWidth).valueText, "210") << "as read";
    EXPECT_TRUE(boxes.Shown().empty()) << "no check per key";
    dialog->show();
    FocusBox(*dialog, dialog->Box(Setting::CustomWidth));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().back().text.startsWith("Value out of range: Range is   76 -  215"));
    EXPECT_EQ(width->text(), "76");
    EXPECT_EQ(dialog->Slots().At(Setting::CustomWidth).valueText, "76");
    width->selectAll();
    QTest::keyClicks(dialog->Box(Setting::CustomWidth), "100");
    EXPECT_EQ(dialog->Slots().At(Setting::CustomWidth).valueText, "100");
    QLineEdit* pitch = dialog->Box(Setting::Pitch)->findChild<QLineEdit*>();
    pitch->setText("12abc");
    emit dialog->Box(Setting::Pitch)->Edited();
    EXPECT_FALSE(dialog->Slots().At(Setting::Pitch).changed) << "pasted text that is no number";
    boxes.Clear();
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown().back().text.startsWith("Value out of range: Range is   0.44 -  99.99"));
    EXPECT_TRUE(dialog->isVisible()) << "OK stays open on the pitch";
    EXPECT_EQ(Card1(kCustomPaper, "2.20.0"), 210) << "nothing written";
    pitch->selectAll();
    QTest::keyClicks(dialog->Box(Setting::Pitch), "12");
    dialog->pbuOK_Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Card1(kCustomPaper, "2.20.0"), 100);
    EXPECT_EQ(Card1(kCustomPaper, "2.10.0"), 40);
}

// What a number box shows when OK is pressed is what OK writes, however OK is pressed: a number a box
// cannot take (out of range, or off the step) is told and keeps OK open on the box with nothing
// written, the box showing its fall-back where it has one; a box only visited writes nothing. A
// decimal point is typed where the step is a fraction.
TEST_F(PropertiesDialogTest, OkWritesWhatTheNumberBoxesShowByEnterMnemonicOrMouse) {
    struct Case {
        Setting setting;
        const char* item;  // the setting's object under E.1
        std::int32_t onCard;
        const char* typed;     // null: the box only gets the focus
        std::int32_t written;  // -1: nothing is written
        const char* shown;     // the box's text after OK
        bool stays;            // OK leaves the dialog open, the focus on the box
    };
    const Case cases[] = {
        {Setting::Copies, "2.5.0", 5, "12", 12, "12", false},
        {Setting::Copies, "2.5.0", 5, "0", -1, "1", true},       // below the range: its fall-back, shown
        {Setting::Copies, "2.5.0", 998, "1000", -1, "1", true},  // the card's 998 stays
        {Setting::Lines, "6.6.0", 60, "200", -1, "200", true},   // no fall-back: kept as typed
        {Setting::TopMargin, "2.10.0", 45, "10", -1, "10", true},
        {Setting::TopMargin, "2.10.0", 45, "0.5", 5, "0.5", false},
        {Setting::TopMargin, "2.10.0", 45, "0.55", -1, "0.55", true},  // off the step
        {Setting::Pitch, "6.7.0", 1000, "16.67", 1667, "16.67", false},
        {Setting::Point, "6.8.0", 48, "12.3", -1, "12.3", true},
        {Setting::Copies, "2.5.0", 0, nullptr, -1, "0", false},
    };
    for (const Case& c : cases) {
        for (const Press press : kEveryPress) {
            const std::string what =
                std::string(c.item) + " " + (c.typed ? c.typed : "visited") + " by " + PressName(press);
            const auto sets = PutNumber(c.setting, c.item, c.onCard);
            auto dialog = Open(kCompact);
            dialog->show();
            console::NumberBox* box = dialog->Box(c.setting);
            QTabWidget* tabs = dialog->Tabs();
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->widget(tab)->isAncestorOf(box)) {
                    tabs->setCurrentIndex(tab);
                }
            }
            box->setFocus();
            box->selectAll();
            if (c.typed != nullptr) {
                QTest::keyClicks(box, c.typed);
            }
            boxes.Clear();
            PressButton(dialog->findChild<QPushButton*>("pbuOK"), press);
            EXPECT_EQ(dialog->isVisible(), c.stays) << what;
            if (c.stays) {
                EXPECT_TRUE(box->hasFocus()) << what;
            }
            const bool outOfRange = c.stays || (c.typed != nullptr && c.shown != std::string(c.typed));
            EXPECT_EQ(boxes.Shown().size(), outOfRange ? 1u : 0u) << what;
            EXPECT_EQ(box->findChild<QLineEdit*>()->text(), c.shown) << what;
            dialog->reject();  // one that OK left open goes before it is destroyed
            EXPECT_EQ(Card1(kCompact, c.item), c.written < 0 ? c.onCard : c.written) << what;
            for (int card = 0; card < kCardCount; ++card) {
                const bool target = card == kCompact && c.written >= 0;
                EXPECT_EQ(SetsSeen(static_cast<Card>(card)) - sets[card], target ? 1u : 0u)
                    << what << " card " << card;
            }
        }
    }
}

// Numbers typed key by key with the real message boxes: nothing is checked per key, so 20 can be
// typed into Lines per page; leaving a box or OK checks it, and its range is told. Lines per page
// (no fall-back) keeps what was typed and OK stays open on it; Copies takes its fall-back, shown.
// Another window taking the focus is no leaving. OK writes what the boxes then show, to this card
// alone.
TEST_F(PropertiesDialogTest, NumbersTypedKeyByKeyAreCheckedOnlyOnLeavingWithTheRealMessageBox) {
    PutCardValue(kCompact, E + ".1.6.6.0", sim::MibValue::Integer(60));
    PutCardValue(kCompact, E + ".1.2.5.0", sim::MibValue::Integer(5));
    std::uint32_t sets[kCardCount];
    for (int card = 0; card < kCardCount; ++card) {
        sets[card] = SetsSeen(static_cast<Card>(card));
    }
    auto dialog = Open(kCompact);
    dialog->show();
    console::NumberBox* lines = dialog->Box(Setting::Lines);
    console::NumberBox* copies = dialog->Box(Setting::Copies);
    QLineEdit* linesText = lines->findChild<QLineEdit*>();
    const QString range = console::LoadString(12008).left(10);
    RealMessageBoxes real(boxes, dialog.get());

    FocusBox(*dialog, lines);
    TypeAtFocus("20");
    EXPECT_EQ(linesText->text(), "20");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(real.Shown().isEmpty()) << real.Shown().join(" | ").toStdString();

    FocusBox(*dialog, lines);
    TypeAtFocus("200");
    EXPECT_TRUE(real.Shown().isEmpty()) << "no check per key";
    QWidget other;
    other.show();
    other.activateWindow();
    AwaitActive(&other);
    other.hide();
    dialog->activateWindow();
    AwaitActive(dialog.get());
    EXPECT_TRUE(real.Shown().isEmpty()) << "another window took the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 1; }, kWaitMs));
    EXPECT_TRUE(real.Shown().back().startsWith(range)) << real.Shown().back().toStdString();
    EXPECT_TRUE(real.Shown().back().contains("5 -  128")) << real.Shown().back().toStdString();
    EXPECT_EQ(linesText->text(), "200") << "kept as typed";
    EXPECT_EQ(dialog->Slots().At(Setting::Lines).valueText, "20") << "the number last left in range";
    SavePicture(dialog.get(), "frmProperties-number-out-of-range");

    FocusBox(*dialog, lines);
    QTest::keyClick(linesText, Qt::Key_End);
    QTest::keyClick(linesText, Qt::Key_Return);  // OK is the default button
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 2; }, kWaitMs));
    EXPECT_TRUE(dialog->isVisible()) << "OK stays open";
    AwaitActive(dialog.get());
    EXPECT_TRUE(lines->hasFocus());
    EXPECT_EQ(linesText->text(), "200");

    FocusBox(*dialog, copies);
    TypeAtFocus("1000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 3; }, kWaitMs))
        << real.Shown().join(" | ").toStdString();
    EXPECT_TRUE(real.Shown().back().contains("1 -  999")) << real.Shown().back().toStdString();
    EXPECT_EQ(copies->findChild<QLineEdit*>()->text(), "1") << "its fall-back, shown";

    FocusBox(*dialog, lines);
    TypeAtFocus("20");
    QTest::keyClick(linesText, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
    EXPECT_EQ(real.Shown().size(), 3);
    EXPECT_EQ(Card1(kCompact, "6.6.0"), 20);
    EXPECT_EQ(Card1(kCompact, "2.5.0"), 1);
    for (int card = 0; card < kCardCount; ++card) {
        EXPECT_EQ(SetsSeen(static_cast<Card>(card)) > sets[card], card == kCompact) << "card " << card;
    }
}

// Every kind of number box typed key by key, with the editing keys a person uses and the real message
// boxes shown and closed, OK pressed with Enter: the card then holds what the box showed. A number
// the box cannot take (out of range, or off its step) keeps OK open on the box with nothing written,
// the box showing its fall-back where it has one (pictured); only the next OK writes. The message
// names the range, and for a number within it that is off the step, the step.
TEST_F(PropertiesDialogTest, TypedNumbersReachTheCardAsShownOrAreToldBeforeAnyWrite) {
    const QKeyCombination end(Qt::Key_End), home(Qt::Key_Home), del(Qt::Key_Delete), back(Qt::Key_Backspace),
        selectAll(Qt::ControlModifier | Qt::Key_A);
    struct Case {
        Setting setting;
        const char* item;  // the setting's object under E.1
        std::int32_t onCard;
        std::vector<QKeyCombination> keys;  // after a click into the box (its text selected)
        const char* typed;
        std::int32_t written;  // by the first OK; -1: nothing, the dialog stays open on the box
        const char* shown;     // the box's text after the first OK
        std::int32_t second;   // by a second OK; -1: Esc instead, nothing written
        const char* told;      // by the first OK when it writes nothing
    };
    const char* const outOfLines = "Value out of range: Range is   5 -  128";
    const char* const outOfCopies = "Value out of range: Range is   1 -  999";
    const Case cases[] = {
        {Setting::Copies, "2.5.0", 5, {end, selectAll}, "3", 3, "3", -1, nullptr},
        {Setting::Copies, "2.5.0", 25, {home, del, del}, "4", 4, "4", -1, nullptr},
        {Setting::Copies, "2.5.0", 25, {end, back, back}, "007", 7, "007", -1, nullptr},
        {Setting::Lines, "6.6.0", 60, {end, selectAll}, "45", 45, "45", -1, nullptr},
        {Setting::Copies, "2.5.0", 998, {}, "1000", -1, "1", 1, outOfCopies},
        {Setting::Copies, "2.5.0", 5, {}, "0", -1, "1", 1, outOfCopies},
        {Setting::Lines, "6.6.0", 60, {}, "200", -1, "200", -1, outOfLines},
        {Setting::LeftMargin, "2.11.0", 30, {}, "0.5", 5, "0.5", -1, nullptr},
        {Setting::TopMargin,
         "2.10.0",
         45,
         {},
         "0.55",
         -1,
         "0.55",
         -1,
         "Value not on a step of 0.1: Range is 0 - 9.9"},
        {Setting::TopMargin,
         "2.10.0",
         45,
         {},
         "0.15",
         -1,
         "0.15",
         -1,
         "Value not on a step of 0.1: Range is 0 - 9.9"},
        {Setting::Pitch, "6.7.0", 1000, {}, "16.67", 1667, "16.67", -1, nullptr},
        {Setting::Pitch,
         "6.7.0",
         1000,
         {},
         "12.345",
         -1,
         "12.345",
         -1,
         "Value not on a step of 0.01: Range is 0.44 - 99.99"},
        {Setting::Point,
         "6.8.0",
         48,
         {},
         "12.3",
         -1,
         "12.3",
         -1,
         "Value not on a step of 0.25: Range is 4 - 99.75"},
        {Setting::Point,
         "6.8.0",
         48,
         {},
         "5.1",
         -1,
         "5.1",
         -1,
         "Value not on a step of 0.25: Range is 4 - 99.75"},
        {Setting::Point, "6.8.0", 48, {}, "12.25", 49, "12.25", -1, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.item) + " " + c.typed + " over " + std::to_string(c.onCard);
        const auto sets = PutNumber(c.setting, c.item, c.onCard);
        auto dialog = Open(kCompact);
        dialog->show();
        console::NumberBox* box = dialog->Box(c.setting);
        QLineEdit* text = box->findChild<QLineEdit*>();
        RealMessageBoxes real(boxes, dialog.get());
        FocusBox(*dialog, box);
        for (const QKeyCombination key : c.keys) {
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        }
        TypeAtFocus(c.typed);
        EXPECT_EQ(text->text(), c.typed) << what << ": typed as it is";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (c.written >= 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs)) << what;
            EXPECT_TRUE(real.Shown().isEmpty()) << what << ": " << real.Shown().join(" | ").toStdString();
            EXPECT_EQ(Card1(kCompact, c.item), c.written) << what;
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 1; }, kWaitMs)) << what;
            EXPECT_EQ(real.Shown().back().toStdString(), c.told) << what;
            AwaitActive(dialog.get());
            EXPECT_TRUE(dialog->isVisible()) << what;
            EXPECT_TRUE(box->hasFocus()) << what;
            EXPECT_EQ(text->text(), c.shown) << what;
            EXPECT_EQ(Card1(kCompact, c.item), c.onCard) << what << ": nothing written";
            EXPECT_EQ(SetsSeen(kCompact), sets[kCompact]) << what << ": nothing written";
            if (c.onCard == 998) {
                SavePicture(dialog.get(), "frmProperties-copies-out-of-range-at-ok");
            }
            QTest::keyClick(QApplication::focusWidget(), c.second >= 0 ? Qt::Key_Return : Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs)) << what;
            EXPECT_EQ(real.Shown().size(), 1) << what;
            EXPECT_EQ(Card1(kCompact, c.item), c.second >= 0 ? c.second : c.onCard) << what;
        }
        for (int card = 0; card < kCardCount; ++card) {
            if (card != kCompact) {
                EXPECT_EQ(SetsSeen(static_cast<Card>(card)), sets[card]) << what << " card " << card;
            }
        }
    }
}

// A wheel turned over a number box or a choice list that has not the focus changes nothing and leaves
// the focus where it was; OK then writes nothing. Over the box with the focus, it steps the box.
TEST_F(PropertiesDialogTest, AWheelOverAControlWithoutTheFocusChangesNothing) {
    PutCardValue(kCompact, E + ".1.2.5.0", sim::MibValue::Integer(1));
    const std::uint32_t sets = SetsSeen(kCompact);
    auto dialog = Open(kCompact);
    dialog->show();
    AwaitActive(dialog.get());
    dialog->Tabs()->setCurrentIndex(1);
    dialog->Tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    console::NumberBox* copies = dialog->Box(Setting::Copies);
    QComboBox* paper = dialog->List(Setting::PaperSize);
    const QString paperShown = paper->currentText();
    for (QWidget* control : std::initializer_list<QWidget*>{copies, paper}) {
        EXPECT_NE(control->focusPolicy(), Qt::WheelFocus) << "a passing wheel gives no focus";
        consoletest::WheelOver(control, -2);
        EXPECT_TRUE(dialog->Tabs()->tabBar()->hasFocus());
    }
    EXPECT_EQ(copies->findChild<QLineEdit*>()->text(), "1");
    EXPECT_EQ(paper->currentText(), paperShown);
    dialog->pbuOK_Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    EXPECT_EQ(SetsSeen(kCompact), sets) << "nothing changed, nothing written";
    EXPECT_EQ(Card1(kCompact, "2.5.0"), 1);

    dialog = Open(kCompact);
    dialog->show();
    AwaitActive(dialog.get());
    FocusBox(*dialog, dialog->Box(Setting::Copies));
    consoletest::WheelOver(dialog->Box(Setting::Copies), -1);
    EXPECT_EQ(dialog->Box(Setting::Copies)->findChild<QLineEdit*>()->text(), "999") << "it has the focus";
    dialog->reject();
}

// Esc with a number out of range in the box being edited closes the dialog: nothing is checked,
// told or written.
TEST_F(PropertiesDialogTest, EscWithANumberOutOfRangeSaysAndWritesNothing) {
    std::uint32_t sets[kCardCount];
    for (int card = 0; card < kCardCount; ++card) {
        sets[card] = SetsSeen(static_cast<Card>(card));
    }
    auto dialog = Open(kCompact);
    dialog->show();
    FocusBox(*dialog, dialog->Box(Setting::Lines));
    TypeAtFocus("200");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
    for (int card = 0; card < kCardCount; ++card) {
        EXPECT_EQ(SetsSeen(static_cast<Card>(card)), sets[card]) << "card " << card;
    }
}

TEST_F(PropertiesDialogTest, AnExternalPrintServerHasNoFrontPanel) {
    Select(kExternal);
    console::frmProperties dialog;
    dialog.Form_Load();
    EXPECT_EQ(dialog.EngineType(), 3);
    EXPECT_FALSE(dialog.Form_Activate());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, console::LoadString(12109));
}

TEST_F(PropertiesDialogTest, AVersionWithoutDateIsEngineTypeTwoAndAFailedReadSaysWhat) {
    PutCardValue(kOffice, E + ".1.1.1.2.0", sim::MibValue::Text("V3"));
    auto dialog = Open(kOffice);
    EXPECT_EQ(dialog->EngineType(), 2);
    EXPECT_TRUE(dialog->ReadOk());
    EXPECT_TRUE(boxes.Shown().empty());

    cards.SetFaults(kCompact, sim::Protocol::Ip, {.errorStatus = 5});
    Select(kCompact);
    console::frmProperties failed;
    failed.Form_Load();
    EXPECT_FALSE(failed.ReadOk());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("Model details")) << boxes.Shown()[0].text.toStdString();
}

}  // namespace
}  // namespace consoletest

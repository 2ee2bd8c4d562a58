// The printer status dialog against simulated cards: what it shows and what it keeps; the main
// window's commands that open the dialogs.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "console/core/StringTable.h"
#include "console/properties/DeviceCommands.h"
#include "console/properties/frmPrStatus.h"
#include "console/properties/tests/CardsFixture.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace consoletest {
namespace {

using console::State;

// Builds the store path from the adapter key and the card's MAC, then reads the named text. It
// returns "no key" when the key cannot be opened and "none" when the key exists but has no such
// value, so tests can tell the two cases apart.
std::string StoredText(const char* mac, const char* name) {
    const std::string path = std::string(plat::kAdapterOnlyKey) + "\\" + mac;
    const auto key = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, path.c_str(), plat::kStoreRead);
    return key ? key->ReadText(name).value_or("none") : "no key";
}

using PrStatusTest = CardsFixture;

TEST_F(PrStatusTest, ShowsAndKeepsNameLocationWhoAndStatusOfEveryEngine) {
    struct Case {
        Card card;
        std::int32_t status;
        const char* who;
        QString statusText;
    };
    // The custom-paper card's code 5 has no text in the status table, so the dialog shows the
    // fall-back text, but the code is still stored.
    const Case cases[] = {
        {kOffice, 0, "alice on PC-7", "READY"},
        {kCompact, 68, "", "COVER OPEN"},
        {kExternal, 3, "bob", "PRINTING"},
        {kCustomPaper, 5, "carol", "Invalid Status Passed to the UI"},
    };
    for (const Case& c : cases) {
        // Status and the who text at E.12.4.2.0 are set before the dialog loads, because Form_Load
        // reads them.
        cards.SetStatus(c.card, c.status);
        PutCardValue(c.card, E + ".12.4.2.0", sim::MibValue::Text(c.who));
        Select(c.card);
        console::frmPrStatus dialog;
        ASSERT_TRUE(dialog.Form_Load()) << kCards[c.card].name;
        EXPECT_EQ(dialog.NameBox()->text(), kCards[c.card].name);
        // The description is "Floor" followed by the card's index plus one, so the office card at
        // index 0 shows "Floor 1".
        EXPECT_EQ(dialog.DescriptionBox()->text(), QString("Floor %1").arg(c.card + 1));
        EXPECT_EQ(dialog.WhoBox()->text(), c.who);
        EXPECT_EQ(dialog.StatusBox()->text(), c.statusText);
        const console::PrintServerEntry& entry = State().servers[c.card];
        EXPECT_EQ(entry.name, kCards[c.card].name);
        EXPECT_EQ(entry.status, c.status) << "a code outside the table is still kept";
        EXPECT_EQ(StoredText(kCards[c.card].mac, "Print Server Name"), kCards[c.card].name);
        EXPECT_EQ(StoredText(kCards[c.card].mac, "Print Server Description"),
                  "Floor " + std::to_string(c.card + 1));
        if (c.card == kCompact) {
            SavePicture(&dialog, "frmPrStatus");
        }
    }
    // No case raises a message box, the unknown status included.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PrStatusTest, AStatusThatIsNoNumberIsUnknownAndEmptyTextsKeepTheStore) {
    // A text where the status number should be, and an empty name read from the standard sysName
    // object.
    PutCardValue(kOffice, E + ".1.9.1.0", sim::MibValue::Text("jammed"));
    PutCardValue(kOffice, "1.3.6.1.2.1.1.5.0", sim::MibValue::Text(""));
    Select(kOffice);
    console::frmPrStatus dialog;
    ASSERT_TRUE(dialog.Form_Load());
    EXPECT_EQ(dialog.StatusBox()->text(), console::LoadString(9999));
    const console::PrintServerEntry& entry = State().servers[kOffice];
    // A status that is not a number shows string 9999 but leaves the stored status at -1. The
    // empty name leaves the entry's name and the store's name as they were.
    EXPECT_EQ(entry.status, -1) << "an unknown status is never stored";
    EXPECT_EQ(entry.name, "Stored name 0");
    EXPECT_EQ(StoredText(kCards[kOffice].mac, "Print Server Name"), "Stored name 0");
    EXPECT_EQ(StoredText(kCards[kOffice].mac, "Print Server Description"), "Floor 1");
}

TEST_F(PrStatusTest, AFailedReadIsShownAndNothingIsKept) {
    // Error status 2 on IP fails the read, so Form_Load returns false with one warning.
    cards.SetFaults(kCompact, sim::Protocol::Ip, {.errorStatus = 2});
    Select(kCompact);
    console::frmPrStatus dialog;
    EXPECT_FALSE(dialog.Form_Load());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].kind, console::kWarning);
    EXPECT_EQ(State().servers[kCompact].name, "Stored name 1");
    // "none" means the key opened but no name was written.
    EXPECT_EQ(StoredText(kCards[kCompact].mac, "Print Server Name"), "none");
}

TEST_F(PrStatusTest, CommandsProbeThePrintServerFirstThenShowTheirDialog) {
    Select(kOffice);
    // The reads before the dialog wait with the console's loop turning: the dialog is looked for.
    QTimer closer;
    // PrinterStatusCommand blocks in the dialog's modal loop, so this timer looks for that dialog
    // every 10 ms and closes it.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<console::frmPrStatus*>(QApplication::activeModalWidget())) {
            dialog->close();
        }
    });
    closer.start(10);
    console::PrinterStatusCommand(nullptr);
    closer.stop();
    EXPECT_EQ(State().servers[kOffice].name, "PS-Office") << "the dialog was shown and kept the name";

    // Error status 5 fails the probe on IP, so both commands stop before any dialog opens and each
    // shows the same message.
    cards.SetFaults(kCompact, sim::Protocol::Ip, {.errorStatus = 5});
    Select(kCompact);
    console::ProtocolStatisticsCommand(nullptr);
    console::FrontPanelCommand(nullptr, [] { return true; });
    ASSERT_EQ(boxes.Shown().size(), 2u) << "each probe failure is shown, and no dialog opens";
    EXPECT_EQ(boxes.Shown()[0].text, boxes.Shown()[1].text);
}

}  // namespace
}  // namespace consoletest

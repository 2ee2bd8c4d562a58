// The network interface dialog offscreen against simulated cards: every page loads the card's
// settings, every change a person makes is written and reads back from the card, a new address
// never strands the other changes, a new card gets its first address by broadcast, failures keep
// or close the dialog as they should. Pictures of each page go into the build folder.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "console/configuration/AddressBoxes.h"
#include "console/configuration/frmConfiguration.h"
#include "console/configuration/tests/AddressTyping.h"
#include "console/configuration/tests/ConfigurationFixture.h"
#include "console/core/DeviceAccess.h"
#include "console/core/EngineVersion.h"
#include "console/core/PrintServerTable.h"
#include "console/tests/Typing.h"

namespace console {
namespace {

// Each test starts the simulated cards and the console through the fixture's OpenConsole, picks a
// card's row and opens the dialog with OpenDialog, then drives the widgets the way a person would,
// with the typing helpers, clicks and key presses. It presses OK through pbuOK_Click and judges
// the outcome in three places: the message boxes the fixture recorded in boxes_, the values read
// back from the simulated card with Read, and the console's own server record from FindServer.
// Faults and direct puts sent through cards_.Command change the card's behaviour between steps.
// Reopening the dialog after a save shows whether the console can still reach the card.
const QString kAlpha = "00C0DE0000A1";
const std::string kAlphaCard =
    "card Alpha mac=00C0DE0000A1 ip=127.0.1.1 protocols=ip engine=office location=\"Print room\"\n";

using consoletest::Retype;
using consoletest::TypeAddress;

// Adds to the fixture a helper that opens the dialog the way the console does, and records whether
// that dialog's load succeeded.
class ConfigurationDialogTest : public ConfigurationFixture {
  protected:
    // The dialog on the card's row, loaded and shown.
    std::unique_ptr<frmConfiguration> OpenDialog(const QString& mac) {
        // The dialog is built on the console and reads the card on the selected row, so the row
        // must be selected before the dialog is constructed.
        Select(mac);
        auto dialog = std::make_unique<frmConfiguration>(console_.get());
        // The result of Form_Load is kept so that each test can check it, and so that the wait for
        // activation below only runs for a dialog that stays open.
        loaded_ = dialog->Form_Load();
        dialog->show();
        // A dialog whose reads failed closes as it shows, maybe before it became active.
        if (loaded_) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        }
        return dialog;
    }
    // Set again by every call to OpenDialog. Tests assert on it before they touch any widget,
    // because a failed load leaves a dialog that is already closing.
    bool loaded_ = false;
};

// A full round trip on one card: check what each page loads, make one or more changes on every
// enabled page, press OK, then read every changed value back from the card.
TEST_F(ConfigurationDialogTest, EveryPageLoadsTheCardAndEveryChangeReadsBackFromIt) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    // An empty list shows that the load raised no message box.
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(dialog->txtPrintServerName->text(), "Alpha");
    EXPECT_EQ(dialog->txtDescription->text(), "Print room");
    EXPECT_EQ(dialog->txtMACAddress->text(), kAlpha);
    EXPECT_EQ(dialog->txtIPAddress->Text(), "127.0.1.1");
    EXPECT_EQ(dialog->txtSubnet->Text(), "255.0.0.0");
    EXPECT_EQ(dialog->cmbIPAssignment->currentText(), "Static");
    EXPECT_TRUE(dialog->chkTCP->isChecked());
    EXPECT_TRUE(dialog->txtIPAddress->isEnabled());
    EXPECT_TRUE(dialog->frameTypes[0]->isChecked());
    EXPECT_TRUE(dialog->chkApple->isChecked());
    // The zone list holds three names and the card's zone is selected. A single Down press later
    // moves the selection to the next name.
    EXPECT_EQ(dialog->cmbZone->count(), 3);
    EXPECT_EQ(dialog->cmbZone->currentText(), "Main Office");
    EXPECT_EQ(dialog->txtPrinterName->text(), "Alpha");
    EXPECT_EQ(dialog->txtARTimer->value(), 50);
    EXPECT_EQ(dialog->txtPAPwait->value(), 60);
    EXPECT_EQ(dialog->txtSNMP2Name->text(), "k!r@o#v$e%t");
    EXPECT_TRUE(dialog->chkRead->isChecked() && dialog->chkWrite->isChecked());
    EXPECT_EQ(dialog->txtSnmpIP->Text(), "0.0.0.0");
    EXPECT_EQ(dialog->ippBoxes[41]->text(), "ipp://Alpha/ipp");
    EXPECT_EQ(dialog->txtWorkGroupName->text(), "WORKGROUP");
    EXPECT_FALSE(dialog->chkSMB->isChecked());
    EXPECT_FALSE(dialog->txtWorkGroupName->isEnabled());
    QTabWidget* tabs = dialog->Tabs();
    // The firmware and factory pages stay disabled for this card. The loop below only takes
    // pictures of enabled pages.
    for (int page : {frmConfiguration::kFirmware, frmConfiguration::kFactory}) {
        EXPECT_FALSE(tabs->isTabEnabled(page));
    }
    for (int page = 0; page < tabs->count(); ++page) {
        if (tabs->isTabEnabled(page)) {
            tabs->setCurrentIndex(page);
            // '&' is the tab's mnemonic marker and '/' would act as a path separator, so both are
            // removed before the tab text becomes part of a file name.
            SavePicture(dialog.get(), "frmConfiguration-" + tabs->tabText(page).remove('&').remove('/'));
        }
    }

    // A person's changes on every page.
    tabs->setCurrentIndex(frmConfiguration::kGeneral);
    Retype(dialog->txtDescription, "Second floor, east");
    tabs->setCurrentIndex(frmConfiguration::kTcpIp);
    TypeAddress(dialog->txtGateway, "127.0.0.254");
    Retype(dialog->txtSubnet->Box(1), "255");
    dialog->txtPrintServerName->setFocus();  // leaving the mask box writes its row
    tabs->setCurrentIndex(frmConfiguration::kNetWare);
    EXPECT_FALSE(dialog->frameTypes[2]->isEnabled()) << "NetWare is off on this card";
    // Turning NetWare on enables the frame type buttons, so the click that follows is accepted.
    dialog->chkNetware->click();
    dialog->frameTypes[2]->click();
    EXPECT_FALSE(dialog->frameTypes[0]->isChecked()) << "an explicit type unchecks Auto";
    tabs->setCurrentIndex(frmConfiguration::kAppleTalk);
    Retype(dialog->txtPrinterName, "Alpha Laser");
    dialog->cmbZone->setFocus();
    // Down moves the zone from "Main Office" to the next entry, which the expected list reads back
    // as "Engineering".
    QTest::keyClick(dialog->cmbZone, Qt::Key_Down);
    // The timer loads as 50 and one Up step gives 60. The "9" typed next is ignored, so the value
    // stays 60.
    QTest::keyClick(dialog->txtARTimer, Qt::Key_Up);
    QTest::keyClicks(dialog->txtARTimer, "9");
    // The wait loads as 60. The first Down gives 30, and the second Down stays at 30, the bottom
    // of the range.
    QTest::keyClick(dialog->txtPAPwait, Qt::Key_Down);
    QTest::keyClick(dialog->txtPAPwait, Qt::Key_Down);
    EXPECT_EQ(dialog->txtARTimer->value(), 60) << "typing changes nothing";
    EXPECT_EQ(dialog->txtPAPwait->value(), 30) << "the wait stays within its range";
    tabs->setCurrentIndex(frmConfiguration::kSnmp);
    dialog->chkEnableTraps->click();
    // Moves from pair 1 to pair 2. The address and community typed next therefore land in trap
    // slot 2, at the OIDs ending in .2.
    dialog->pbuRight->click();
    EXPECT_EQ(dialog->pnlTraverse->title(), "Address Pair 2");
    TypeAddress(dialog->txtSnmpIP, "127.0.0.9");
    Retype(dialog->txtSNMP1Name, "alerts");
    // Two clicks move the community editor from slot 1 to slot 3, so "audit" and the Read box
    // change belong to community slot 3.
    dialog->pbuRightCN->click();
    dialog->pbuRightCN->click();
    Retype(dialog->txtSNMP2Name, "audit");
    dialog->chkRead->click();
    tabs->setCurrentIndex(frmConfiguration::kSmb);
    // SMB loads switched off, with the workgroup box disabled. The click enables the box before it
    // is retyped.
    dialog->chkSMB->click();
    Retype(dialog->txtWorkGroupName, "PRINTERS");
    EXPECT_TRUE(dialog->txtWorkGroupName->isEnabled());

    dialog->pbuOK_Click();
    // Every box shown while saving is reported with its own text, so any refusal explains itself
    // in the test log.
    for (const console::MessageShown& shown : boxes_.Shown()) {
        ADD_FAILURE() << shown.text.toStdString();
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const std::pair<std::string, std::string> expected[] = {
        {"1.3.6.1.2.1.1.6.0", "STRING \"Second floor, east\""},
        {kPrivate + "12.2.9.0", "IP 127.0.0.254"},
        {kPrivate + "12.2.6.0", "IP 255.255.0.0"},
        {kPrivate + "12.2.5.0", "IP 127.0.1.1"},
        {kPrivate + "12.3.2.0", "INTEGER 1"},
        {kPrivate + "12.2.10.0", "INTEGER 1"},
        {kPrivate + "12.2.12.0", "INTEGER 2"},
        {kPrivate + "12.5.6.0", "STRING \"Alpha Laser\""},
        {"1.3.6.1.2.1.13.3.1.1.17.1", "STRING \"Engineering\""},
        {kPrivate + "12.5.2.0", "INTEGER 60"},
        {kPrivate + "12.5.7.0", "INTEGER 30"},
        {"1.3.6.1.2.1.11.30.0", "INTEGER 1"},
        {kPrivate + "12.6.2.2.1.2.2", "IP 127.0.0.9"},
        {kPrivate + "12.6.2.2.1.3.2", "STRING \"alerts\""},
        {kPrivate + "12.6.2.2.1.4.2", "INTEGER 1"},
        {kPrivate + "12.6.3.2.1.2.3", "STRING \"audit\""},
        {kPrivate + "12.6.3.2.1.3.3", "INTEGER 1"},
        {kPrivate + "12.6.3.2.1.4.3", "INTEGER 1"},
        {kPrivate + "12.3.5.0", "INTEGER 1"},
        {kPrivate + "12.10.1.0", "STRING \"PRINTERS\""},
    };
    for (const auto& [oid, value] : expected) {
        EXPECT_EQ(Read("Alpha", oid), value) << oid;
    }
    // Besides the card, the console's own server record has to carry the new description.
    EXPECT_EQ(FindServer(kAlpha)->description, "Second floor, east");
}

// Addresses as a person enters them: typed with their dots, or pasted whole into one box.
TEST_F(ConfigurationDialogTest, DottedAddressesTypedOrPastedReachTheCard) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kTcpIp);
    dialog->txtGateway->Box(0)->setFocus();
    consoletest::TypeAtFocus("127.0.0.254");
    consoletest::PasteInto(dialog->txtSubnet->Box(2), "255.255.0.0");
    dialog->txtPrintServerName->setFocus();
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kSnmp);
    // Pair 2 is selected before typing, which is why the first typed address lands in slot 2.
    dialog->pbuRight->click();
    dialog->txtSnmpIP->Box(0)->setFocus();
    consoletest::TypeAtFocus("127.0.0.9");
    Retype(dialog->txtSNMP1Name, "alerts");
    dialog->pbuRight->click();
    consoletest::PasteInto(dialog->txtSnmpIP->Box(3), "127.0.0.10");
    Retype(dialog->txtSNMP1Name, "audit");
    SavePicture(dialog.get(), "frmConfiguration-SNMP-typed");
    dialog->pbuOK_Click();
    for (const console::MessageShown& shown : boxes_.Shown()) {
        ADD_FAILURE() << shown.text.toStdString();
    }
    const std::pair<std::string, std::string> expected[] = {
        {kPrivate + "12.2.9.0", "IP 127.0.0.254"},      {kPrivate + "12.2.6.0", "IP 255.255.0.0"},
        {kPrivate + "12.6.2.2.1.2.2", "IP 127.0.0.9"},  {kPrivate + "12.6.2.2.1.3.2", "STRING \"alerts\""},
        {kPrivate + "12.6.2.2.1.2.3", "IP 127.0.0.10"}, {kPrivate + "12.6.2.2.1.3.3", "STRING \"audit\""},
    };
    for (const auto& [oid, value] : expected) {
        EXPECT_EQ(Read("Alpha", oid), value) << oid;
    }
}

// The AppleTalk times show what the card holds, a value no step reaches included, and nothing is
// written back until a person steps one. A step is taken while the value is inside the page's
// bounds (timer 0 to 250 by 10, wait 30 to 120 by 30) and may end past them, never below 0.
TEST_F(ConfigurationDialogTest, TheAppleTalkTimesShowWhatTheCardHoldsAndStepFromThere) {
    OpenConsole(kAlphaCard);
    const std::string timer = kPrivate + "12.5.2.0", wait = kPrivate + "12.5.7.0";
    struct Case {
        int timer, wait;
        Qt::Key timerKey, waitKey;
        int timerAfter, waitAfter;
    };
    // Traced through the cases: 255 stepped Up stays at 255, and 15 stepped Down stays at 15. 255
    // stepped Down by 10 gives 245, and 15 stepped Up by 30 gives 45. 5 stepped Down would give -5
    // and stops at 0, while 45 stepped Down gives 15, below the wait's floor of 30. 245 stepped Up
    // gives 255, above 250, while 120, already at the wait's top, stays at 120.
    const Case cases[] = {
        {255, 15, Qt::Key_Up, Qt::Key_Down, 255, 15},  // past the bounds: no step goes further
        {255, 15, Qt::Key_Down, Qt::Key_Up, 245, 45},
        {5, 45, Qt::Key_Down, Qt::Key_Down, 0, 15},
        {245, 120, Qt::Key_Up, Qt::Key_Up, 255, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timer) + "/" + std::to_string(c.wait));
        // Both times are put straight into the simulated card before the dialog opens, so the load
        // shows those exact values.
        for (const auto& [oid, value] : {std::pair{timer, c.timer}, std::pair{wait, c.wait}}) {
            ASSERT_EQ(cards_.Command("put Alpha " + oid + " integer " + std::to_string(value)), "ok");
        }
        // Each pass builds a new dialog and destroys the previous one, so every case starts from a
        // fresh load.
        auto dialog = OpenDialog(kAlpha);
        ASSERT_TRUE(loaded_);
        dialog->Tabs()->setCurrentIndex(frmConfiguration::kAppleTalk);
        EXPECT_EQ(dialog->txtARTimer->text(), QString::number(c.timer));
        EXPECT_EQ(dialog->txtPAPwait->text(), QString::number(c.wait));
        if (c.timer == 255 && c.timerKey == Qt::Key_Up) {
            SavePicture(dialog.get(), "frmConfiguration-AppleTalk-outside-the-steps");
        }
        QTest::keyClick(dialog->txtARTimer, c.timerKey);
        QTest::keyClick(dialog->txtPAPwait, c.waitKey);
        dialog->pbuOK_Click();
        // An empty message list shows that OK accepted the values, including any that lie outside
        // the page's bounds.
        EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
        EXPECT_EQ(Read("Alpha", timer), "INTEGER " + std::to_string(c.timerAfter));
        EXPECT_EQ(Read("Alpha", wait), "INTEGER " + std::to_string(c.waitAfter));
    }
}

// A wheel turned over a spin box or a choice list of any page that has not the focus changes nothing
// and leaves the focus on the tab bar; OK then writes none of them. The box with the focus steps.
TEST_F(ConfigurationDialogTest, AWheelOverAControlWithoutTheFocusChangesNothing) {
    OpenConsole(kAlphaCard);
    // The two AppleTalk times and two further values are read before any wheel turns, so the
    // read-back after OK can compare them against these snapshots.
    const std::string oids[] = {kPrivate + "12.5.2.0", kPrivate + "12.5.7.0", kPrivate + "12.1.1.0",
                                kPrivate + "12.1.2.0"};
    std::vector<std::string> before;
    for (const std::string& oid : oids) {
        before.push_back(Read("Alpha", oid));
    }
    // A choice list shows its current entry. A spin box shows its text through the QLineEdit child
    // that QAbstractSpinBox keeps.
    const auto shown = [](QWidget* control) {
        auto* list = qobject_cast<QComboBox*>(control);
        return list != nullptr ? list->currentText() : control->findChild<QLineEdit*>()->text();
    };
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    QTabWidget* tabs = dialog->Tabs();
    QTabBar* bar = tabs->tabBar();
    int wheeled = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        if (!tabs->isTabEnabled(page)) {
            continue;
        }
        tabs->setCurrentIndex(page);
        // NetWare loads switched off and its controls are disabled. Switching it on lets the loop
        // below reach those controls.
        if (page == frmConfiguration::kNetWare && !dialog->chkNetware->isChecked()) {
            dialog->chkNetware->click();
        }
        QList<QWidget*> controls;
        for (QAbstractSpinBox* box : tabs->widget(page)->findChildren<QAbstractSpinBox*>()) {
            controls << box;
        }
        for (QComboBox* list : tabs->widget(page)->findChildren<QComboBox*>()) {
            controls << list;
        }
        for (QWidget* control : controls) {
            if (!control->isEnabled() || !control->isVisible()) {
                continue;
            }
            const std::string what = control->objectName().toStdString() + " on page " + std::to_string(page);
            // A control with WheelFocus would take the focus from a wheel turn. The check below
            // also expects the focus to stay on the tab bar.
            EXPECT_NE(control->focusPolicy(), Qt::WheelFocus) << what;
            const QString text = shown(control);
            for (const int notches : {-1, 1}) {
                // The focus goes back to the tab bar before each turn, so both directions are
                // tried with the control unfocused.
                bar->setFocus(Qt::TabFocusReason);
                consoletest::WheelOver(control, notches);
                EXPECT_EQ(shown(control), text) << what;
                EXPECT_TRUE(bar->hasFocus()) << what;
            }
            ++wheeled;
        }
    }
    // A lower bound, so that a loop which found no controls cannot pass without testing anything.
    EXPECT_GE(wheeled, 6) << "the pages' spin boxes and lists";
    dialog->pbuOK_Click();
    EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Read("Alpha", oids[i]), before[i]) << oids[i];
    }

    // Replacing the pointer destroys the first dialog. The new one is opened only to show the
    // opposite case.
    dialog = OpenDialog(kAlpha);
    tabs = dialog->Tabs();
    tabs->setCurrentIndex(frmConfiguration::kAppleTalk);
    // A mouse focus reason stands in for a person clicking into the box first.
    dialog->txtARTimer->setFocus(Qt::MouseFocusReason);
    const QString timer = dialog->txtARTimer->text();
    consoletest::WheelOver(dialog->txtARTimer, -1);
    EXPECT_NE(dialog->txtARTimer->text(), timer) << "the box with the focus steps";
    // Cancel closes this dialog. The wheel step made in it is not checked on the card.
    dialog->pbuCancel->click();
}

// The IPP page holds the card's IPP values, read when the dialog loads, but is never offered: its
// tab cannot be clicked or stepped to, and OK writes none of its values.
TEST_F(ConfigurationDialogTest, TheIppPageIsNeverOfferedThoughItsReadsSucceed) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    EXPECT_EQ(dialog->ippBoxes[41]->text(), "ipp://Alpha/ipp") << "the reads succeeded";
    QTabWidget* tabs = dialog->Tabs();
    EXPECT_FALSE(tabs->isTabEnabled(frmConfiguration::kIpp));
    tabs->setCurrentIndex(frmConfiguration::kSnmp);
    QTabBar* bar = tabs->tabBar();
    // A click at the centre of the disabled tab is the closest thing to a person choosing the
    // page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(frmConfiguration::kIpp).center());
    EXPECT_EQ(tabs->currentIndex(), frmConfiguration::kSnmp) << "a click on the tab";
    // Pressing Ctrl+Tab once for each page cycles through the whole bar, so every stop along the
    // way is checked.
    for (int page = 0; page < tabs->count(); ++page) {
        QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_NE(tabs->currentIndex(), frmConfiguration::kIpp) << "Ctrl+Tab, " << page + 1 << " times";
    }
    SavePicture(dialog.get(), "frmConfiguration-IPP-not-offered");
    dialog->pbuOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // One card value is read back exactly as it loaded, after an OK that was accepted.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.7.3.0"), "STRING \"Print room\"");
}

// Retypes the address together with values on the General, AppleTalk and SNMP pages, presses a
// single OK, and checks that all of them reached the card and the console's record.
TEST_F(ConfigurationDialogTest, ANewAddressLandsTogetherWithTheChangesOfEveryOtherPage) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kTcpIp);
    Retype(dialog->txtIPAddress->Box(3), "77");
    dialog->txtPrintServerName->setFocus();
    // These widgets are edited without switching tabs. The test depends only on their values, not
    // on which page is shown.
    Retype(dialog->txtPrintServerName, "Moved");
    Retype(dialog->txtPrinterName, "Moved Laser");
    dialog->chkEnableTraps->click();
    Retype(dialog->txtSNMP1Name, "alerts");
    TypeAddress(dialog->txtSnmpIP, "127.0.0.9");
    dialog->pbuOK_Click();
    EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    EXPECT_EQ(Read("Alpha", kPrivate + "12.2.5.0"), "IP 127.0.1.77");
    EXPECT_EQ(Read("Alpha", "1.3.6.1.2.1.1.5.0"), "STRING \"Moved\"");
    EXPECT_EQ(Read("Alpha", kPrivate + "12.5.6.0"), "STRING \"Moved Laser\"");
    // The five-slot test below reads INTEGER 2 at this OID before anything is written to the card.
    // INTEGER 1 here shows that the click on chkEnableTraps was written.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.6.2.2.1.4.1"), "INTEGER 1");
    EXPECT_EQ(FindServer(kAlpha)->ip, "127.0.1.77");
    EXPECT_EQ(FindServer(kAlpha)->name, "Moved");

    // The console reaches the card at its new address.
    dialog = OpenDialog(kAlpha);
    // A successful load means the console now reaches the card at 127.0.1.77.
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(dialog->txtIPAddress->Text(), "127.0.1.77");
    EXPECT_EQ(dialog->txtSNMP1Name->text(), "alerts");
}

TEST_F(ConfigurationDialogTest, ANewCardWithoutAddressGetsItsFirstOneByBroadcastAndIsThenReachable) {
    OpenConsole("card Fresh mac=00C0DE0000B1 ip=0.0.0.0 protocols=ip category=1\n");
    const QString mac = "00C0DE0000B1";
    ASSERT_NE(FindServer(mac), nullptr);
    EXPECT_EQ(FindServer(mac)->ip, "0.0.0.0");
    auto dialog = OpenDialog(mac);
    ASSERT_TRUE(loaded_) << (boxes_.Shown().empty() ? "" : boxes_.Shown().front().text.toStdString());
    SavePicture(dialog.get(), "frmConfiguration-NewCard");
    // The first OK, made with no address entered, must be refused with exactly one box and must
    // leave the dialog not accepted.
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "IP address is mandatory for a new print server");
    EXPECT_FALSE(dialog->result() == QDialog::Accepted);
    boxes_.Clear();

    dialog->Tabs()->setCurrentIndex(frmConfiguration::kTcpIp);
    // After the refusal the same dialog takes the address and the name. Its earlier rejection
    // leaves it usable.
    TypeAddress(dialog->txtIPAddress, "127.0.1.50");
    dialog->txtPrintServerName->setFocus();
    Retype(dialog->txtPrintServerName, "Fresh One");
    dialog->pbuOK_Click();
    EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Read("Fresh", kPrivate + "12.2.5.0"), "IP 127.0.1.50");
    EXPECT_EQ(Read("Fresh", "1.3.6.1.2.1.1.5.0"), "STRING \"Fresh One\"");
    EXPECT_EQ(Read("Fresh", kPrivate + "12.6.1.6.0"), "INTEGER 2") << "configured: no longer new";
    EXPECT_EQ(FindServer(mac)->ip, "127.0.1.50");
    // The category's low two bits change from 1 (1 & 3) to 2, which agrees with the card reading
    // INTEGER 2 at the OID above.
    EXPECT_EQ(FindServer(mac)->category & 3u, 2u);

    dialog = OpenDialog(mac);
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(dialog->txtPrintServerName->text(), "Fresh One");
}

// Fills all five trap slots and community slots 3 to 5, checks the refusal of a duplicate
// destination, then empties one community slot, first with Cancel and then without the question.
TEST_F(ConfigurationDialogTest, FiveTrapDestinationsAndCommunitiesRoundTripAndTheConsolesOwnIsGuarded) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kSnmp);
    // In each pass, typing goes into the current slot and both editors then step right. After slot
    // 5 the steps have nowhere to go.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        TypeAddress(dialog->txtSnmpIP, "127.0.0." + QString::number(slot));
        Retype(dialog->txtSNMP1Name, "trap" + QString::number(slot));
        if (slot > 2) {  // slots 1 and 2 hold this console's community and "public"
            Retype(dialog->txtSNMP2Name, "name" + QString::number(slot));
            dialog->chkWrite->click();
        }
        dialog->pbuRight->click();
        dialog->pbuRightCN->click();
    }
    // The last click of the loop stayed on pair 5 instead of moving past it.
    EXPECT_EQ(dialog->pnlTraverse->title(), "Address Pair 5") << "stepping past the last slot stays there";
    // A duplicate destination is refused before anything is written.
    dialog->pbuLeft->click();
    TypeAddress(dialog->txtSnmpIP, "127.0.0.1");
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Unable to duplicate the IP Address");
    // Slot 1 still holds the value it loaded with, so the duplicate was caught before any write.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.6.2.2.1.4.1"), "INTEGER 2");
    boxes_.Clear();
    TypeAddress(dialog->txtSnmpIP, "127.0.0.4");
    dialog->pbuOK_Click();
    EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
    // Slots 1 to 5 each hold the address 127.0.0.N and the name trapN. Slots above 2 also hold
    // nameN with the Write click applied.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::string n = std::to_string(slot);
        EXPECT_EQ(Read("Alpha", kPrivate + "12.6.2.2.1.2." + n), "IP 127.0.0." + n);
        EXPECT_EQ(Read("Alpha", kPrivate + "12.6.2.2.1.3." + n), "STRING \"trap" + n + "\"");
        EXPECT_EQ(Read("Alpha", kPrivate + "12.6.2.2.1.4." + n), "INTEGER 1");
        if (slot > 2) {
            EXPECT_EQ(Read("Alpha", kPrivate + "12.6.3.2.1.2." + n), "STRING \"name" + n + "\"");
            EXPECT_EQ(Read("Alpha", kPrivate + "12.6.3.2.1.3." + n), "INTEGER 2");
        }
    }

    // Read back: every slot shows what was written; then slot 3 is emptied and the console's own
    // community renamed, which asks first.
    dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    // Traps and CommunityList are zero-based, so index 4 is slot 5 and index 2 is slot 3.
    EXPECT_EQ(dialog->Traps()[4].community, "trap5");
    EXPECT_EQ(dialog->CommunityList()[2].name, "name3");
    // This renames the console's own community in slot 1. Slot 3 is then emptied.
    Retype(dialog->txtSNMP2Name, "renamed");
    dialog->pbuRightCN->click();
    dialog->pbuRightCN->click();
    Retype(dialog->txtSNMP2Name, "");
    {
        // The recorder answers Cancel and lasts only for this block, so the question is recorded
        // apart from boxes_.
        consoletest::MessageRecorder refuse(kCancel);
        dialog->pbuOK_Click();
        ASSERT_EQ(refuse.Shown().size(), 1u);
        EXPECT_EQ(refuse.Shown()[0].kind, kQuestion);
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // After Cancel, the slot that was emptied still reads as it was written.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.6.3.2.1.4.3"), "INTEGER 1") << "nothing written after Cancel";
    // A kept community slot and a removed one.
    Retype(dialog->txtSNMP2Name, "name3");
    dialog->pbuLeftCN->click();
    dialog->pbuLeftCN->click();
    Retype(dialog->txtSNMP2Name, "k!r@o#v$e%t");
    dialog->pbuRightCN->click();
    dialog->pbuRightCN->click();
    Retype(dialog->txtSNMP2Name, "");
    consoletest::MessageRecorder answers;
    dialog->pbuOK_Click();
    EXPECT_TRUE(answers.Shown().empty());
    // With the console's own community unchanged, no question appears. Slot 3 reads INTEGER 2
    // while slot 1 keeps its name.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.6.3.2.1.4.3"), "INTEGER 2");
    EXPECT_EQ(Read("Alpha", kPrivate + "12.6.3.2.1.2.1"), "STRING \"k!r@o#v$e%t\"");
}

// Injects card faults through cards_ so that a save fails and a load fails, and checks which of
// the two keeps the dialog and the edits.
TEST_F(ConfigurationDialogTest, AFailedReadClosesTheDialogAndAFailedSaveKeepsItOpenWithTheEdits) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    // The fault is injected after the load succeeded, so it is only the save that fails.
    ASSERT_EQ(cards_.Command("fault Alpha ip error 5"), "ok");
    Retype(dialog->txtPrinterName, "Kept");
    Retype(dialog->txtDescription, "Kept too");
    dialog->pbuOK_Click();
    ASSERT_FALSE(boxes_.Shown().empty());
    EXPECT_EQ(boxes_.Shown()[0].text, "The print server is unable to process your request.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtPrinterName->text(), "Kept");
    // The row keeps its changed mark, so a later OK writes it again.
    EXPECT_TRUE(dialog->Rows()[kRowApplePrinter].changed);
    EXPECT_EQ(FindServer(kAlpha)->description, "Print room") << "the store keeps what the card holds";
    boxes_.Clear();

    ASSERT_EQ(cards_.Command("fault Alpha ip clear"), "ok");

    // A refusal at the AppleTalk page (the name is longer than the card takes) after the general
    // settings were written: the dialog stays open with the name, and says why.
    Retype(dialog->txtPrinterName, QString(40, 'n'));
    // A 40-character name is refused at the AppleTalk page. The description written earlier in the
    // same save is still on the card, as the read below shows.
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "The print server is unable to process your request.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->txtPrinterName->text(), QString(40, 'n'));
    EXPECT_EQ(Read("Alpha", "1.3.6.1.2.1.1.6.0"), "STRING \"Kept too\"");
    boxes_.Clear();

    // With the fault active again, a new dialog fails its load. It shows a message and closes by
    // itself within two seconds.
    ASSERT_EQ(cards_.Command("fault Alpha ip error 5"), "ok");
    dialog = OpenDialog(kAlpha);
    EXPECT_FALSE(loaded_);
    EXPECT_FALSE(boxes_.Shown().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 2000)) << "closes on being shown";
    ASSERT_EQ(cards_.Command("fault Alpha ip clear"), "ok");
    // Once the fault is cleared, a load succeeds and shows the description saved earlier.
    dialog = OpenDialog(kAlpha);
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(dialog->txtDescription->text(), "Kept too");
}

// Walks through the rules that keep Auto and the explicit frame types exclusive, then checks how
// address boxes behave on focus, typing and range checks.
TEST_F(ConfigurationDialogTest, FrameTypesAlwaysKeepOneChosenAndLeavingUntouchedBoxesWritesNothing) {
    OpenConsole(kAlphaCard);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kNetWare);
    dialog->chkNetware->click();
    auto& frames = dialog->frameTypes;
    // Auto is the only type chosen, so switching it off would leave no type. The click is refused
    // and Auto stays checked.
    frames[0]->click();  // Auto off with no other type: refused
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Please, first select the other frame type");
    EXPECT_TRUE(frames[0]->isChecked());
    frames[1]->click();
    frames[4]->click();
    EXPECT_FALSE(frames[0]->isChecked());
    frames[0]->click();  // Auto on clears the explicit types
    EXPECT_FALSE(frames[1]->isChecked() || frames[4]->isChecked());
    // Two clicks switch type 3 on and then off again. With no explicit type left, Auto comes back,
    // and its row holds "2".
    frames[3]->click();
    frames[3]->click();  // the last explicit type off: Auto again
    EXPECT_TRUE(frames[0]->isChecked());
    EXPECT_EQ(dialog->Rows()[kRowFrameAuto].value, "2");

    // Focus passing through the address boxes marks nothing.
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kTcpIp);
    // Every octet box of the three addresses receives focus without typing. No row may be marked
    // changed by that alone.
    for (AddressBoxes* boxes : {dialog->txtIPAddress, dialog->txtSubnet, dialog->txtGateway}) {
        for (int box = 0; box < 4; ++box) {
            boxes->Box(box)->setFocus();
        }
    }
    dialog->txtPrintServerName->setFocus();
    for (int row : {kRowIpAddress, kRowSubnet, kRowGateway}) {
        EXPECT_FALSE(dialog->Rows()[row].changed) << row;
    }
    // An octet typed as "007" is written as 7; three digits hand the focus on.
    dialog->txtGateway->Box(0)->setFocus();
    // The typed dot moves the focus on from box 0 to box 1.
    QTest::keyClicks(dialog->txtGateway->Box(0), "127.");
    EXPECT_TRUE(dialog->txtGateway->Box(1)->hasFocus());
    // Leading zeros are dropped when the box loses focus: "007" shows as 7, and the gateway row
    // reads 127.0.0.7.
    Retype(dialog->txtGateway->Box(3), "007");
    dialog->txtPrintServerName->setFocus();
    EXPECT_EQ(dialog->txtGateway->Box(3)->text(), "7");
    EXPECT_EQ(dialog->Rows()[kRowGateway].value, "127.0.0.7");
    // An octet of 300 passes the typing but is refused at OK. The focus returns to that box, and
    // the gateway is not written, since it still reads 0.0.0.0.
    Retype(dialog->txtSubnet->Box(2), "300");
    boxes_.Clear();
    dialog->pbuOK_Click();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Value out of range: Range is   0 -  255");
    EXPECT_TRUE(dialog->txtSubnet->Box(2)->hasFocus());
    EXPECT_EQ(Read("Alpha", kPrivate + "12.2.9.0"), "IP 0.0.0.0");
}

TEST_F(ConfigurationDialogTest, ALongFirmwarePathWithCommasNeitherShiftsNorBlocksTheTcpIpPage) {
    OpenConsole(kAlphaCard);
    Select(kAlpha);
    // "/firmware/a,b,c/" has 16 characters, and 111 x's bring the path to 127, the length the
    // assertion below checks.
    const QString path = QString("/firmware/a,b,c/") + QString(111, 'x');
    ASSERT_EQ(path.size(), 127);
    // The value stored is "2,127," followed by the path, so its commas sit inside a field that is
    // itself separated by commas.
    ASSERT_EQ(SnmpSet(kAlpha, QString::fromStdString(kPrivate + "12.2.8.0"), "2,127," + path), 0);
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_) << "the group answer outgrows the first buffer";
    EXPECT_TRUE(boxes_.Shown().empty());
    // The address fields load the same values as before, so the firmware value did not shift them.
    EXPECT_EQ(dialog->txtIPAddress->Text(), "127.0.1.1");
    EXPECT_EQ(dialog->txtSubnet->Text(), "255.0.0.0");
    EXPECT_EQ(dialog->txtGateway->Text(), "0.0.0.0");
    EXPECT_EQ(dialog->cmbIPAssignment->currentText(), "Static");
}

// DHCP chosen reaches the card and goes into the factory log; a log that cannot be written is told.
TEST_F(ConfigurationDialogTest, ADhcpChoiceThatCannotBeLoggedSaysSo) {
    OpenConsole(kAlphaCard);
    // The factory log's folder is removed and a file is created at the same path, so the log
    // cannot be written there.
    const QString folder = QFileInfo(FactoryLogPath()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "the log's folder is a file";
    auto dialog = OpenDialog(kAlpha);
    ASSERT_TRUE(loaded_);
    dialog->Tabs()->setCurrentIndex(frmConfiguration::kTcpIp);
    dialog->cmbIPAssignment->setFocus();
    // End selects the last entry, which must be DHCP.
    QTest::keyClick(dialog->cmbIPAssignment, Qt::Key_End);
    ASSERT_EQ(dialog->cmbIPAssignment->currentText(), "DHCP");
    dialog->pbuOK_Click();
    // The choice reaches the card even though the log write fails.
    EXPECT_EQ(Read("Alpha", kPrivate + "12.2.1.0"), "INTEGER 4");
    std::vector<std::string> said;
    for (const MessageShown& box : boxes_.Shown()) {
        said.push_back(box.text.toStdString());
    }
    // Exactly one box is shown, and it names the log path. The dialog is still accepted after
    // that.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "The command was carried out, but it could not be written to the factory log: " +
                        FactoryLogPath().toStdString()}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace console

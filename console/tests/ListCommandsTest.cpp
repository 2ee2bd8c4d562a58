// The commands that shape the printer list: the two filters, columns and sort, and the preferences.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include "console/core/ConsoleState.h"
#include "console/core/NumberBox.h"
#include "console/core/Pictures.h"
#include "console/core/PrinterList.h"
#include "console/core/PrinterStatus.h"
#include "console/core/dialogs/frmAFilter.h"
#include "console/core/dialogs/frmConfigureCols.h"
#include "console/core/dialogs/frmFilter.h"
#include "console/core/dialogs/frmPreference.h"
#include "console/core/dialogs/frmSortCols.h"
#include "console/tests/CommandsFixture.h"
#include "console/tests/RealMessageBoxes.h"
#include "console/tests/Typing.h"

namespace consoletest {
namespace {

using console::State;

// Twin and beta share one status value, so a status filter can pick both; the addresses split into
// 127.0.20.x and 127.0.21.x, so an address pattern can pick two; the lowercase beta tests that
// sorting ignores case.
const char* const kFourCards =
    "card Alpha mac=00005E400001 ip=127.0.20.1 status=0\n"
    "card Twin mac=00005E400002 ip=127.0.20.2 status=68\n"
    "card Twin2 mac=00005E400003 ip=127.0.21.3 status=3\n"
    "card beta mac=00005E400004 ip=127.0.21.4 status=68 protocols=ip\n";

// Adds readers of the printer list's model and the filter panel on top of the shared command
// fixture.
class ListCommandsTest : public CommandsFixture {
  protected:
    // Each row's hardware address, kept under Qt::UserRole + 1 on its first column, in the order
    // the list shows the rows; tests compare this order after a sort or a restart.
    QStringList Macs() const {
        QStringList macs;
        for (int row = 0; row < Model()->rowCount(); ++row) {
            macs << Model()->item(row, 0)->data(Qt::UserRole + 1).toString();
        }
        return macs;
    }
    // Hardware addresses with the shown order dropped, for checks that care only about which print
    // servers a filter kept.
    QStringList SortedMacs() const {
        QStringList macs = Macs();
        macs.sort();
        return macs;
    }
    // The third status bar panel, which reads "Filters : Off" or "Filters : On".
    QString FilterPanel() const { return console_->StatusPanel(2)->text(); }

    // The advanced filter with a rule and the text typed into it, then OK.
    void AdvancedFilter(int rule, const QString& typed) {
        // The dialog is modal, so its action is set up before the menu command opens it; every
        // dialog step in these tests uses this pair in that order.
        OnDialog<console::frmAFilter>([rule, typed](console::frmAFilter& dialog) {
            dialog.Rules()->setCurrentRow(rule);
            // Typed key by key rather than set, so the pattern box's per-key refusals apply, as
            // the letter refused below shows.
            QTest::keyClicks(dialog.Pattern(), typed);
            dialog.pbuOk_Click();
        });
        FromMenu("mnuFilter3");
    }
};

// Covers the Printer Filter and the Advanced Filter, and shows that Cancel leaves the stored
// filter alone.
TEST_F(ListCommandsTest, FiltersChooseByHardwareAddressPatternAndStatusAndChangeOnlyOnOk) {
    StartCards(kFourCards);
    // Two print servers now share the name Twin, so only their hardware addresses tell them apart
    // in the filter dialog.
    Rename("Twin2", "Twin");
    OpenConsole();
    ASSERT_EQ(Model()->rowCount(), 4);
    EXPECT_EQ(FilterPanel(), "Filters : Off");

    // Printer Filter: one of the two print servers named Twin is chosen, by its hardware address.
    OnDialog<console::frmFilter>([](console::frmFilter& dialog) {
        EXPECT_EQ(dialog.Available()->count(), 4);
        EXPECT_FALSE(dialog.findChild<QPushButton*>("pbuRemove")->isEnabled());
        // The two chosen are the ones with the addresses ending 01 and 03, as the check after OK
        // shows.
        dialog.Available()->item(2)->setSelected(true);
        dialog.Available()->item(0)->setSelected(true);
        dialog.pbuAdd_Click();
        EXPECT_EQ(dialog.Filtered()->count(), 2);
        SavePicture(&dialog, "frmFilter");
        dialog.pbuOk_Click();
    });
    FromMenu("mnuFilter2");
    EXPECT_EQ(SortedMacs(), (QStringList{"00005E400001", "00005E400003"}));
    EXPECT_EQ(FilterPanel(), "Filters : On");
    // Reopened, the two chosen come back; Cancel after moving changes nothing.
    OnDialog<console::frmFilter>([](console::frmFilter& dialog) {
        EXPECT_EQ(dialog.Filtered()->count(), 2);
        // The tooltip carries the hardware address, the only thing that tells the two Twins apart
        // in the list.
        EXPECT_EQ(dialog.Filtered()->item(1)->toolTip(), "00005E400003");
        dialog.Filtered()->item(0)->setSelected(true);
        dialog.pbuRemove_Click();
        // Cancel after a move throws the move away, so both chosen print servers stay filtered.
        dialog.reject();
    });
    FromMenu("mnuFilter2");
    EXPECT_EQ(Macs().size(), 2);
    // Nothing chosen: asked first; Cancel to the question keeps the dialog and the filter.
    boxes_.Answer(console::kCancel);
    OnDialog<console::frmFilter>([](console::frmFilter& dialog) {
        dialog.Filtered()->selectAll();
        dialog.pbuRemove_Click();
        dialog.pbuOk_Click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    FromMenu("mnuFilter2");
    EXPECT_EQ(Macs().size(), 2);
    EXPECT_EQ(boxes_.Shown().back().text, "No devices will be displayed.");
    // Put back so later boxes are answered with OK.
    boxes_.Answer(console::kOk);

    // Advanced Filter: a name pattern, an address pattern, a status.
    AdvancedFilter(console::frmAFilter::kNameRule, "T*");
    EXPECT_EQ(Column(0), (QStringList{"Twin", "Twin"}));
    AdvancedFilter(console::frmAFilter::kIpRule, "127.0.2x1.*");  // the letter is refused as typed
    EXPECT_EQ(State().options.filterText, "127.0.21.*");
    EXPECT_EQ(SortedMacs(), (QStringList{"00005E400003", "00005E400004"}));
    OnDialog<console::frmAFilter>([](console::frmAFilter& dialog) {
        EXPECT_EQ(dialog.Rules()->currentRow(), console::frmAFilter::kIpRule);
        EXPECT_EQ(dialog.Pattern()->text(), "127.0.21.*");
        dialog.Rules()->setCurrentRow(console::frmAFilter::kStatusRule);
        dialog.Status()->setCurrentIndex(dialog.Status()->findText("COVER OPEN"));
        SavePicture(&dialog, "frmAFilter");
        dialog.pbuOk_Click();
    });
    FromMenu("mnuFilter3");
    EXPECT_EQ(SortedMacs(), (QStringList{"00005E400002", "00005E400004"}));
    // The status filter opens on its own status; a malformed bracket is never stored.
    OnDialog<console::frmAFilter>([](console::frmAFilter& dialog) {
        EXPECT_EQ(dialog.Status()->currentText(), "COVER OPEN");
        dialog.Rules()->setCurrentRow(console::frmAFilter::kNameRule);
        // After '[' the ']' is refused, which leaves an unclosed bracket that OK will not take.
        QTest::keyClicks(dialog.Pattern(), "Tw[]");
        EXPECT_EQ(dialog.Pattern()->text(), "Tw[") << "a bracket that lists nothing is refused";
        dialog.pbuOk_Click();
        EXPECT_TRUE(dialog.isVisible()) << "an open bracket is not taken";
        dialog.reject();
    });
    FromMenu("mnuFilter3");
    // Cancel kept the status filter stored earlier, whose kind is 5.
    EXPECT_EQ(State().options.filterKind, 5);
    AdvancedFilter(console::frmAFilter::kHardwareRule, "*");
    // A pattern of * matches everything, so it clears the filter: kind 0, panel off and all four
    // rows back.
    EXPECT_EQ(State().options.filterKind, 0) << "the pattern * is no filter";
    EXPECT_EQ(FilterPanel(), "Filters : Off");
    EXPECT_EQ(Model()->rowCount(), 4);
}

// Column choice and each sort order are checked, and then the last sort must come back after a
// restart.
TEST_F(ListCommandsTest, ColumnsAndEverySortOrderSurviveARestart) {
    StartCards(kFourCards);
    OpenConsole();
    // The name column stays; port and printer columns are off outside the installed printers group.
    OnDialog<console::frmConfigureCols>([](console::frmConfigureCols& dialog) {
        // The name column can never be hidden, and the port column is offered only in the
        // installed printers group.
        EXPECT_FALSE(dialog.Heading(console::kNameColumn)->isEnabled());
        EXPECT_FALSE(dialog.Heading(console::kPortColumn)->isEnabled());
        dialog.Heading(console::kDescriptionColumn)->setChecked(false);
        dialog.Heading(console::kIpxColumn)->setChecked(true);
        SavePicture(&dialog, "frmConfigureCols");
        dialog.accept();
    });
    FromMenu("mnuColumns");
    // The headings expected once Description is off and IPX is on, in model order.
    const QStringList titles = {"Printer Name", "Printer Status", "IP Address", "IPX Address",
                                "Hardware Address"};
    ASSERT_EQ(Model()->columnCount(), titles.size());
    for (int section = 0; section < titles.size(); ++section) {
        EXPECT_EQ(Model()->headerData(section, Qt::Horizontal).toString(), titles[section]);
    }
    OnDialog<console::frmConfigureCols>([](console::frmConfigureCols& dialog) {
        dialog.Heading(console::kIpColumn)->setChecked(false);
        dialog.reject();
    });
    FromMenu("mnuColumns");
    EXPECT_EQ(Model()->columnCount(), titles.size()) << "Cancel changes nothing";

    // Every visible column, both orders: the list follows the texts of the column the dialog names.
    for (int section = 0; section < titles.size(); ++section) {
        for (const bool descending : {false, true}) {
            OnDialog<console::frmSortCols>([&](console::frmSortCols& dialog) {
                // The dialog's buttons are indexed by the full column list, not by visible
                // section, so the column is found by its title in State().columnTitles.
                const auto column = static_cast<std::size_t>(
                    std::find(State().columnTitles.begin(), State().columnTitles.end(), titles[section]) -
                    State().columnTitles.begin());
                // A hidden column cannot be chosen for sorting.
                EXPECT_FALSE(dialog.Column(console::kDescriptionColumn)->isEnabled());
                dialog.Column(column)->setChecked(true);
                (descending ? dialog.Descending() : dialog.Ascending())->setChecked(true);
                if (section == 0 && !descending) {
                    SavePicture(&dialog, "frmSortCols");
                }
                dialog.pbuOK_Click();
            });
            FromMenu("mnuSort");
            QStringList expected = Column(section);
            // The expected order compares upper-cased texts, so the list must sort without regard
            // to case.
            std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
                const int order = a.toUpper().compare(b.toUpper());
                return descending ? order > 0 : order < 0;
            });
            EXPECT_EQ(Column(section), expected) << titles[section].toStdString() << " " << descending;
        }
    }
    // The last pass sorted Hardware Address in descending order; after the restart its column
    // index, 6, and the same row order must come back.
    const QStringList lastOrder = Macs();
    CloseConsole();
    OpenConsole();
    EXPECT_EQ(Model()->columnCount(), titles.size());
    EXPECT_EQ(State().options.sortColumn, 6);
    EXPECT_TRUE(State().options.sortDescending);
    EXPECT_EQ(Macs(), lastOrder);
}

// Columns dragged into another order keep it through a refill of the list and across a restart.
TEST_F(ListCommandsTest, TheColumnOrderDraggedIsKeptAcrossARestart) {
    StartCards(kFourCards);
    OpenConsole();
    // Reads the headings in their visual order, mapping each position through logicalIndex so that
    // dragged sections show where they were dropped.
    const auto shownTitles = [this] {
        const QHeaderView* header = console_->List()->DetailView()->header();
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual) {
            titles << Model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
        }
        return titles;
    };
    const QStringList usual = shownTitles();
    ASSERT_GE(usual.size(), 4);
    QHeaderView* header = console_->List()->DetailView()->header();
    // The last heading goes to the front; the next move then swaps two middle sections, so the
    // order cannot match the usual one by chance.
    header->moveSection(header->count() - 1, 0);  // as a drag of the last heading to the front
    header->moveSection(2, 3);
    const QStringList dragged = shownTitles();
    ASSERT_NE(dragged, usual);
    // A Refresh refills the model, which must not reset the header's visual order.
    FromMenu("mnuRefresh");
    EXPECT_EQ(shownTitles(), dragged) << "a refill keeps the order";
    CloseConsole();
    OpenConsole();
    EXPECT_EQ(shownTitles(), dragged) << "so does a restart";
    SavePicture(console_.get(), "NewLook-columns-dragged");
}

// Each header click must move whole rows: address, name, IP and icon all stay on one row.
TEST_F(ListCommandsTest, EveryHeaderClickKeepsEachRowWhole) {
    // A sort refills the rows in place: each row's address, texts and icon must all be those of one
    // print server, whichever row it held before.
    StartCards(kFourCards);
    OpenConsole();
    QHeaderView* header = console_->List()->DetailView()->header();
    // Gives -1 when no heading has the title; the assert below stops the test in that case.
    const auto sectionOf = [&](const QString& title) {
        for (int section = 0; section < Model()->columnCount(); ++section) {
            if (Model()->headerData(section, Qt::Horizontal).toString() == title) {
                return section;
            }
        }
        return -1;
    };
    const int ipSection = sectionOf("IP Address");
    ASSERT_GE(ipSection, 0);
    const QStringList before = Macs();
    for (int section = 0; section < Model()->columnCount(); ++section) {
        // Per the inline note, the first click on a section sorts it in ascending order and the
        // second in descending order.
        for (int click = 0; click < 2; ++click) {  // ascending, then descending
            emit header->sectionClicked(section);
            const QStringList macs = Macs();
            ASSERT_EQ(macs.size(), 4);
            for (int row = 0; row < macs.size(); ++row) {
                // The stored entry for the row's address gives the name, IP and status that row
                // must show.
                const console::PrintServerEntry* entry = console::FindServer(macs[row]);
                ASSERT_NE(entry, nullptr) << macs[row].toStdString();
                EXPECT_EQ(Model()->item(row, 0)->text(), entry->name) << section << " " << click;
                EXPECT_EQ(Model()->item(row, ipSection)->text(), entry->ip) << section << " " << click;
                const QIcon shown = Model()->item(row, 0)->icon();
                const QIcon expected =
                    console::StatusIconPicture(console::StatusIcon(entry->category, entry->status));
                // Icons are compared as 16-pixel images, since the shown icon and the expected one
                // are built separately.
                EXPECT_EQ(shown.pixmap(16).toImage(), expected.pixmap(16).toImage())
                    << section << " " << click;
            }
        }
    }
    QStringList sortedBefore = before;
    sortedBefore.sort();
    // Sorting only reorders rows: the set of addresses is unchanged.
    EXPECT_EQ(SortedMacs(), sortedBefore);
}

// The port and printer columns, offered in the installed printers group, open wide enough for
// their titles.
TEST_F(ListCommandsTest, ColumnsShownAnewOpenWideEnoughForTheirTitles) {
    StartCards("card Ported mac=00005E420101 ip=127.0.33.1\n");
    OpenConsole();
    auto* tree = console_->findChild<QTreeWidget*>("outTreeList");
    // The third top-level tree item is clicked; the port and printer columns must then be offered,
    // as the dialog checks.
    tree->setCurrentItem(tree->topLevelItem(2));
    emit tree->itemClicked(tree->topLevelItem(2), 0);
    OnDialog<console::frmConfigureCols>([](console::frmConfigureCols& dialog) {
        for (const std::size_t column : {console::kPortColumn, console::kWindowsPrinterColumn}) {
            EXPECT_TRUE(dialog.Heading(column)->isEnabled());
            dialog.Heading(column)->setChecked(true);
        }
        dialog.accept();
    });
    FromMenu("mnuColumns");
    QHeaderView* header = console_->List()->DetailView()->header();
    int checked = 0;
    for (int section = 0; section < header->count(); ++section) {
        const QString title = Model()->headerData(section, Qt::Horizontal).toString();
        if (title == "Port Name" || title == "Windows Printer Name") {
            ++checked;
            // A section at least as wide as its size hint shows its whole title.
            EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section)) << title.toStdString();
        }
    }
    EXPECT_EQ(checked, 2);
    QScrollBar* across = console_->List()->DetailView()->horizontalScrollBar();
    // Scrolled fully right so the picture shows the newly added columns.
    across->setValue(across->maximum());
    SavePicture(console_.get(), "NewLook-port-columns");
}

// The refresh period typed key by key, the real message boxes shown and closed: nothing is checked per
// key, leaving the box tells the range (0 to 300) and keeps what was typed, and OK tells it again and
// stays open on the box with nothing stored; a period in range is stored as typed.
TEST_F(ListCommandsTest, PreferencesTellTheRefreshRangeWhenLeftAndAtOk) {
    StartCards("card Solo mac=00005E410001 ip=127.0.22.1\n");
    OpenConsole();
    // Kept so that the end of the test can show nothing was stored while the period was out of
    // range.
    const int storedSeconds = State().options.refreshSeconds;
    QStringList told;
    bool openAfterOk = false;
    bool focusAfterOk = false;
    OnDialog<console::frmPreference>([&](console::frmPreference& dialog) {
        // Lets the real message boxes show over the dialog and records their texts instead of
        // answering them through the hook.
        consoletest::RealMessageBoxes real(boxes_, &dialog);
        // Keystrokes go to the active window, so typing waits until the dialog is active; 60
        // seconds is only a cap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 60000));
        dialog.AutoRefresh()->setChecked(true);
        // RefreshTime holds a QLineEdit, whose text shows exactly what was typed.
        QLineEdit* seconds = dialog.RefreshTime()->findChild<QLineEdit*>();
        dialog.RefreshTime()->setFocus(Qt::MouseFocusReason);
        seconds->selectAll();
        consoletest::TypeAtFocus("500");
        EXPECT_EQ(seconds->text(), "500") << "never cut";
        EXPECT_TRUE(real.Shown().isEmpty()) << "no check per key";
        // Leaving the box with Tab brings up the first range message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 1; }, 60000));
        // The next key must reach the dialog, so this waits until the closed box hands activation
        // back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 60000));
        EXPECT_EQ(seconds->text(), "500") << "kept as typed";
        // Return presses OK, which gives the second range message.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return real.Shown().size() == 2; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 60000));
        // Read while the dialog is still open: OK refused, and the focus went back to the refresh
        // box.
        openAfterOk = dialog.isVisible();
        focusAfterOk = dialog.RefreshTime()->hasFocus();
        SavePicture(&dialog, "frmPreference-out-of-range-at-ok");
        told = real.Shown();
        dialog.btnCancel_Click();
    });
    FromMenu("mnuPreference");
    ASSERT_EQ(told.size(), 2);
    for (const QString& text : told) {
        EXPECT_TRUE(text.startsWith("Value out of range: Range is   0 -  300")) << text.toStdString();
    }
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(focusAfterOk);
    EXPECT_EQ(State().options.refreshSeconds, storedSeconds) << "nothing stored";

    OnDialog<console::frmPreference>([](console::frmPreference& dialog) {
        dialog.AutoRefresh()->setChecked(true);
        dialog.RefreshTime()->setFocus(Qt::MouseFocusReason);
        dialog.RefreshTime()->findChild<QLineEdit*>()->selectAll();
        consoletest::TypeAtFocus("120");
        dialog.btnOK_Click();
    });
    FromMenu("mnuPreference");
    EXPECT_EQ(State().options.refreshSeconds, 120);
    // The stored period is in seconds and the timer's interval in milliseconds: 120 × 1000 =
    // 120000.
    EXPECT_EQ(console_->RefreshTimer()->interval(), 120000);
}

TEST_F(ListCommandsTest, PreferencesRunTheRefreshAndCancelPutsTheTimerBack) {
    StartCards("card Solo mac=00005E410001 ip=127.0.22.1\n");
    // With the protocols key removed the store starts fresh, so the dialog shows the defaults that
    // detection uses.
    plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kMyProtocolsKey);
    OpenConsole();
    ASSERT_FALSE(console_->RefreshTimer()->isActive());
    OnDialog<console::frmPreference>([](console::frmPreference& dialog) {
        EXPECT_FALSE(dialog.AutoRefresh()->isChecked());
        // Nothing stored yet: the protocols detection uses, all of them.
        EXPECT_TRUE(dialog.AllProtocols()->isChecked());
        // Single protocols stay disabled while All is checked.
        EXPECT_FALSE(dialog.Protocol(2)->isEnabled());
        dialog.AutoRefresh()->setChecked(true);
        // A period of one second lets the wait below see a timer refresh well within its six
        // seconds.
        dialog.RefreshTime()->ShowNumber(1);
        SavePicture(&dialog, "frmPreference");
        dialog.btnOK_Click();
        // Closes the dialog if OK was refused, so that the modal loop ends and the test can go on.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "OK was refused";
            dialog.btnCancel_Click();
        }
    });
    FromMenu("mnuPreference");
    EXPECT_EQ(boxes_.Shown().back().text, "After Refresh the List, It will be effective !");
    EXPECT_TRUE(console_->RefreshTimer()->isActive());
    int refreshes = 0;
    // Connected before the wait, so every refresh finished from here on is counted.
    QObject::connect(console_.get(), &console::NewLook::RefreshFinished, [&] { ++refreshes; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes >= 1; }, 6000)) << "the timer ran a Refresh";
    const auto protocols = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kMyProtocolsKey);
    ASSERT_TRUE(protocols.has_value()) << "made on a fresh store";
    // The value stored when all protocols are chosen; it must still be 7 after the Cancel below.
    EXPECT_EQ(protocols->ReadNumber("Protocols"), 7u);

    // Cancel: the timer the dialog held runs again; no protocol at all is refused.
    OnDialog<console::frmPreference>([this](console::frmPreference& dialog) {
        EXPECT_FALSE(console_->RefreshTimer()->isActive()) << "held while the dialog is open";
        EXPECT_TRUE(dialog.AllProtocols()->isChecked());
        EXPECT_FALSE(dialog.Protocol(2)->isEnabled());
        dialog.AllProtocols()->click();
        // Clearing All leaves TCP/IP checked; clicking it then leaves no protocol, which OK
        // refuses.
        EXPECT_TRUE(dialog.Protocol(2)->isChecked()) << "TCP/IP when nothing else is chosen";
        dialog.Protocol(2)->click();
        dialog.btnOK_Click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes_.Shown().back().text, "Please select the protocol(s)");
        dialog.btnCancel_Click();
    });
    FromMenu("mnuPreference");
    EXPECT_TRUE(console_->RefreshTimer()->isActive());
    EXPECT_EQ(protocols->ReadNumber("Protocols"), 7u);

    // A period of 0 stops the refresh, and the next start keeps it off.
    OnDialog<console::frmPreference>([](console::frmPreference& dialog) {
        // A period of 0 turns the refresh off, and it is stored as autoRefresh 0.
        dialog.RefreshTime()->ShowNumber(0);
        dialog.btnOK_Click();
    });
    FromMenu("mnuPreference");
    EXPECT_FALSE(console_->RefreshTimer()->isActive());
    EXPECT_EQ(State().options.autoRefresh, 0);
    CloseConsole();
    // Restarted; the stored setting must keep the timer idle.
    OpenConsole(false);
    EXPECT_FALSE(console_->RefreshTimer()->isActive());
}

}  // namespace
}  // namespace consoletest

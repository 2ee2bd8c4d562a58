// The browse dialog in its three modes: the directory walked up and down, the choice each mode gives
// back, the bindery print server list, and what the user sees when a list cannot be had.
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "console/core/ChosenRow.h"
#include "console/netware/frmBrowse.h"
#include "console/netware/tests/NetWareDialogsFixture.h"

namespace console {
namespace {

// Prepare sets every Browse global the dialog reads and clears its outputs. Any -1 or choice seen
// afterwards can then only come from the dialog under test.
class BrowseDialogTest : public NetWareDialogsFixture {
  protected:
    void Prepare(const QString& mode, const QString& context, int16_t bindery = 0) {
        BrowseMode = mode;
        BrowseBindery = bindery;
        BrowseFileServer = "FS1";
        BrowseTree = "ACME";
        BrowseContext = context;
        BrowseAccepted = 0;
        BrowseChoice.clear();
        BrowseChoiceContext.clear();
    }
    // The key arrives as an int and is cast to Qt::Key, so callers can pass the Qt::Key_ values
    // directly.
    static void Press(QWidget* widget, int key) { QTest::keyClick(widget, static_cast<Qt::Key>(key)); }
};

TEST_F(BrowseDialogTest, AContextIsWalkedUpAndDownAndTheCurrentOneChosen) {
    Prepare("CONTEXT", "ENG.ORG");
    frmBrowse dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Browse for Context");
    EXPECT_FALSE(dialog.txtFileServer->isVisible());
    EXPECT_EQ(dialog.txtNDSTree->text(), "ACME");
    // A container with nothing in it shows the single mark row "<Empty>". In CONTEXT mode OK is
    // still enabled because the current context itself is the choice.
    EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"<Empty>"});
    EXPECT_TRUE(dialog.cmdOk->isEnabled()) << "a context is a choice even where nothing is listed";

    // Back moves up one level, from ENG.ORG to ORG, and the grid then lists ORG's containers.
    dialog.imgBack->click();
    EXPECT_EQ(dialog.txtCurrentContext->text(), "ORG");
    EXPECT_EQ(GridNames(dialog.grdContents), (QStringList{"ENG", "SALES"}));
    SavePicture(&dialog, "frmBrowse-context");
    ChooseRow(dialog.grdContents, "SALES");
    // Return on a container row descends into it, so SALES under ORG gives SALES.ORG.
    Press(dialog.grdContents, Qt::Key_Return);
    EXPECT_EQ(dialog.txtCurrentContext->text(), "SALES.ORG");

    // Up on the first row goes up a level, to the root, where there is no further up.
    dialog.grdContents->setCurrentCell(0, 1);
    Press(dialog.grdContents, Qt::Key_Up);
    EXPECT_EQ(dialog.txtCurrentContext->text(), "ORG");
    dialog.imgBack->click();
    // At [Root] the back button is disabled, and the grid lists only the top container ORG.
    EXPECT_EQ(dialog.txtCurrentContext->text(), "[Root]");
    EXPECT_FALSE(dialog.imgBack->isEnabled());
    EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"ORG"});

    // OK gives the context, not the container row that is selected.
    ChooseRow(dialog.grdContents, "ORG");
    dialog.cmdOk->click();
    EXPECT_EQ(BrowseAccepted, -1);
    EXPECT_EQ(BrowseChoice, "[Root]");
    // An empty Boxes() list means the walk raised no message box.
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(BrowseDialogTest, AVolumeComesWithItsContextExceptAtTheRoot) {
    Prepare("VOLUME", "ORG");
    {
        frmBrowse dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Browse for Volume");
        EXPECT_EQ(GridNames(dialog.grdContents), (QStringList{"SYS", "ENG", "SALES"}));
        SavePicture(&dialog, "frmBrowse-volume");
        ChooseRow(dialog.grdContents, "ENG");
        // ENG is a container here, and OK stays disabled until a volume row such as SYS is chosen.
        EXPECT_FALSE(dialog.cmdOk->isEnabled()) << "a container is no volume";
        ChooseRow(dialog.grdContents, "SYS");
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        dialog.cmdOk->click();
        EXPECT_EQ(BrowseChoice, "SYS.ORG");
    }
    // At the root the choice is the bare volume name, VOL1, with no context joined on. This dialog
    // is never shown, so choosing a row must work on a hidden dialog.
    Prepare("VOLUME", "[Root]");
    frmBrowse dialog(nullptr);
    ChooseRow(dialog.grdContents, "VOL1");
    dialog.cmdOk->click();
    EXPECT_EQ(BrowseChoice, "VOL1");
}

TEST_F(BrowseDialogTest, APrintServerComesWithItsContextAndALeafIsNeverExpanded) {
    Prepare("PRINT SERVER", "ENG.ORG");
    frmBrowse dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Browse for Print Server");
    EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"PS1"});
    SavePicture(&dialog, "frmBrowse-printserver");
    ChooseRow(dialog.grdContents, "PS1");
    // Clearing the fake network's call log means the later "log" check counts only the calls made
    // by the double click and Return on the leaf.
    network.Control("log clear");
    emit dialog.grdContents->cellDoubleClicked(0, 1);
    Press(dialog.grdContents, Qt::Key_Return);
    // Neither gesture changes the context or the listing, because a print server is a leaf.
    EXPECT_EQ(dialog.txtCurrentContext->text(), "ENG.ORG");
    EXPECT_EQ(network.Control("log"), "ok 0 calls") << "no browse of PS1.ENG.ORG";
    EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"PS1"});
    dialog.cmdOk->click();
    EXPECT_EQ(BrowseChoice, "PS1");
    // A print server comes back as its name and its context in two globals, whereas a volume comes
    // back joined as name.context.
    EXPECT_EQ(BrowseChoiceContext, "ENG.ORG");
}

TEST_F(BrowseDialogTest, ABinderyFileServerListsItsPrintServersOrSaysItHasNone) {
    // With bindery -1 the context text plays no part. The file server box is shown instead of the
    // context box and the back button.
    Prepare("PRINT SERVER", "ignored", -1);
    {
        frmBrowse dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.txtFileServer->isVisible());
        EXPECT_EQ(dialog.txtFileServer->text(), "FS1");
        EXPECT_FALSE(dialog.txtCurrentContext->isVisible());
        EXPECT_FALSE(dialog.imgBack->isVisible());
        EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"PS1"});
        SavePicture(&dialog, "frmBrowse-bindery");
        dialog.grdContents->setCurrentCell(0, 1);
        dialog.cmdOk->click();
        EXPECT_EQ(BrowseChoice, "PS1");
        // A bindery print server comes back with an empty context.
        EXPECT_EQ(BrowseChoiceContext, "");
    }
    // The FS2 server has no print servers, so the grid shows only the mark row, OK stays disabled
    // and no message box appears.
    Prepare("PRINT SERVER", "", -1);
    BrowseFileServer = "FS2";
    frmBrowse dialog(nullptr);
    EXPECT_EQ(GridNames(dialog.grdContents), QStringList{"<Empty>"});
    EXPECT_FALSE(dialog.cmdOk->isEnabled()) << "the mark is no print server";
    EXPECT_EQ(Boxes(), QStringList());
}

// A listing chooses nothing, and Space, Return and OK's mouse take nothing from it; the row then
// chosen by mouse, or by keys, is the one given back.
TEST_F(BrowseDialogTest, APrintServerOrVolumeIsGivenOnlyOnceChosen) {
    struct Case {
        QString mode, context;
        int16_t bindery;
        bool byMouse;
        QString row, choice;
    };
    // The cases cover a mouse choice of a directory print server, a key choice of a bindery print
    // server, and a key choice of a volume that comes back with its context.
    for (const Case& c : {Case{"PRINT SERVER", "ENG.ORG", 0, true, "PS1", "PS1"},
                          Case{"PRINT SERVER", "", -1, false, "PS1", "PS1"},
                          Case{"VOLUME", "ORG", 0, false, "SYS", "SYS.ORG"}}) {
        Prepare(c.mode, c.context, c.bindery);
        frmBrowse dialog(nullptr);
        dialog.show();
        // The window must be active for the key clicks to reach the grid, and the wait allows up
        // to 60000 ms.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 60000));
        QTableWidget* grid = dialog.grdContents;
        const std::string name = c.mode.toStdString() + (c.bindery != 0 ? " bindery" : "");
        // A fresh listing has no chosen row and no current index, so OK starts disabled.
        EXPECT_EQ(ChosenRow(grid), -1) << name;
        EXPECT_FALSE(grid->currentIndex().isValid()) << name;
        EXPECT_FALSE(dialog.cmdOk->isEnabled()) << name;
        if (c.bindery != 0) {
            SavePicture(&dialog, "frmBrowse-bindery-nothing-chosen");
        }
        // With nothing chosen, none of a click on the disabled OK, Space or Return may accept or
        // close the dialog.
        grid->setFocus();
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            QTest::keyClick(grid, key);
        }
        EXPECT_TRUE(dialog.isVisible()) << name;
        EXPECT_EQ(BrowseAccepted, 0) << name;
        EXPECT_EQ(BrowseChoice, "") << name;

        // The click lands on the centre of the row's rectangle in the viewport, which is how a
        // real mouse choice is made.
        if (c.byMouse) {
            QTest::mouseClick(
                grid->viewport(), Qt::LeftButton, {},
                grid->visualItemRect(grid->findItems(c.row, Qt::MatchExactly).front()).center());
            QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        } else {
            // With no current row, Down lands on the first row, which is PS1 or SYS in these
            // cases, and Return then accepts.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        }
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(BrowseAccepted, -1) << name;
        EXPECT_EQ(BrowseChoice, c.choice) << name;
    }
}

TEST_F(BrowseDialogTest, AListThatCannotBeHadIsShownAndLeavesOnlyCancel) {
    struct Case {
        QString mode;
        int16_t bindery;
        std::string tree, fault;
        QString message, row;
    };
    // The cases are an unknown tree with no fault seeded, a seeded directory listing fault, and a
    // seeded bindery print server scan fault. The expected messages keep their trailing space,
    // because the match is exact.
    for (const Case& c :
         {Case{"VOLUME", 0, "NOWHERE", "", "Invalid tree name", "<Error in obtaining objects>"},
          Case{"VOLUME", 0, "ACME", "fault list-objects 1 -1", "Unable to browse NDS tree ",
               "<Error in obtaining objects>"},
          Case{"PRINT SERVER", -1, "ACME", "fault ps-scan 1 -1", "Unable to list print servers ",
               "Error obtaining Print Servers"}}) {
        Prepare(c.mode, "ORG", c.bindery);
        BrowseTree = QString::fromStdString(c.tree);
        // A fault is seeded into the fake network only when the case names one, and before the
        // dialog is built, since the dialog lists on construction.
        if (!c.fault.empty()) {
            Seed({c.fault});
        }
        frmBrowse dialog(nullptr);
        dialog.show();
        EXPECT_EQ(Boxes(), QStringList{c.message}) << c.fault;
        EXPECT_EQ(GridNames(dialog.grdContents), QStringList{c.row}) << c.fault;
        EXPECT_FALSE(dialog.cmdOk->isEnabled()) << c.fault;
        if (c.tree == "NOWHERE") {
            SavePicture(&dialog, "frmBrowse-error");
        }
        // Cancel after a failed listing leaves BrowseAccepted at 0 and the choice empty.
        dialog.cmdCancel->click();
        EXPECT_EQ(BrowseAccepted, 0);
        EXPECT_EQ(BrowseChoice, "");
    }
}

}  // namespace
}  // namespace console

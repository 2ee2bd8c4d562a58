// The add queue dialog's context box, typed into as a person types: a typed context, once listed, has
// no queue chosen, so that a command pressed then only lists it; what the card is told to service,
// and what is deleted, is a queue the person then chose at the context that stands in the box.
// Enter in the box lists that context and presses nothing else.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "console/configuration/tests/NetWarePageFixture.h"
#include "console/core/ChosenRow.h"
#include "console/core/StringTable.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/frmAddQueue.h"
#include "console/tests/PressButton.h"
#include "console/tests/Typing.h"

namespace console {
namespace {

using consoletest::Press;

const char* const kAdapter = "00C0DE0000B2";
const std::string kCardLine = "card Nq mac=00C0DE0000B2 ip=127.0.2.2 protocols=ip engine=office\n";

// Besides the page's network: one container of one queue for each way of pressing the command.
const char* const kMoreNetWare[] = {"object ACME container SALES.ORG", "object ACME queue Q9.SALES.ORG",
                                    "object ACME container HR.ORG",    "object ACME queue Q8.HR.ORG",
                                    "object ACME container OPS.ORG",   "object ACME queue Q7.OPS.ORG"};

// Names and closes any modal dialog other than the add queue dialog that comes up while it lives.
class NoOtherDialog {
  public:
    explicit NoOtherDialog(QDialog* dialog) {
        QObject::connect(&guard_, &QTimer::timeout, [dialog] {
            auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (other != nullptr && other != dialog) {
                ADD_FAILURE() << other->metaObject()->className() << " came up";
                other->reject();
            }
        });
        guard_.start(25);
    }

  private:
    QTimer guard_;
};

// The command pressed; a click is not waited for, as the button goes off once the focus leaving
// the context box lists it.
void PressCommand(QPushButton* button, Press press) {
    if (press == Press::kMouse) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return;
    }
    consoletest::PressButton(button, press);
}

// The listing stands with no queue chosen: the commands on a queue are off.
void ExpectNothingChosen(frmAddQueue* dialog) {
    EXPECT_EQ(ChosenRow(dialog->grdItems), -1);
    EXPECT_FALSE(dialog->grdItems->currentIndex().isValid());
    for (QPushButton* command : {dialog->cmdOk, dialog->cmdSelectMode, dialog->cmdDeleteQueue}) {
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
    }
}

// The row of that queue chosen with a click.
void ClickQueue(QTableWidget* grid, const QString& queue) {
    const int row = RowNamed(grid, queue);
    ASSERT_GE(row, 0) << queue.toStdString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 1)).center());
}

class AddQueueContextTest : public NetWarePageFixture {
  protected:
    AddQueueContextTest() : NetWarePageFixture(kAdapter) {}

    void SetUp() override {
        NetWarePageFixture::SetUp();
        OpenConsole(kCardLine);
        for (const char* line : kPageNetWare) {
            ASSERT_EQ(cards_.Command(std::string("netware ") + line), "ok") << line;
        }
        for (const char* line : kMoreNetWare) {
            ASSERT_EQ(cards_.Command(std::string("netware ") + line), "ok") << line;
        }
        char tree[] = "ACME";
        ASSERT_EQ(tessik::NwNdsLogin(tree, "ADMIN", "ORG", "secret"), kNwOk);
    }

    // Opens the add queue dialog on the page, which lists ENG.ORG's queues; Q1 is chosen there, then
    // `context` typed over the box's; `act` runs with the dialog still up.
    void TypeContext(const QString& context, const std::function<void(frmAddQueue*)>& act) {
        OpenPage();
        WhenModal<frmAddQueue>([context, act](frmAddQueue* dialog) {
            ASSERT_EQ(dialog->txtCurrentContext->text(), "ENG.ORG");
            Pick(dialog->grdItems, "Q1");
            consoletest::Retype(dialog->txtCurrentContext, context);
            act(dialog);
            if (dialog->isVisible()) {
                dialog->cmdCancel->click();
            }
        });
        page_->cmdAdd->click();
    }
};

TEST_F(AddQueueContextTest, EnterInTheContextBoxListsItAndPressesNothingElse) {
    TypeContext("SALES.ORG", [this](frmAddQueue* dialog) {
        const NoOtherDialog guard(dialog);
        QTest::keyClick(dialog->txtCurrentContext, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(dialog->grdItems->rowCount(), 1);
        EXPECT_EQ(GridRowName(dialog->grdItems, 0), "Q9");
        ExpectNothingChosen(dialog);
        EXPECT_TRUE(boxes_.Shown().empty());
        SavePicture(dialog, "frmAddQueue-typed-context");
    });
    EXPECT_EQ(CardRows(), "") << "nothing was added";
}

// Add to svc. list pressed after a context was typed lists the context and adds nothing; Space and
// Enter in the grid choose nothing either. The queue then chosen, by mouse or by keys, is added.
TEST_F(AddQueueContextTest, AQueueAtATypedContextIsAddedOnlyOnceChosen) {
    const struct {
        Press press;
        const char* context;
        bool byKeys;  // chosen with Tab and Down, else clicked
    } cases[] = {{Press::kMnemonic, "SALES.ORG", false}, {Press::kMouse, "HR.ORG", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        const std::string directory = Show("ACME");
        const std::string rows = CardRows();
        TypeContext(c.context, [&](frmAddQueue* dialog) {
            {
                const NoOtherDialog guard(dialog);
                PressCommand(dialog->cmdOk, c.press);
                ASSERT_TRUE(dialog->isVisible()) << "added without a choice";
                ASSERT_EQ(dialog->grdItems->rowCount(), 1);
                ExpectNothingChosen(dialog);
                dialog->grdItems->setFocus(Qt::TabFocusReason);
                QTest::keyClick(dialog->grdItems, Qt::Key_Space);
                QTest::keyClick(dialog->grdItems, Qt::Key_Return);
                ExpectNothingChosen(dialog);
                EXPECT_EQ(Show("ACME"), directory);
                EXPECT_EQ(CardRows(), rows);
            }
            if (c.byKeys) {
                QTest::keyClick(dialog->grdItems, Qt::Key_Down);
            } else {
                ClickQueue(dialog->grdItems, GridRowName(dialog->grdItems, 0));
            }
            EXPECT_EQ(ChosenRow(dialog->grdItems), 0);
            ASSERT_TRUE(dialog->cmdOk->isEnabled());
            consoletest::PressButton(dialog->cmdOk, c.press);
        });
        EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
        boxes_.Clear();
    }
    OpenPage();
    ASSERT_EQ(page_->grdQueues->rowCount(), 2) << CardRows();
    EXPECT_EQ(Row(0), QStringList({"Q9.SALES.ORG", "ACME", "PSERVER", "-"}));
    EXPECT_EQ(Row(1), QStringList({"Q8.HR.ORG", "ACME", "PSERVER", "-"}));
    EXPECT_TRUE(Serviced("ACME", "KDR0000B2_ps.SALES.ORG", "Q9.SALES.ORG")) << Show("ACME");
    EXPECT_TRUE(Serviced("ACME", "KDR0000B2_ps.SALES.ORG", "Q8.HR.ORG")) << Show("ACME");
    EXPECT_FALSE(Serviced("ACME", "KDR0000B2_ps.SALES.ORG", "Q1.ENG.ORG")) << Show("ACME");
}

// Select Mode and Delete Q pressed after a context was typed list it and open nothing, ask nothing;
// Delete in the grid with no queue chosen deletes nothing. The queue then clicked is the one
// deleted, never the one chosen at the context listed before.
TEST_F(AddQueueContextTest, DeletingTakesOnlyTheQueueChosenAtTheTypedContext) {
    const std::string directory = Show("ACME");
    TypeContext("OPS.ORG", [&](frmAddQueue* dialog) {
        {
            const NoOtherDialog guard(dialog);
            PressCommand(dialog->cmdSelectMode, Press::kMouse);
            ASSERT_EQ(dialog->grdItems->rowCount(), 1);
            EXPECT_EQ(GridRowName(dialog->grdItems, 0), "Q7");
            ExpectNothingChosen(dialog);
            dialog->grdItems->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog->grdItems, Qt::Key_Delete);
            EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
            EXPECT_EQ(Show("ACME"), directory);
        }
        ClickQueue(dialog->grdItems, "Q7");
        consoletest::PressButton(dialog->cmdDeleteQueue, Press::kMnemonic);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].text, LoadString(9300) + "Q7?");
        EXPECT_EQ(dialog->grdItems->item(0, 1)->text(), "< No Queues >") << "OPS.ORG listed again";
        ExpectNothingChosen(dialog);
    });
    const QString after = QString::fromStdString(Show("ACME")).toUpper();
    EXPECT_FALSE(after.contains("Q7.OPS.ORG")) << after.toStdString();
    EXPECT_TRUE(after.contains("Q1.ENG.ORG")) << after.toStdString();
    EXPECT_TRUE(after.contains("Q9.SALES.ORG")) << after.toStdString();
    EXPECT_EQ(CardRows(), "");
}

}  // namespace
}  // namespace console

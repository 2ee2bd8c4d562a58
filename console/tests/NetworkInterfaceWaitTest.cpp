// Network Interface on a print server that stops answering: every wait leaves the console answering
// and gives way to Escape or Cancel at once (the card's own waits last a minute and more), nothing
// is sent after a Cancel, a cancelled OK names what the card had already taken, and a card that goes
// silent after the password gate ends the loading with one message.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <map>

#include "console/configuration/frmConfiguration.h"
#include "console/configuration/frmPassword.h"
#include "console/core/PrintServerTable.h"
#include "console/netware/NetWareWait.h"
#include "console/tests/CommandsFixture.h"
#include "console/tests/Typing.h"
#include "console/tests/WaitBoxes.h"

namespace consoletest {
namespace {

const QString kSlow = "00C0DE0000C1";
const std::string kSlowCard = "card Slow mac=00C0DE0000C1 ip=127.0.31.1 protocols=ip engine=office\n";
const std::string kSysLocation = "1.3.6.1.2.1.1.6.0";
const std::string kAppleTalkName = "1.3.6.1.4.1.32473.11.5.1.12.5.6.0";
const std::string kProtection = "1.3.6.1.4.1.32473.11.5.1.12.6.1.1.0";
const std::string kPassword = "1.3.6.1.4.1.32473.11.5.1.12.6.1.2.0";
const std::string kWatched[] = {kSysLocation, kAppleTalkName, kProtection, kPassword};
// Far past any Cancel: a read of a silent card waits this long for each of its tries.
constexpr int kSlowTimeOutSeconds = 40;
// What a Cancel may take at most, and more than enough.
constexpr qint64 kGenerousMs = 15000;

class NetworkInterfaceWaitTest : public CommandsFixture {
  public:
    void Fault(const std::string& fault) { ASSERT_EQ(cards_.Command("fault Slow " + fault), "ok"); }

  protected:
    void OpenSlowConsole() {
        ASSERT_NO_FATAL_FAILURE(StartCards(kSlowCard));
        const auto snmp = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey);
        ASSERT_TRUE(snmp && snmp->WriteNumber("UdpTimeOutInterval", kSlowTimeOutSeconds) == plat::kStoreOk);
        OpenConsole();
        Select(kSlow);
    }
    // What the card holds of every object these commands may write, once it answers again.
    std::map<std::string, std::string> Holds() {
        EXPECT_EQ(cards_.Command("fault Slow all clear"), "ok");
        std::map<std::string, std::string> values;
        for (const std::string& oid : kWatched) {
            values[oid] = cards_.Command("get Slow " + oid);
        }
        return values;
    }
    QStringList Shown() const { return boxes_.Texts(); }
};

// Notes and closes every network interface dialog that opens while it lives.
class DialogWatch {
  public:
    DialogWatch() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<console::frmConfiguration*>(window);
                if (dialog != nullptr && dialog->isVisible()) {
                    opened_ = true;
                    dialog->pbuCancel->click();
                }
            }
        });
        poll_.start(10);
    }
    bool Opened() const { return opened_; }

  private:
    QTimer poll_;
    bool opened_ = false;
};

struct EscapeCase {
    const char* name;
    const char* fault;  // the card's fault when the command starts
};

class EscapeIntoNetworkInterface : public NetworkInterfaceWaitTest,
                                   public ::testing::WithParamInterface<EscapeCase> {};

// Escape 3 s into the command, with the card silent at the password gate or after it: the console
// is the person's again at once, no dialog opens, nothing is said and nothing reaches the card.
TEST_P(EscapeIntoNetworkInterface, EndsTheWaitAndTheWindowAnswers) {
    ASSERT_NO_FATAL_FAILURE(OpenSlowConsole());
    const auto before = Holds();
    ASSERT_NO_FATAL_FAILURE(Fault(GetParam().fault));
    bool waitShown = false;
    const DialogWatch dialogs;
    QTimer::singleShot(3000, console_.get(), [&] {
        if (console::frmCardWait* box = ShownWaitBox()) {
            waitShown = true;
            SavePicture(box, QString("frmCardWait-network-interface-") + GetParam().name);
        }
        QWidget* active =
            QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : console_.get();
        QTest::keyClick(active, Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    FromMenu("mnuConfigure");
    EXPECT_LT(clock.elapsed(), 3000 + kGenerousMs) << "the console waited for the card";
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(dialogs.Opened());
    EXPECT_EQ(ShownWaitBox(), nullptr);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(" | ").toStdString();
    // The window is the person's again: a key pressed there is handled at once.
    QTest::keyClick(console_.get(), Qt::Key_F5);
    SavePicture(console_.get(), QString("network-interface-cancelled-") + GetParam().name);
    EXPECT_EQ(Holds(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeIntoNetworkInterface,
                         ::testing::Values(EscapeCase{"silent", "all silent"},
                                           EscapeCase{"after-gate", "ip answers 1"}),
                         [](const auto& info) {
                             return std::string(info.param.name) == "silent"
                                        ? std::string("SilentAtTheGate")
                                        : std::string("SilentAfterTheGate");
                         });

struct CancelCase {
    const char* name;
    // Changes made in the open dialog, the card's fault, then the command whose wait is cancelled.
    std::function<void(console::frmConfiguration&, NetworkInterfaceWaitTest&)> act;
    const char* message;  // what is said after the Cancel (empty: nothing)
    bool generalWritten;  // the card then holds the new description
};

class CancelInNetworkInterface : public NetworkInterfaceWaitTest,
                                 public ::testing::WithParamInterface<CancelCase> {};

// The card falls silent after the dialog opened; Cancel in the wait box gives the dialog back at
// once, with the edits, and nothing more reaches the card.
TEST_P(CancelInNetworkInterface, GivesTheDialogBackAndSendsNothingMore) {
    ASSERT_NO_FATAL_FAILURE(OpenSlowConsole());
    auto expected = Holds();
    const CancelCase& param = GetParam();
    if (param.generalWritten) {
        expected[kSysLocation] = "ok STRING \"Moved upstairs\"";
    }
    bool cancelled = false;
    qint64 cancelToReturn = -1;
    OnDialog<console::frmConfiguration>([&](console::frmConfiguration& dialog) {
        QElapsedTimer clock;
        OnWaitBox([&](console::frmCardWait& box) {
            SavePicture(&box, QString("frmCardWait-") + param.name);
            cancelled = true;
            clock.start();
            QTest::mouseClick(box.CancelButton(), Qt::LeftButton);
        });
        param.act(dialog, *this);
        cancelToReturn = clock.isValid() ? clock.elapsed() : -1;
        SavePicture(&dialog, QString("frmConfiguration-after-cancel-") + param.name);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        dialog.pbuCancel->click();
    });
    FromMenu("mnuConfigure");
    EXPECT_TRUE(cancelled);
    EXPECT_GE(cancelToReturn, 0);
    EXPECT_LT(cancelToReturn, kGenerousMs);
    EXPECT_EQ(Shown().join(" | ").toStdString(), param.message);
    EXPECT_EQ(Holds(), expected);
}

// A wait that follows one whose box was up shows its box at once; the dialog's load may end with
// such a wait (its NetWare client looks for a network), and its box must not be taken for OK's.
void LetTheLoadsLastBoxLapse() {
    QTest::qWait(500);
}

void EditAndPressOk(console::frmConfiguration& dialog, NetworkInterfaceWaitTest& test, const char* fault) {
    Retype(dialog.txtDescription, "Moved upstairs");
    dialog.Tabs()->setCurrentIndex(console::frmConfiguration::kAppleTalk);
    Retype(dialog.txtPrinterName, "Renamed");
    LetTheLoadsLastBoxLapse();
    test.Fault(fault);
    QTest::mouseClick(dialog.pbuOK, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelInNetworkInterface,
    ::testing::Values(
        CancelCase{"ok-at-once",
                   [](console::frmConfiguration& dialog, NetworkInterfaceWaitTest& test) {
                       EditAndPressOk(dialog, test, "all silent");
                   },
                   "Cancelled. The printer may already have taken the settings of: General.", false},
        CancelCase{"ok-after-general",
                   [](console::frmConfiguration& dialog, NetworkInterfaceWaitTest& test) {
                       EditAndPressOk(dialog, test, "ip answers 1");
                   },
                   "Cancelled. The printer already took the settings of: General. It may also have taken "
                   "those of: AppleTalk.",
                   true},
        CancelCase{"password-ok",
                   [](console::frmConfiguration& dialog, NetworkInterfaceWaitTest& test) {
                       OnDialog<console::frmPassword>([&test](console::frmPassword& password) {
                           TypeInto(password.txtPassword1, "secret");
                           TypeInto(password.txtPassword2, "secret");
                           LetTheLoadsLastBoxLapse();
                           test.Fault("all silent");
                           QTest::mouseClick(password.pbuOK, Qt::LeftButton);
                           EXPECT_TRUE(password.isVisible()) << "the password dialog stays open";
                           password.pbuCancel->click();
                       });
                       dialog.chkPasswordEnable->click();
                       QTest::mouseClick(dialog.pbuPassword, Qt::LeftButton);
                   },
                   "Cancelled. The printer may already have taken the settings of: the password.", false}),
    [](const auto& info) {
        const std::string name = info.param.name;
        return name == "ok-at-once"         ? std::string("OkSilentAtOnce")
               : name == "ok-after-general" ? std::string("OkSilentAfterTheGeneralSettings")
                                            : std::string("PasswordOk");
    });

// A card that answers the password gate and then nothing: one message, and no dialog, rather than
// one failing read after another.
TEST_F(NetworkInterfaceWaitTest, ACardSilentAfterTheGateBringsOneMessage) {
    ASSERT_NO_FATAL_FAILURE(StartCards(kSlowCard));
    OpenConsole();
    Select(kSlow);
    const DialogWatch dialogs;
    ASSERT_NO_FATAL_FAILURE(Fault("ip answers 1"));
    FromMenu("mnuConfigure");
    EXPECT_FALSE(dialogs.Opened());
    EXPECT_EQ(Shown().size(), 1) << Shown().join(" | ").toStdString();
    EXPECT_EQ(cards_.Command("get Slow " + kSysLocation), "ok STRING \"Print room\"");
}

// The opening lists the NetWare trees, a wait on the NetWare network (none answers here), not on the
// print server: its box says so.
TEST_F(NetworkInterfaceWaitTest, TheOpeningsTreeListingSaysItWaitsForTheNetWareNetwork) {
    ASSERT_NO_FATAL_FAILURE(StartCards(kSlowCard));
    OpenConsole();
    Select(kSlow);
    QStringList said;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&said] {
        if (console::frmCardWait* box = ShownWaitBox()) {
            const QString text = box->findChild<QLabel*>("lblWaiting")->text();
            if (!said.contains(text)) {
                said.append(text);
                SavePicture(box, "frmCardWait-network-interface-opening-" + QString::number(said.size()));
            }
        }
    });
    watch.start(10);
    bool opened = false;
    OnDialog<console::frmConfiguration>([&opened](console::frmConfiguration& dialog) {
        opened = true;
        dialog.pbuCancel->click();
    });
    FromMenu("mnuConfigure");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(said.contains(console::NetWareWaitingText())) << said.join(" | ").toStdString();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(" | ").toStdString();
}

}  // namespace
}  // namespace consoletest

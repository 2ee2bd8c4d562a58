// A print server that answers nothing no longer holds the console: Esc a few seconds into each command
// that waits on it gives the console back at once, with nothing shown for the answer that never came,
// no further request sent and no key given meanwhile acted on; Cancel during the firmware upgrade's
// tries at an address where nothing answers closes its dialog, while the main window takes an alert.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/properties/frmPrStatus.h"
#include "console/properties/frmTftp.h"
#include "console/tests/CommandsFixture.h"
#include "console/tests/Typing.h"

namespace consoletest {
namespace {

using console::State;

constexpr const char* kSetsTakenOid = "1.3.6.1.2.1.11.17.0";
constexpr const char* kGetsTakenOid = "1.3.6.1.2.1.11.15.0";
constexpr const char* kSilentMac = "00005E510001";
constexpr const char* kCalmMac = "00005E510002";
// A read from a silent card waits twice 15 s before the library gives up, a set twice 10 s.
constexpr int kExchangeSeconds = 15;
constexpr int kIntoTheWaitMs = 3000;
// Esc gives the console back in a moment; the library would still wait 17 s and more.
constexpr int kGivenBackMs = 8000;
// What comes from the simulator's process (a trap, a card's count): a bound for a loaded machine.
constexpr int kAcrossMs = 60000;

console::frmCardWait* WaitBox() {
    return qobject_cast<console::frmCardWait*>(QApplication::activeModalWidget());
}

// A key as the window system hands one to the console: queued, taken when its loop turns.
void PostKey(QWidget* target, Qt::Key key) {
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

class CardWaitCommandsTest : public CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        StartCards(std::string("card Silent mac=") + kSilentMac + " ip=127.0.51.1 protocols=ip\n" +
                   "card Calm mac=" + kCalmMac + " ip=127.0.51.2 protocols=ip\n");
        OpenConsole();
        console_->TrapKeeper()->stop();  // its rounds would count among the requests
        const auto snmp = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey);
        ASSERT_EQ(snmp->WriteNumber("UdpTimeOutInterval", kExchangeSeconds), plat::kStoreOk);
        ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
    }
    // The card answers again, so that a call left to its worker ends with the next resend.
    void TearDown() override {
        cards_.Command("fault Silent all clear");
        console::AwaitCardWorkers();
        CommandsFixture::TearDown();
    }
    std::int64_t Requests(const std::string& card) {
        return cards_.Number(card, kGetsTakenOid) + cards_.Number(card, kSetsTakenOid);
    }
    // Runs the menu command; `intoTheWait` later, `during` runs, then Esc goes to the window in front.
    // The time from that Esc to the command's end; -1 when the command ended before it.
    qint64 EscapeInto(const char* menu, const std::function<void()>& during) {
        QElapsedTimer sinceEscape;
        QTimer escape;  // gone with the command: a console that never turned its loop never sees it
        escape.setSingleShot(true);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            during();
            QWidget* front = QApplication::activeModalWidget();
            PostKey(front != nullptr ? front : console_.get(), Qt::Key_Escape);
            sinceEscape.start();
        });
        escape.start(kIntoTheWaitMs);
        FromMenu(menu);
        return sinceEscape.isValid() ? sinceEscape.elapsed() : -1;
    }
};

TEST_F(CardWaitCommandsTest, EscapeIntoEachCommandOnASilentCardGivesTheConsoleBack) {
    const struct {
        const char* menu;
        const char* name;
        const char* told;  // the one box after the Esc: a write that may have reached the card
    } commands[] = {
        {"mnuPrStatus", "Printer Status", nullptr},
        {"mnuProtocolS", "Protocol Statistics", nullptr},
        {"mnuFactory", "Factory Default", nullptr},  // its wait is the protection's read
        {"mnuProperties", "Front Panel", nullptr},
        {"mnuTestPage", "Print Test Page",
         "Cancelled. The print server may already have carried out: Print Test Page."},
    };
    bool pictured = false;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        Select(kSilentMac);
        boxes_.Clear();
        const std::int64_t calmRequests = Requests("Calm");
        const std::int64_t silentRequests = Requests("Silent");
        bool waitShown = false;
        const qint64 afterEscape = EscapeInto(command.menu, [&] {
            waitShown = WaitBox() != nullptr;
            if (waitShown && !pictured) {
                SavePicture(WaitBox(), "frmCardWait-printer-status");
            }
            // A short-cut given meanwhile (F6: Printer Status) is not acted on afterwards.
            PostKey(console_.get(), Qt::Key_F6);
        });
        bool replayed = false;
        OnDialog<console::frmPrStatus>([&](console::frmPrStatus& dialog) {
            replayed = true;
            dialog.reject();
        });
        QTest::qWait(100);
        EXPECT_TRUE(waitShown) << "the wait showed itself with Cancel";
        ASSERT_GE(afterEscape, 0) << "the command ended before Esc";
        EXPECT_LT(afterEscape, kGivenBackMs) << "Esc ended the wait, not the library";
        EXPECT_EQ(boxes_.Texts(), command.told != nullptr ? QStringList{command.told} : QStringList{});
        EXPECT_FALSE(State().commandBusy);
        EXPECT_FALSE(replayed) << "the key given during the wait was acted on after it";
        if (!pictured) {
            SavePicture(console_.get(), "NewLook-after-card-wait-cancel");
            pictured = true;
        }
        // The card answers again: it gets at most the call left to its worker; the other card nothing.
        ASSERT_EQ(cards_.Command("fault Silent all clear"), "ok");
        console::AwaitCardWorkers();
        EXPECT_LE(Requests("Silent"), silentRequests + 1) << "no request after the Cancel";
        EXPECT_EQ(Requests("Calm"), calmRequests);
        ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
    }
}

TEST_F(CardWaitCommandsTest, CancelDuringTheFirmwareTriesClosesTheDialogWhileAlertsComeIn) {
    const QString file = data_.filePath("firmware.bin");
    {
        QFile firmware(file);
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
        firmware.write("VERSION 4.1\n");
    }
    Select(kCalmMac);
    bool started = false;
    OnDialog<console::frmTftp>([&](console::frmTftp& dialog) {
        dialog.FileNameBox()->setText(file);
        dialog.IpOption()->click();
        dialog.IpBox(0)->setFocus();
        TypeAtFocus("127.0.9.9");
        started = true;
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    });
    bool alertTaken = false;
    bool waitShown = false;
    const qint64 afterEscape = EscapeInto("mnuFlash", [&] {
        waitShown = WaitBox() != nullptr;
        ASSERT_EQ(cards_.Command("status Calm 68"), "ok");
        alertTaken = QTest::qWaitFor([] { return console::FindServer(kCalmMac)->status == 68; }, kAcrossMs);
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(alertTaken) << "the main window took the card's alert during the wait";
    ASSERT_GE(afterEscape, 0) << "the dialog closed before Esc";
    EXPECT_LT(afterEscape, kGivenBackMs) << "Esc ended the tries, not the library";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the firmware dialog is closed";
    EXPECT_TRUE(console_->Action("mnuFlash")->isEnabled());
    for (const console::MessageShown& box : boxes_.Shown()) {
        EXPECT_NE(box.text, "No response from Print Server");
    }
}

}  // namespace
}  // namespace consoletest

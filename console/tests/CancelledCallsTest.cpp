// A Cancel lets go of the card: the cancelled call stops sending, so a write cancelled on a silent
// card never lands when the card answers again (and the person is told it may have), the DLC SAP it
// held is soon free for a command on another card, and the keep-alive that comes meanwhile takes
// its turn on the SAP rather than colliding with the call, leaving every card's saved protocol.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/core/TrapKeepAlive.h"
#include "console/properties/frmPrStatus.h"
#include "console/tests/CommandsFixture.h"

namespace consoletest {
namespace {

constexpr const char* kSilentMac = "00005E530001";
constexpr const char* kCalmMac = "00005E530002";
constexpr const char* kLocationOid = "1.3.6.1.2.1.1.6.0";
constexpr const char* kSetsTakenOid = "1.3.6.1.2.1.11.17.0";
// A call to the silent card would go on for minutes: what follows a Cancel must not wait for it.
constexpr int kExchangeSeconds = 60;
// Far less than the cancelled call's own end, and a generous bound on a loaded machine.
constexpr int kSoonMs = 40000;

// Presses the real Cancel of the next wait box once it is up; says whether it did.
std::shared_ptr<bool> CancelNextWait() {
    auto cancelled = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, cancelled] {
        auto* box = qobject_cast<console::frmCardWait*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            poll->deleteLater();
            poll->stop();
            box->CancelButton()->click();
            *cancelled = true;
        }
    });
    poll->start(20);
    return cancelled;
}

class CancelledCallsTest : public CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        // Both speak DLC alone: every exchange with them takes the process's one SAP.
        StartCards(CardLine("Silent", kSilentMac, "0.0.0.0", "dlc", 0) +
                   CardLine("Calm", kCalmMac, "0.0.0.0", "dlc", 0));
        OpenConsole();
        console_->TrapKeeper()->stop();
        const auto snmp = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey);
        ASSERT_EQ(snmp->WriteNumber("UdpTimeOutInterval", kExchangeSeconds), plat::kStoreOk);
        ASSERT_EQ(cards_.Command(std::string("put Silent ") + kLocationOid + " text Upstairs"), "ok");
    }
    void TearDown() override {
        cards_.Command("fault Silent all clear");
        console::AwaitCardWorkers();
        CommandsFixture::TearDown();
    }
    std::string Location() { return cards_.Command(std::string("get Silent ") + kLocationOid); }
    std::optional<std::uint32_t> SavedProtocol(const char* mac) {
        const std::string key = std::string(plat::kAdapterOnlyKey) + "\\" + mac;
        const auto entry = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, key.c_str());
        return entry ? entry->ReadNumber("pProtocol") : std::nullopt;
    }
};

TEST_F(CancelledCallsTest, AWriteCancelledOnASilentCardNeverLandsWhenItAnswersAgain) {
    const struct {
        const char* menu;
        const char* name;
        bool silentAtTheQuestion;  // the card answers the command's reads, then falls silent
    } writes[] = {{"mnuFactory", "Factory Default", true}, {"mnuTestPage", "Print Test Page", false}};
    for (const auto& write : writes) {
        SCOPED_TRACE(write.name);
        Select(kSilentMac);
        const std::string location = Location();
        const std::int64_t sets = cards_.Number("Silent", kSetsTakenOid);
        if (!write.silentAtTheQuestion) {
            ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
        }
        QStringList told;
        console::SetMessageHook([&](const console::MessageShown& shown) {
            told << shown.text;
            if (shown.kind == console::kQuestion) {
                EXPECT_EQ(cards_.Command("fault Silent all silent"), "ok");
            }
            return console::kOk;
        });
        const auto cancelled = CancelNextWait();
        FromMenu(write.menu);
        boxes_.Install();
        ASSERT_TRUE(*cancelled) << told.join(" | ").toStdString();
        // The card answers again at once: a call that went on would resend its set now.
        ASSERT_EQ(cards_.Command("fault Silent all clear"), "ok");
        console::AwaitCardWorkers();
        EXPECT_EQ(cards_.Number("Silent", kSetsTakenOid), sets) << "the cancelled set never landed";
        EXPECT_EQ(Location(), location) << "the card kept its settings";
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.back(),
                  "Cancelled. The print server may already have carried out: " + QString(write.name) + ".");
    }
}

TEST_F(CancelledCallsTest, AfterACancelledWaitOnASilentDlcCardAnotherCardsStatusOpensSoon) {
    ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
    Select(kSilentMac);
    const auto cancelled = CancelNextWait();
    FromMenu("mnuPrStatus");
    ASSERT_TRUE(*cancelled) << boxes_.Texts().join(" | ").toStdString();

    Select(kCalmMac);
    bool opened = false;
    OnDialog<console::frmPrStatus>([&](console::frmPrStatus& dialog) {
        opened = true;
        dialog.reject();
    });
    QElapsedTimer took;
    took.start();
    FromMenu("mnuPrStatus");
    EXPECT_TRUE(opened) << boxes_.Texts().join(" | ").toStdString();
    EXPECT_LT(took.elapsed(), kSoonMs) << "it waited for the cancelled call's SAP";
}

TEST_F(CancelledCallsTest, AKeepAliveDuringAWaitLeavesEveryCardsSavedProtocol) {
    const std::optional<std::uint32_t> silent = SavedProtocol(kSilentMac);
    const std::optional<std::uint32_t> calm = SavedProtocol(kCalmMac);
    ASSERT_TRUE(silent && calm);
    ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
    Select(kSilentMac);
    console::TrapKeepAlive& keepAlive = console_->KeepAlive();
    bool fired = false;
    PollDuringTest(20, [&] {
        auto* box = qobject_cast<console::frmCardWait*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return false;
        }
        if (!fired) {
            fired = true;
            keepAlive.StartRound();  // the timer's tick, in the middle of the wait
            return false;
        }
        box->CancelButton()->click();
        return true;
    });
    FromMenu("mnuPrStatus");
    ASSERT_TRUE(fired);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keepAlive.RoundRunning(); }, kSoonMs));
    EXPECT_EQ(keepAlive.LastRoundSent(), 2u) << "the round went out once the SAP was free";
    ASSERT_EQ(cards_.Command("fault Silent all clear"), "ok");
    console::AwaitCardWorkers();
    EXPECT_EQ(SavedProtocol(kSilentMac), silent);
    EXPECT_EQ(SavedProtocol(kCalmMac), calm);
}

}  // namespace
}  // namespace consoletest

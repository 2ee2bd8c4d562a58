// The console program ends soon and sends nothing unasked, watched from outside as a person's
// session would end it: a stop signal at a question whose OK would change a card answers Cancel;
// after waits on a silent card were cancelled, a stop signal or the window's close ends the program
// although the cancelled calls could wait for minutes more; and a call that cannot be interrupted
// (the Job Queue's, on a stopped spooler) is left running. No sanitizer finds a fault.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

#include "console/tests/DrivenConsole.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"
#include "portmonitor/tests/PrivateCupsd.h"
#include "tests/QuickExchanges.h"
#include "tests/SimulatorProcess.h"

namespace consoletest {
namespace {

constexpr const char* kSilentMac = "00005E520001";
constexpr const char* kLocationOid = "1.3.6.1.2.1.1.6.0";
constexpr const char* kSetsTakenOid = "1.3.6.1.2.1.11.17.0";
// A cancelled call to the silent card would go on for two minutes: the program must not wait for it.
constexpr int kExchangeSeconds = 60;
constexpr int kEndsWithinMs = 30000;
// A detection listens for twice this: far longer than the program may take to end.
constexpr int kDetectionSeconds = 45;
constexpr const char* kPacketsInOid = "1.3.6.1.2.1.11.1.0";

class ConsoleEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_TRUE(StoreQuickExchangeSettings());
        const auto snmp = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey);
        ASSERT_EQ(snmp->WriteNumber("UdpTimeOutInterval", kExchangeSeconds), plat::kStoreOk);
        std::string error;
        ASSERT_TRUE(cards_.Start(CardLine("Silent", kSilentMac, "127.0.52.1", "all", 0) +
                                     CardLine("Calm", "00005E520002", "127.0.52.2", "all", 0),
                                 error))
            << error;
        ASSERT_EQ(cards_.Command(std::string("put Silent ") + kLocationOid + " text Upstairs"), "ok");
    }
    void TearDown() override { cards_.Stop(); }

    QString ErrorFile() const { return data_.filePath("console.err"); }
    // What the sanitizers said of the program, if anything.
    std::string Faults() const {
        QFile file(ErrorFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray text = file.readAll();
        for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error", "ThreadSanitizer"}) {
            if (text.contains(mark)) {
                return text.toStdString();
            }
        }
        return {};
    }
    std::string Location() { return cards_.Command(std::string("get Silent ") + kLocationOid); }
    // What the cards have received, answered or not.
    std::int64_t Heard() {
        return cards_.Number("Silent", kPacketsInOid) + cards_.Number("Calm", kPacketsInOid);
    }

    QTemporaryDir data_;
    SimulatorProcess cards_;
};

TEST_F(ConsoleEndTest, AStopSignalAtAQuestionWhoseOkChangesACardAnswersCancel) {
    const struct {
        const char* menu;
        const char* name;
    } questions[] = {{"mnuFactory", "Factory Default"}};
    for (const auto& question : questions) {
        SCOPED_TRACE(question.name);
        const std::string location = Location();
        DrivenConsole console;
        ASSERT_TRUE(console.Start({"question", question.menu, kSilentMac}, ErrorFile()));
        ASSERT_TRUE(console.Says("question"));
        const std::int64_t sets = cards_.Number("Silent", kSetsTakenOid);  // its trap registration's
        console.Signal(SIGTERM);
        EXPECT_EQ(console.End(kEndsWithinMs), "exit status 0");
        EXPECT_EQ(Location(), location) << "the card kept its settings";
        EXPECT_EQ(cards_.Number("Silent", kSetsTakenOid), sets) << "nothing was sent";
        EXPECT_EQ(Faults(), "");
    }
}

// A stop signal while a detection listens, the first one with every card silent or a Refresh's: the
// program ends at once rather than when the detection's window closes, and sends nothing more.
TEST_F(ConsoleEndTest, AStopSignalDuringADetectionEndsTheProgramAtOnce) {
    ASSERT_EQ(plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey)
                  ->WriteNumber("AutoDetectTimeout", kDetectionSeconds),
              plat::kStoreOk);
    ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
    ASSERT_EQ(cards_.Command("fault Calm all silent"), "ok");
    for (const char* detection : {"first", "refresh"}) {
        SCOPED_TRACE(detection);
        DrivenConsole console;
        ASSERT_TRUE(console.Start({"detecting", detection, "-"}, ErrorFile()));
        ASSERT_TRUE(console.Says("detecting"));
        const std::int64_t heard = Heard();
        console.Signal(SIGTERM);
        EXPECT_EQ(console.End(kEndsWithinMs), "exit status 0");
        EXPECT_EQ(Heard(), heard) << "nothing was sent after the signal";
        EXPECT_EQ(Faults(), "");
    }
}

// Each cancelled call would go on for minutes on a silent card: the end waits for none of them.
TEST_F(ConsoleEndTest, AfterCancelledWaitsOnASilentCardTheProgramEnds) {
    const struct {
        const char* end;
        const char* name;
    } ends[] = {{"signal", "SIGTERM"}, {"close", "the window's close"}, {"waiting", "SIGTERM during a wait"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        DrivenConsole console;
        ASSERT_TRUE(console.Start({"cancel", "mnuPrStatus", kSilentMac, "2", end.end}, ErrorFile()));
        ASSERT_TRUE(console.Says("detected"));
        ASSERT_EQ(cards_.Command("fault Silent all silent"), "ok");
        ASSERT_TRUE(console.Go());
        ASSERT_TRUE(console.Says("cancelled 2"));
        if (std::string(end.end) == "waiting") {
            ASSERT_TRUE(console.Says("waiting"));
        }
        if (std::string(end.end) != "close") {
            console.Signal(SIGTERM);
        }
        EXPECT_EQ(console.End(kEndsWithinMs), "exit status 0");
        EXPECT_EQ(Faults(), "");
        ASSERT_EQ(cards_.Command("fault Silent all clear"), "ok");
    }
}

// A call that no cancel stops (as a spooler call to a stopped spooler): the program ends all the same,
// leaving it running, and stores its display options. Its end runs no leak check (it would count what
// the skipped teardown frees); the address and undefined behaviour checks stay on to the end, and the
// other cases' ends are leak-checked.
TEST_F(ConsoleEndTest, ACallThatCannotBeInterruptedIsLeftRunningAtTheEnd) {
    DrivenConsole console;
    ASSERT_TRUE(console.Start({"stuck", "-", "-"}, ErrorFile()));
    ASSERT_TRUE(console.Says("cancelled 1"));
    // Read at the start: only the end writes them again.
    const auto display =
        plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kDisplayKey, plat::kStoreReadWrite);
    ASSERT_TRUE(display.has_value());
    ASSERT_EQ(display->DeleteValue("Options"), plat::kStoreOk);
    console.Signal(SIGTERM);
    EXPECT_EQ(console.End(kEndsWithinMs), "exit status 0");
    EXPECT_EQ(Faults(), "");
    EXPECT_TRUE(display->ReadText("Options").has_value()) << "the display options were stored";
}

// The Job Queue up while the spooler stops answering (SIGSTOP): the refresh timer's call and the
// person's cancelled refresh are left waiting on the spooler, and SIGTERM ends the program all the
// same.
TEST_F(ConsoleEndTest, WithTheJobQueueOnAStoppedSpoolerTheProgramEnds) {
    portmon::test::PrivateCupsd cupsd;
    std::string error;
    ASSERT_TRUE(cupsd.Start(VORLANE_BACKEND, error)) << error;
    ASSERT_TRUE(cupsd.AddQueue("Desk", "Desk"));
    ASSERT_TRUE(cupsd.Print("Desk", std::vector<std::uint8_t>(10, 'x'), "-H hold") > 0);
    const auto port = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine,
                                                   (std::string(plat::kAdapterPortsKey) + "\\Desk").c_str());
    ASSERT_TRUE(port.has_value());
    ASSERT_EQ(port->WriteText("MAC Address", kSilentMac), plat::kStoreOk);
    ASSERT_EQ(plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kPrintJobsKey)
                  ->WriteText("JobFile", data_.filePath("jobs.txt").toStdString()),
              plat::kStoreOk);
    DrivenConsole console;
    ASSERT_TRUE(console.Start({"jobs", "mnuJobs", kSilentMac}, ErrorFile()));
    ASSERT_TRUE(console.Says("jobs"));
    cupsd.Freeze(true);
    ASSERT_TRUE(console.Go());
    ASSERT_TRUE(console.Says("ticked"));
    ASSERT_TRUE(console.Says("cancelled 1"));  // the person's refresh
    console.Signal(SIGTERM);
    const std::string ended = console.End(kEndsWithinMs);
    cupsd.Freeze(false);
    EXPECT_EQ(ended, "exit status 0");
    EXPECT_EQ(Faults(), "");
}

}  // namespace
}  // namespace consoletest

// A print room that prints to many DLC printers from this machine: the jobs the cards hold keep their
// DLC links (each on a SAP of its own) while the console's own DLC exchanges run beside them, as the
// console makes them: a detection, each card's status read, its trap registration and keep-alive,
// and a status trap. Every card answers and is listed; then every job completes whole.
#include <cups/cups.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/store/StorePaths.h"
#include "portmonitor/tests/PrivateCupsd.h"
#include "tests/ConsoleExports.h"
#include "tests/ConsoleStore.h"
#include "tests/ConsoleTest.h"
#include "tests/EventLoop.h"
#include "tests/Eventually.h"

namespace consoletest {
namespace {

using PrintRoomDlcTest = ConsoleTest;

// More than enough jobs to take, from SAP 2 on, each of the console's SAPs (12, 14 and 0x10).
constexpr std::size_t kHeldJobs = 8;
constexpr std::size_t kCards = kHeldJobs + 1;  // the last prints nothing
constexpr std::size_t kJobBytes = 1 << 20;
constexpr const char* kGetsTakenOid = "1.3.6.1.2.1.11.15.0";
constexpr std::uint32_t kAcrossMs = 60000;
constexpr std::chrono::seconds kJobWait{120};
const std::string kNotTakingData = "The print server is not taking data";

std::string Name(std::size_t card) {
    return "D" + std::to_string(card);
}

std::string Adapter(std::size_t card) {
    char adapter[13];
    std::snprintf(adapter, sizeof adapter, "00C0DE0062%02zu", card + 1);
    return adapter;
}

// The card's device store entry as a detection writes it, and a port of its name on it.
void StoreCardAndPort(std::size_t card) {
    const std::string entry = DeviceEntryKey(Adapter(card));
    ASSERT_TRUE(WriteStoreText(entry, "Print Server Name", Name(card)));
    ASSERT_TRUE(WriteStoreText(entry, "MAC Address", Adapter(card)));
    ASSERT_TRUE(WriteStoreText(entry, "IP Address", "0.0.0.0"));
    ASSERT_TRUE(WriteStoreText(entry, "IPX Address", "00000000" + Adapter(card)));
    ASSERT_TRUE(WriteStoreText(entry, "Print Server Description", ""));
    ASSERT_TRUE(WriteStoreText(entry, "DNS Name", ""));
    ASSERT_TRUE(WriteStoreNumber(entry, "pProtocol", 4));
    ASSERT_TRUE(WriteStoreNumber(entry, "cProtocols", 4));
    ASSERT_TRUE(WriteStoreNumber(entry, "Category", 6));
    ASSERT_TRUE(WriteStoreText(std::string(plat::kAdapterPortsKey) + "\\" + Name(card), "MAC Address",
                               Adapter(card)));
}

std::vector<std::uint8_t> JobBytes(std::size_t card) {
    std::vector<std::uint8_t> bytes(kJobBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + card + i / 251);
    }
    return bytes;
}

// "bytes N ... checksum X ended yes" of each job a card logged.
std::vector<std::pair<std::uint64_t, std::uint32_t>> EndedJobs(SimulatorProcess& cards, std::size_t card) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ended;
    std::istringstream lines(cards.Listing("jobs " + Name(card)));
    for (std::string line; std::getline(lines, line);) {
        unsigned long long bytes = 0;
        unsigned checksum = 0;
        char end[4] = {};
        if (std::sscanf(line.c_str(), "#%*u %*s bytes %llu packets %*u errors %*u checksum %X ended %3s",
                        &bytes, &checksum, end) == 3 &&
            std::string(end) == "yes") {
            ended.emplace_back(bytes, checksum);
        }
    }
    return ended;
}

TEST_F(PrintRoomDlcTest, EveryDlcCardAnswersAndIsListedWhileJobsHoldTheirLinks) {
    std::string description;
    for (std::size_t card = 0; card < kCards; ++card) {
        description += CardLine(Name(card), Adapter(card), "0.0.0.0", "dlc", 1);
    }
    StartCards(description);
    portmon::test::PrivateCupsd cupsd;
    std::string error;
    ASSERT_TRUE(cupsd.Start(VORLANE_BACKEND, error)) << error;
    std::vector<int> jobs;
    for (std::size_t card = 0; card < kHeldJobs; ++card) {
        StoreCardAndPort(card);
        ASSERT_EQ(cards.Command("job-fault " + Name(card) + " hold"), "ok");
        ASSERT_TRUE(cupsd.AddQueue(Name(card), Name(card)));
        jobs.push_back(cupsd.Print(Name(card), JobBytes(card)));
        ASSERT_GT(jobs.back(), 0);
    }
    // Every job holds its link, and with it a SAP of this machine.
    for (int job : jobs) {
        ASSERT_TRUE(
            testsupport::Eventually([&] { return cupsd.JobMessage(job).rfind(kNotTakingData, 0) == 0; },
                                    std::chrono::milliseconds(kAcrossMs), std::chrono::milliseconds(50)))
            << job << ": " << cupsd.JobMessage(job);
    }

    std::string options;
    ASSERT_EQ(StartUp(options), 0);
    TextBox progress;
    ASSERT_EQ(halbrin::HelperDetectPrintServers(0, 0, 0, 0, 0, progress.Handle()), 0);
    std::vector<std::string> listed = SubkeyNames(plat::kAdapterOnlyKey);
    for (std::size_t card = 0; card < kCards; ++card) {
        SCOPED_TRACE(Name(card));
        EXPECT_NE(std::find(listed.begin(), listed.end(), Adapter(card)), listed.end()) << "not listed";
        std::string value;
        EXPECT_EQ(GetObject(Adapter(card), kPrinterStatusOid, value), 0);
        EXPECT_EQ(vantorel::HelperSNMPRegisterTrapDestination(1, Adapter(card).c_str(), 4, 4), 0);
        const std::int64_t before = cards.Number(Name(card), kGetsTakenOid);
        EXPECT_EQ(vantorel::HelperTrapKeepAlive(Adapter(card).c_str()), 0);
        EXPECT_TRUE(
            RunEventsUntil([&] { return cards.Number(Name(card), kGetsTakenOid) > before; }, kAcrossMs));
    }
    // The status trap listener holds its SAP: a card's trap reaches the main window's box.
    mainWindowBox.Clear();
    ASSERT_EQ(cards.Command("status " + Name(0) + " 1025"), "ok");
    ASSERT_TRUE(mainWindowBox.WaitForLines(1, kAcrossMs));
    EXPECT_EQ(mainWindowBox.Lines(), std::vector<std::string>{"4," + Adapter(0) + ",1025"});

    for (std::size_t card = 0; card < kHeldJobs; ++card) {
        ASSERT_EQ(cards.Command("job-fault " + Name(card) + " hold off"), "ok");
    }
    for (std::size_t card = 0; card < kHeldJobs; ++card) {
        SCOPED_TRACE(Name(card));
        EXPECT_EQ(cupsd.WaitForEnd(jobs[card], kJobWait), IPP_JSTATE_COMPLETED)
            << cupsd.JobMessage(jobs[card]);
        const std::vector<std::uint8_t> bytes = JobBytes(card);
        std::uint32_t sum = 0;
        for (std::uint8_t byte : bytes) {
            sum += byte;
        }
        ASSERT_TRUE(testsupport::Eventually([&] { return !EndedJobs(cards, card).empty(); }));
        EXPECT_EQ(EndedJobs(cards, card),
                  (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{bytes.size(), sum}}));
    }
    EXPECT_TRUE(EndedJobs(cards, kHeldJobs).empty());
}

}  // namespace
}  // namespace consoletest

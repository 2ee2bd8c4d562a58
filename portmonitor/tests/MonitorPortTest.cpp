// The port monitor's ports, its port store, its addresses and its log, without a network (the
// loopback aside).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/spooler/LastError.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"
#include "portmonitor/JobPackets.h"
#include "portmonitor/MonitorEntries.h"
#include "portmonitor/MonitorLog.h"
#include "portmonitor/PortList.h"
#include "portmonitor/PortStore.h"
#include "portmonitor/SpxLink.h"
#include "portmonitor/TcpLink.h"
#include "tests/HostTcpOptions.h"

namespace portmon::test {
namespace {

// The expected monitor name and port description in level-2 entries; its length also sets the
// level-2 buffer size in EnumPortsMeasuresAndFillsBothLevels.
constexpr const char* kMonitorName = "Vorlane Network Printer Port";

// A device store entry; `withDnsName` false leaves one of the six texts out.
void StoreServer(const std::string& mac, uint32_t category, bool withDnsName = true) {
    // The server entry is a subkey of kAdapterOnlyKey named by the MAC text; Category() and the
    // AddPort reads use the same path.
    const std::string path = std::string(plat::kAdapterOnlyKey) + "\\" + mac;
    std::optional<plat::StoreKeyHandle> entry =
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, path.c_str());
    // A fatal assertion here returns only from this helper, so the calling test keeps running on a
    // missing entry and fails at its later checks.
    ASSERT_TRUE(entry);
    for (const char* name : {"Print Server Name", "IP Address", "IPX Address", "Print Server Description"}) {
        entry->WriteText(name, "x");
    }
    entry->WriteText("MAC Address", mac);
    if (withDnsName) {
        // The DNS name is written empty: its presence, not its value, decides whether the record
        // is complete (see OnlyPortsWithACompleteEntryAreLoaded).
        entry->WriteText("DNS Name", "");
    }
    entry->WriteNumber("cProtocols", 2);
    // The tests start servers at 2, 4 or 6, and each port on a server raises the value by 4, as
    // the expectations show: 2 becomes 6 with one port and 10 with two.
    entry->WriteNumber("Category", category);
}

// Returns 0xFFFF when the entry or its value is missing, a value no test expects, so a missing
// entry fails the comparison.
uint32_t Category(const std::string& mac) {
    const std::string path = std::string(plat::kAdapterOnlyKey) + "\\" + mac;
    std::optional<plat::StoreKeyHandle> entry =
        plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, path.c_str());
    return entry ? entry->ReadNumber("Category").value_or(0xFFFF) : 0xFFFF;
}

// Each test uses its own MAC addresses, so server entries left behind by one test never change
// another test's counts.
class MonitorPortTest : public ::testing::Test {
  protected:
    // Every port goes from both the in-memory list and the store, then the ports key itself, so
    // each test starts with no ports whatever it left.
    void TearDown() override {
        for (const std::string& name : PortNames()) {
            RemovePort(name);
            DeletePortEntry(name);
        }
        plat::StoreDeleteKey(plat::kStoreLocalMachine, plat::kAdapterPortsKey);
    }

    // The names EnumPorts gives at level 1.
    static std::vector<std::string> Enumerated() {
        // Two calls: the first, with no buffer, only measures into `needed`; the second fills a
        // buffer of that size.
        uint32_t needed = 0;
        uint32_t returned = 0;
        EnumPorts(nullptr, 1, nullptr, 0, &needed, &returned);
        std::vector<uint8_t> buffer(needed);
        std::vector<std::string> names;
        // With no ports the measuring call leaves `needed` at 0 (see the first test), and the list
        // stays empty without a second call.
        if (needed > 0 && EnumPorts(nullptr, 1, buffer.data(), needed, &needed, &returned)) {
            for (uint32_t i = 0; i < returned; ++i) {
                // The entries are an array of PortInfo1 at the buffer's start; the name texts are
                // packed after the array.
                names.emplace_back(reinterpret_cast<const plat::PortInfo1*>(buffer.data())[i].name);
            }
        }
        return names;
    }
    // A port on the server's entry, in the store and in the list.
    void AddPort(const std::string& name, const std::string& mac) {
        // StoreServer must have run for `mac` first, or the fatal assertion ends the helper before
        // anything is saved.
        std::optional<ServerRecord> record = ReadServerRecord(mac);
        ASSERT_TRUE(record);
        // False on a first save; SavePortEntry with true re-saves a port that already exists,
        // possibly onto another server (see UsageCountsMoveWithThePortAndNeverDrift).
        ASSERT_TRUE(SavePortEntry(*record, name, false));
        // PushPort puts the port in the in-memory list as well, so OpenPort and EnumPorts find it
        // and not only the store entry.
        PushPort(std::make_unique<CNPC>(*record, name, MonitorSettings{}));
    }
};

TEST_F(MonitorPortTest, EnumPortsMeasuresAndFillsBothLevels) {
    uint32_t needed = 99;
    uint32_t returned = 99;
    // With no ports, measuring at level 1 succeeds and reports 0 bytes and 0 entries.
    EXPECT_TRUE(EnumPorts(nullptr, 1, nullptr, 0, &needed, &returned));
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);
    // Only levels 1 and 2 exist; level 3 is refused with kErrorInvalidLevel.
    EXPECT_FALSE(EnumPorts(nullptr, 3, nullptr, 0, &needed, &returned));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorInvalidLevel);

    StoreServer("00C0DE000001", 2);
    AddPort("P1", "00C0DE000001");
    struct Case {
        uint32_t level;
        size_t size;
    };
    // For the one port "P1": level 1 needs the struct plus 3 bytes for the name and its
    // terminator; level 2 also holds kMonitorName twice, as monitor name and description, each
    // with its terminator.
    for (const Case& c : {Case{1, 3 + sizeof(plat::PortInfo1)},
                          Case{2, 3 + sizeof(plat::PortInfo2) + 2 * (std::strlen(kMonitorName) + 1)}}) {
        EXPECT_FALSE(EnumPorts(nullptr, c.level, nullptr, 0, &needed, &returned));
        EXPECT_EQ(plat::GetLastError(), plat::kErrorInsufficientBuffer);
        EXPECT_EQ(needed, c.size);
        std::vector<uint8_t> buffer(c.size);
        // One byte short of the measured size fails again.
        EXPECT_FALSE(EnumPorts(nullptr, c.level, buffer.data(), needed - 1, &needed, &returned));
        ASSERT_TRUE(EnumPorts(nullptr, c.level, buffer.data(), needed, &needed, &returned));
        EXPECT_EQ(returned, 1u);
        if (c.level == 1) {
            EXPECT_STREQ(reinterpret_cast<plat::PortInfo1*>(buffer.data())->name, "P1");
        } else {
            const auto* info = reinterpret_cast<plat::PortInfo2*>(buffer.data());
            EXPECT_STREQ(info->portName, "P1");
            EXPECT_STREQ(info->monitorName, kMonitorName);
            EXPECT_STREQ(info->description, kMonitorName);
            EXPECT_EQ(info->portType, 1u);
        }
    }
}

TEST_F(MonitorPortTest, OpenCloseAndDeleteFollowThePortsState) {
    StoreServer("00C0DE000002", 2);
    AddPort("Lobby", "00C0DE000002");
    // One port on a category-2 server: 2 + 4 = 6.
    EXPECT_EQ(Category("00C0DE000002"), 6u);
    plat::PortHandle handle = nullptr;
    EXPECT_FALSE(OpenPort("Cellar", &handle));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorUnknownPort);
    // Port names match without regard to case: "LOBBY" opens the port "Lobby", and "lobby" deletes
    // it further down.
    ASSERT_TRUE(OpenPort("LOBBY", &handle));
    EXPECT_FALSE(OpenPort("Lobby", &handle)) << "a port opens once";

    // An open port may be printing: it is not deleted, and its entry and count stay.
    EXPECT_FALSE(DeletePort(nullptr, 0, "Lobby"));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorBusy);
    EXPECT_EQ(PortAdapter("Lobby"), "00C0DE000002");
    EXPECT_EQ(Category("00C0DE000002"), 6u);

    int unknown = 0;
    // An address OpenPort never handed out is refused with kErrorInvalidHandle.
    EXPECT_FALSE(ClosePort(&unknown));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorInvalidHandle);
    EXPECT_TRUE(ClosePort(handle));
    EXPECT_TRUE(DeletePort(nullptr, 0, "lobby"));
    EXPECT_FALSE(PortAdapter("Lobby"));
    // Deleting the last port on the server takes the 4 back off: 6 becomes 2.
    EXPECT_EQ(Category("00C0DE000002"), 2u);
    EXPECT_TRUE(PortNames().empty());
    EXPECT_FALSE(DeletePort(nullptr, 0, "Lobby"));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorUnknownPort);
}

TEST_F(MonitorPortTest, UsageCountsMoveWithThePortAndNeverDrift) {
    StoreServer("00C0DE000003", 2);
    StoreServer("00C0DE000004", 6);
    ServerRecord first = *ReadServerRecord("00C0DE000003");
    ServerRecord second = *ReadServerRecord("00C0DE000004");
    // A first save adds 4 to the server it names: 2 becomes 6.
    ASSERT_TRUE(SavePortEntry(first, "Q", false));
    EXPECT_EQ(Category("00C0DE000003"), 6u);
    // Onto the server it already uses: unchanged.
    ASSERT_TRUE(SavePortEntry(first, "Q", true));
    EXPECT_EQ(Category("00C0DE000003"), 6u);
    // Moving the port takes 4 off the old server (6 to 2) and adds 4 to the new one (6 to 10).
    ASSERT_TRUE(SavePortEntry(second, "Q", true));
    EXPECT_EQ(Category("00C0DE000003"), 2u);
    EXPECT_EQ(Category("00C0DE000004"), 10u);

    // A server that left the store: nothing changes.
    ServerRecord gone = first;
    gone.mac = "00C0DE0000FF";
    EXPECT_FALSE(SavePortEntry(gone, "Q", true));
    EXPECT_EQ(PortAdapter("Q"), "00C0DE000004");
    EXPECT_EQ(Category("00C0DE000004"), 10u);

    // Deleting the entry takes 4 off its server (10 to 6); a second delete of the same name fails
    // and takes nothing more off.
    ASSERT_TRUE(DeletePortEntry("Q"));
    EXPECT_EQ(Category("00C0DE000004"), 6u);
    EXPECT_FALSE(DeletePortEntry("Q"));
    EXPECT_EQ(Category("00C0DE000004"), 6u);
    // Never below the category bits.
    EXPECT_TRUE(AdjustCategory("00C0DE000003", 0));
    EXPECT_EQ(Category("00C0DE000003"), 2u);
    EXPECT_FALSE(AdjustCategory("00C0DE000003", 2));
    // An adapter with no entry in the store is refused as well.
    EXPECT_FALSE(AdjustCategory("00C0DE0000FF", 1));
}

TEST_F(MonitorPortTest, OnlyPortsWithACompleteEntryAreLoaded) {
    StoreServer("00C0DE000005", 2, false);
    StoreServer("00C0DE000006", 4);
    ServerRecord incomplete = *ReadServerRecord("00C0DE000005");
    // The record lacks its DNS name, so it is incomplete.
    EXPECT_FALSE(incomplete.Complete());
    // Saving still succeeds for an incomplete record; it is left out only when the entries are
    // read back.
    ASSERT_TRUE(SavePortEntry(incomplete, "NoDns", false));
    ASSERT_TRUE(SavePortEntry(*ReadServerRecord("00C0DE000006"), "Used", false));
    std::vector<std::string> loaded;
    for (const auto& [name, record] : ReadPortEntries()) {
        loaded.push_back(name);
    }
    EXPECT_EQ(loaded, std::vector<std::string>{"Used"});
    // Category 4 and 8: a port but no category 2, so not offered for new ports.
    for (const ServerRecord& offered : LoadServerList()) {
        EXPECT_NE(*offered.mac, "00C0DE000006");
        EXPECT_NE(*offered.mac, "00C0DE000005");
    }
}

TEST_F(MonitorPortTest, PortsThatAnotherProcessAddsOrDeletesAreSeen) {
    StoreServer("00C0DE000007", 2);
    AddPort("Lobby", "00C0DE000007");
    AddPort("Open", "00C0DE000007");
    plat::PortHandle handle = nullptr;
    ASSERT_TRUE(OpenPort("Open", &handle));
    // Another process hosting the monitor (the console, vorlane-port) changes the port map.
    ASSERT_TRUE(SavePortEntry(*ReadServerRecord("00C0DE000007"), "Annex", false));
    ASSERT_TRUE(DeletePortEntry("Lobby"));
    ASSERT_TRUE(DeletePortEntry("Open"));
    // Two ports (2 + 4 + 4 = 10), then Annex added (14), then Lobby and Open deleted (14 - 8 = 6).
    EXPECT_EQ(Category("00C0DE000007"), 6u);

    // A port held open stays in the list until it is closed.
    EXPECT_EQ(Enumerated(), (std::vector<std::string>{"Annex", "Open"}));
    // Deleting the port that is gone again is no success, and the count stays.
    EXPECT_FALSE(DeletePort(nullptr, 0, "Lobby"));
    EXPECT_EQ(plat::GetLastError(), plat::kErrorUnknownPort);
    EXPECT_EQ(Category("00C0DE000007"), 6u);
    // Annex still has a store entry, so this delete succeeds and takes its 4 off: 6 becomes 2.
    EXPECT_TRUE(DeletePort(nullptr, 0, "Annex"));
    EXPECT_EQ(Category("00C0DE000007"), 2u);
    EXPECT_TRUE(ClosePort(handle));
    // Closing the held port drops it from the list because its store entry is already gone.
    EXPECT_EQ(Enumerated(), std::vector<std::string>{});
}

TEST(MonitorAddresses, TextsThatAreNoAddressAreRefused) {
    LinkTiming timing;
    timing.timeOutMs = 100;
    // A short time-out and a single retry bound how long each case can take.
    timing.retries = 1;
    struct Case {
        const char* address;
        bool spx;
    };
    for (const Case& c :
         {Case{"00FACADE00C0DE00060", true}, Case{"00FACADE00C0DE0006010", true},
          Case{"00FACADE00C0DE00060Z", true}, Case{"", false}, Case{"no-such-host.invalid", false}}) {
        std::unique_ptr<JobStreamLink> link =
            c.spx ? std::unique_ptr<JobStreamLink>(std::make_unique<SpxLink>(timing))
                  : std::make_unique<TcpLink>(timing);
        EXPECT_EQ(link->Connect(c.address, 2000), kLinkBadAddress) << c.address;
    }
}

// The job connection over TCP finds a card that vanished within two minutes while it waits for the
// card's answer (keep-alive); the system's time-out, which would also end a live card's shut window,
// is not set.
TEST(MonitorTcpLink, JobSocketFindsAVanishedCardWithinTwoMinutes) {
    // The listener binds to loopback port 0, so the system picks a free port; getsockname reads
    // the chosen port back into `address`.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    TcpLink link(LinkTiming{});
    ASSERT_EQ(link.Connect("127.0.0.1", ntohs(address.sin_port)), kLinkConnected);
    sockaddr_in peer{};
    length = sizeof peer;
    // `peer` is the link's own end; its port lets ReadHostTcpOptions find the link's socket and
    // read its options.
    const int accepted = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    ASSERT_GE(accepted, 0);
    const std::optional<testsupport::HostTcpOptions> options =
        testsupport::ReadHostTcpOptions(ntohs(peer.sin_port));
    ASSERT_TRUE(options);
    EXPECT_NE(options->keepAlive, 0);
    EXPECT_GT(options->keepIdleSeconds, 0);
    // Idle time plus all probes must fit two minutes; for example, 60 s idle and 6 probes 10 s
    // apart give exactly 120.
    EXPECT_LE(options->keepIdleSeconds + options->keepCount * options->keepIntervalSeconds, 120);
    // The system's own time-out stays off: it counts a shut window, answered or not. Data left
    // unacknowledged is the link's to judge (see TcpLink).
    EXPECT_EQ(options->userTimeoutMs, 0);
    link.Close();
    close(accepted);
    close(listener);
}

TEST(MonitorBanner, NamesTheJobInAtMost128Characters) {
    plat::JobInfo1 job;
    job.machineName = "pc";
    job.userName = "ann";
    // 200 characters make the whole text longer than 128, so the cut is exercised.
    job.document = std::string(200, 'd');
    EXPECT_EQ(BannerText(&job).size(), 128u);
    EXPECT_EQ(BannerText(&job).substr(0, 26), "Windows 95 :: pc :: ann ::");
    EXPECT_EQ(BannerText(nullptr), "Windows");
    EXPECT_EQ(BannerHeader(128), (std::vector<uint8_t>{0x30, 0x00, 0x80}));
}

// A title of letters beyond ASCII is cut before the character that does not fit, never inside it.
TEST(MonitorBanner, IsCutAtACharacterBoundary) {
    // Letters of 2, 3 and 4 UTF-8 bytes; 60 of each, after the 27-byte prefix, always exceed 128
    // bytes.
    for (const std::string letter : {"\u00e9", "\u20ac", "\U0001F5A8"}) {
        plat::JobInfo1 job;
        job.machineName = "pc";
        job.userName = "ann";
        for (int i = 0; i < 60; ++i) {
            job.document += letter;
        }
        const std::string whole = "Windows 95 :: pc :: ann :: " + job.document;
        const std::string banner = BannerText(&job);
        EXPECT_LE(banner.size(), 128u) << letter;
        // At most one partial character is dropped: with the 3-byte letter, 27 + 33 * 3 = 126
        // fits, while one more letter would make 129, so the banner is 126 bytes, above 125.
        EXPECT_GT(banner.size(), 128u - letter.size()) << letter;
        EXPECT_EQ(whole.compare(0, banner.size(), banner), 0) << letter;
        // The byte after the cut is no UTF-8 continuation byte (10xxxxxx), so the cut falls
        // between characters.
        EXPECT_NE(static_cast<unsigned char>(whole[banner.size()]) & 0xC0, 0x80) << letter;
    }
}

// The log file is overwritten from its start, not truncated; "TuvErr.Log" when no name is stored.
TEST(MonitorLogFile, OverwritesFromTheStartAndTakesTheDefaultName) {
    char folder[] = "/tmp/monitor-log.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The log file name is relative, so the process's working directory, changed here for the rest
    // of the run, decides where it lands.
    ASSERT_EQ(chdir(folder), 0);
    {
        std::ofstream old("TuvErr.Log");
        // 300 bytes of '#' make it possible to tell overwriting from truncating.
        old << std::string(300, '#');
    }
    std::optional<plat::StoreKeyHandle> key =
        plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kPrintMonitorKey);
    // With ErrorLog set to 1 the log is written.
    key->WriteNumber("ErrorLog", 1);
    StartLog();
    LogWrite("StartDocPort():connect succeeded\n");
    ReportError(66);
    EndLog();
    std::stringstream text;
    text << std::ifstream("TuvErr.Log").rdbuf();
    const std::string log = text.str();
    // 33 is the length of the first logged line, its line end included.
    EXPECT_EQ(log.substr(0, 33), "StartDocPort():connect succeeded\n");
    EXPECT_NE(log.find("Port not supported by Vorlane Network Printer Monitor."), std::string::npos);
    // Both writes fit within the old 300 bytes, so the size stays and the old tail survives.
    EXPECT_EQ(log.size(), 300u);
    EXPECT_EQ(log.back(), '#');

    // Any other value than 1: no log file at all.
    key->WriteNumber("ErrorLog", 2);
    // The file is removed first, so the access check shows that no new one was made.
    ASSERT_EQ(unlink("TuvErr.Log"), 0);
    StartLog();
    LogWrite("nothing\n");
    EndLog();
    EXPECT_NE(access("TuvErr.Log", F_OK), 0);
}

}  // namespace
}  // namespace portmon::test

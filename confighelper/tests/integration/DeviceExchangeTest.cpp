/*
 * Integration tests that drive the helper library's exports against simulated print server cards
 * through the HelperTest fixture, which keeps the timeouts short, starts the library and deletes
 * its adapter entries afterwards. Each test adds cards to the simulator, starts it with
 * StartCards, then calls one export: broadcast address setting, zone reading, TFTP parameter
 * setting, status or detail reading. It checks both the return code and what the library stored or
 * what a card received. Fault switches make a card drop, delay or refuse requests so that failure
 * paths can be reached. A derived fixture cancels a call from a second thread through a cancel
 * token.
 */
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "confighelper/tests/integration/HelperFixture.h"
#include "netware/cardtable/CardServiceTable.h"
#include "platform/services/CallCancel.h"
#include "platform/services/ModuleLoader.h"
#include "tests/Eventually.h"

namespace helpertest {
namespace {

class DeviceExchangeTest : public HelperTest {
  protected:
    // One card, stored by validation so that it can be named by its adapter name.
    void StartOneCard(sim::CardDescription card) {
        cards->AddCard(card);
        StartCards();
        // An ASSERT inside a helper returns only from this helper, so the calling test goes on
        // after a failed validation.
        ASSERT_EQ(HelperValidateAdapter(Dotted(card.ip).c_str(), 2), 0);
    }
    // Reads one OID from the card indexed by `card` through the SNMP transact export. The value
    // buffer starts zero-filled, so the returned string has an end even if the export writes
    // nothing.
    std::string Get(const std::string& oid) {
        char oids[128];
        std::snprintf(oids, sizeof oids, "%s", oid.c_str());
        char values[512] = {};
        // On entry the size is the buffer's whole capacity.
        std::int32_t size = sizeof values;
        EXPECT_EQ(HelperSNMPTransact(AdapterName(card).c_str(), 0, oids, sizeof oids, values, &size, 1), 0);
        return values;
    }
    // The card without an address yet (answering broadcasts only), and card 21 at its own address.
    void StartFreshCard(bool withNeighbour) {
        // The card has the same MAC, and so the same adapter name, as card `card`, which is why
        // the broadcast tests pass AdapterName(card).
        sim::CardDescription fresh = NumberedCard(card, 2);
        fresh.ip = {0, 0, 0, 0};
        cards->AddCard(fresh);
        if (withNeighbour) {
            cards->AddCard(NumberedCard(21, 2));
        }
        StartCards();
    }
    std::size_t card = 20;
};

TEST_F(DeviceExchangeTest, BroadcastSetGivesANewCardItsFirstAddress) {
    StartFreshCard(true);
    ASSERT_EQ(HelperBcastSet("127.1.9.9", AdapterName(card).c_str()), 0);
    // Validating at the new address proves the fresh card now answers there and stores its entry
    // for the next check.
    ASSERT_EQ(HelperValidateAdapter("127.1.9.9", 2), 0);
    EXPECT_EQ(StoredText(AdapterName(card), "IP Address"), "127.1.9.9");
    ASSERT_EQ(HelperValidateAdapter(Dotted(CardIp(21)).c_str(), 2), 0) << "the other card keeps its address";
}

// An address another device answers at is never given: nothing is sent to the new card, and the
// device there keeps it.
TEST_F(DeviceExchangeTest, BroadcastSetRefusesAnAddressInUse) {
    StartFreshCard(true);
    const std::string taken = Dotted(CardIp(21));
    EXPECT_EQ(HelperBcastSet(taken.c_str(), AdapterName(card).c_str()), kHelperAddressInUse);
    // Validating at the taken address stores card 21's entry, which the next line reads.
    ASSERT_EQ(HelperValidateAdapter(taken.c_str(), 2), 0);
    EXPECT_EQ(StoredText(AdapterName(21), "IP Address"), taken) << "the other card still answers there";
}

// A broadcast answered by a card that then does not answer at the address is no address given; once
// it answers there itself, the address counts as its own and nothing more is sent.
TEST_F(DeviceExchangeTest, BroadcastSetCountsOnlyOnceTheCardAnswersAtTheAddress) {
    StartFreshCard(false);
    sim::FaultSwitches losing;
    losing.dropPercent = 99;  // the broadcast is answered, the next 98 requests are lost
    // Index 0 is the fresh card, because it was added first.
    cards->SetFaults(0, sim::Protocol::Ip, losing);
    // The broadcast was answered but the follow-up at the new address was lost, so the result is
    // kHelperNotAtNewAddress rather than kHelperNoAnswer.
    EXPECT_EQ(HelperBcastSet("127.1.9.9", AdapterName(card).c_str()), kHelperNotAtNewAddress);
    // A default FaultSwitches turns the losses off again.
    cards->SetFaults(0, sim::Protocol::Ip, sim::FaultSwitches{});
    EXPECT_EQ(HelperBcastSet("127.1.9.9", AdapterName(card).c_str()), 0);
    ASSERT_EQ(HelperValidateAdapter("127.1.9.9", 2), 0);
    EXPECT_EQ(StoredText(AdapterName(card), "IP Address"), "127.1.9.9");
}

TEST_F(DeviceExchangeTest, BroadcastSetWithoutAnAnswerOrWithBadArgumentsFails) {
    cards->AddCard(NumberedCard(card, 2));
    StartCards();
    const std::uint32_t start = plat::TickCount();
    // 00005E10FFFF is CardMac(65535), which no card here has.
    EXPECT_EQ(HelperBcastSet("127.1.9.9", "00005E10FFFF"), kHelperNoAnswer) << "no card has that address";
    // The address is asked first (one wait), then the broadcast waits once for all its answers.
    EXPECT_LT(plat::TickCount() - start, 2500u) << "one deadline for the whole broadcast wait";
    // A dotted address with only three parts is refused with 1.
    EXPECT_EQ(HelperBcastSet("127.1.9", AdapterName(card).c_str()), 1);
    // Eight hex digits, short of the twelve an adapter name has, are also refused with 1.
    EXPECT_EQ(HelperBcastSet("127.1.9.9", "00005E10"), 1);
}

// SetUp writes udpTimeOutInterval into the store, so setting it in this constructor takes effect
// before the library starts.
class CancelledAddressSetTest : public DeviceExchangeTest {
  protected:
    CancelledAddressSetTest() { udpTimeOutInterval = 10; }  // long enough that the Cancel comes first

    // Copies a card's request counters out through the simulator's Inspect callback.
    sim::AgentCounters Counters(std::size_t index) {
        sim::AgentCounters counters;
        cards->Inspect(index, [&](sim::Card& visited) { counters = visited.Counters(); });
        return counters;
    }
};

// An address set cancelled before it sends, or while it waits to hear who answers at the address,
// sends nothing more: no broadcast set reaches the new card, which stays without an address.
TEST_F(CancelledAddressSetTest, GivesNoAddressAndSendsNothingMore) {
    sim::CardDescription fresh = NumberedCard(card, 2);
    fresh.ip = {0, 0, 0, 0};
    cards->AddCard(fresh);
    // At the address asked about, a card that answers too late to count: it shows when the ask came.
    sim::CardDescription late = NumberedCard(21, 2);
    // The late card is index 1 and sits at the very address that the set asks about.
    late.ip = {127, 1, 9, 9};
    cards->AddCard(late);
    StartCards();
    sim::FaultSwitches slow;
    // Its IP answers are held back 600000 ms, far past the ten-second wait, so none of them
    // counts, yet its inGetRequests counter shows each ask that arrived.
    slow.delayMs = 600000;
    cards->SetFaults(1, sim::Protocol::Ip, slow);
    struct Case {
        const char* name;
        bool cancelledFirst;
        // The number of Get requests card 1 is expected to receive during this case.
        std::uint32_t asks;
    } cases[] = {{"cancelled before it asks", true, 0},
                 {"cancelled while it waits for the ask's answer", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on the same simulator, so the counters accumulate and only the difference
        // from this reading is checked.
        const std::uint32_t asksBefore = Counters(1).inGetRequests;
        auto token = std::make_shared<plat::CallCancel>();
        if (c.cancelledFirst) {
            token->Cancel();
        }
        HelperResult result = -1;
        // The call runs on its own thread so that this thread can cancel it while it waits; the
        // scope ties the token to the call made on that thread.
        std::thread call([&] {
            const plat::CallCancelScope scope(token);
            result = HelperBcastSet("127.1.9.9", AdapterName(card).c_str());
        });
        if (!c.cancelledFirst) {
            // Cancelling only after card 1 saw the ask puts the cancel inside the wait for the
            // answer.
            EXPECT_TRUE(testsupport::Eventually([&] { return Counters(1).inGetRequests > asksBefore; }));
            token->Cancel();
        }
        call.join();
        EXPECT_EQ(result, kHelperNoAnswer);
        EXPECT_EQ(Counters(1).inGetRequests - asksBefore, c.asks);
        // The count is cumulative over both cases, so zero means no set request reached the fresh
        // card in either case.
        EXPECT_EQ(Counters(0).inSetRequests, 0u);
        cards->Inspect(0, [](sim::Card& visited) { EXPECT_EQ(visited.Address(), (sim::Ipv4{0, 0, 0, 0})); });
    }
}

TEST_F(DeviceExchangeTest, ZoneWalkReturnsTheCardsZones) {
    sim::CardDescription zoned = NumberedCard(card, 2);
    for (int i = 0; i < 30; ++i) {
        zoned.zones.push_back("Zone " + std::to_string(i));
    }
    StartOneCard(zoned);
    std::string expected;
    for (const std::string& zone : zoned.zones) {
        // Each zone becomes "length,name,". For example, "Zone 0" gives "6,Zone 0," (9 characters)
        // and "Zone 10" gives "7,Zone 10," (10), so 30 zones total 10×9 + 20×10 = 290.
        expected += std::to_string(zone.size()) + "," + zone + ",";
    }
    // The returned text has no final comma, leaving 289 characters.
    expected.pop_back();

    char buffer[1024];
    std::uint32_t size = sizeof buffer;
    ASSERT_EQ(HelperGetAppleTalkZones(AdapterName(card).c_str(), buffer, &size), 0);
    EXPECT_EQ(std::string(buffer), expected);
    // On success, size reports the text's length without its terminator.
    EXPECT_EQ(size, expected.size());

    char small[40];
    std::memset(small, '#', sizeof small);
    // Only 32 bytes are announced, so the last 8 '#' bytes act as a guard against writes past the
    // given size.
    size = sizeof small - 8;
    EXPECT_EQ(HelperGetAppleTalkZones(AdapterName(card).c_str(), small, &size), kHelperBufferTooSmall);
    EXPECT_EQ(size, expected.size() + 1) << "the needed length counts the final comma";
    EXPECT_EQ(std::string(small + sizeof small - 8, 8), std::string(8, '#')) << "nothing past the given size";
}

TEST_F(DeviceExchangeTest, TftpParametersNeedAnErrorFreeAnswer) {
    StartOneCard(NumberedCard(card, 2));
    const std::string address = Dotted(CardIp(card));
    const std::string oid = "1.3.6.1.4.1.32473.11.5.1.12.2.8.0";
    char oids[64];
    char values[32];
    // The OID is copied again before each send, so each call starts from the full list.
    auto send = [&](const char* value) {
        std::snprintf(oids, sizeof oids, "%s", oid.c_str());
        std::snprintf(values, sizeof values, "%s", value);
        // The size counts the terminator.
        std::uint32_t size = static_cast<std::uint32_t>(std::strlen(values) + 1);
        return HelperSetTFTPParameters(address.c_str(), 2, oids, sizeof oids, values, &size, 1);
    };
    EXPECT_EQ(send("2,8,fw/a.bin"), 0);
    EXPECT_EQ(std::string(oids), oid) << "the caller's list is not cut apart";
    // Reading back returns the same "2,8,fw/a.bin" text that was sent.
    EXPECT_EQ(Get(oid), "2,8,fw/a.bin");
    EXPECT_EQ(send("1,7"), 1) << "the card refuses an integer there";
}

TEST_F(DeviceExchangeTest, CardServiceFunctionsAndTheDlcIdAreExportedHere) {
    // Loads the library by name only to check that each listed symbol is exported, then frees it
    // before the card tests.
    plat::ModuleHandle halbrin = plat::LoadModule("Halbrin.dll");
    ASSERT_NE(halbrin, nullptr);
    for (const char* name :
         {"NwSNMPInit", "NwSNMPGetJobCheckDelay", "NwSNMPSetJobCheckDelay", "NwSNMPGetCfgCheckDelay",
          "NwSNMPSetCfgCheckDelay", "bgApplId", "HelperDetectPrintServers", "HexToAscii"}) {
        EXPECT_NE(plat::ModuleSymbol(halbrin, name), nullptr) << name;
    }
    plat::FreeModule(halbrin);

    StartOneCard(NumberedCard(card, 2));
    std::int32_t delay = 0;
    ASSERT_EQ(NwSNMPGetJobCheckDelay(AdapterName(card).c_str(), &delay), 0);
    EXPECT_EQ(delay, 5);
}

TEST_F(DeviceExchangeTest, BroadcastSetThatEveryCardRefusesEndsWithoutAnswer) {
    cards->AddCard(NumberedCard(card, 2));
    StartCards();
    sim::FaultSwitches refusing;
    // Every IP answer from card 0 carries error status 5, so no answer is accepted and the
    // broadcast ends with kHelperNoAnswer.
    refusing.errorStatus = 5;
    cards->SetFaults(0, sim::Protocol::Ip, refusing);
    EXPECT_EQ(HelperBcastSet("127.1.9.9", AdapterName(card).c_str()), kHelperNoAnswer);
}

TEST_F(DeviceExchangeTest, StatusCodeAndTextOfAStoredCard) {
    StartOneCard(NumberedCard(card, 2));
    cards->SetStatus(0, 1025);
    std::int32_t code = 0;
    // The prefilled text shows that the export really wrote an empty string, not that it left the
    // buffer alone.
    char text[8] = "xxxxxxx";
    std::uint32_t length = sizeof text;
    ASSERT_EQ(HelperGetPrinterStatusCode(AdapterName(card).c_str(), &code, text, &length), 0);
    EXPECT_EQ(code, 1025);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0u);
}

TEST_F(DeviceExchangeTest, DetailsOfAStoredCardAreReadAgain) {
    StartOneCard(NumberedCard(card, 2));
    const std::string adapter = AdapterName(card);
    const std::string path = std::string(plat::kAdapterOnlyKey) + "\\" + adapter;
    // Overwriting the stored name with "stale" shows that the next call asks the card again
    // instead of keeping the entry.
    const char stale[] = "stale";
    ASSERT_EQ(WriteRegistryValue(plat::kStoreLocalMachine, path.c_str(), "Print Server Name", stale,
                                 sizeof stale, plat::kStoreValueText),
              0);
    ASSERT_EQ(HelperGetIPSDetails(adapter.c_str()), 0);
    // "PS-20" is the name NumberedCard gives card 20.
    EXPECT_EQ(StoredText(adapter, "Print Server Name"), "PS-20");
    EXPECT_EQ(HelperGetIPSDetails("00005E10EEEE"), 1) << "no such entry, nobody to ask";
}

TEST_F(DeviceExchangeTest, HexTextIsSentAsOneOctetString) {
    StartOneCard(NumberedCard(card, 2));
    const std::string oid = "1.3.6.1.4.1.32473.11.5.1.12.2.8.0";
    char oids[64];
    std::snprintf(oids, sizeof oids, "%s", oid.c_str());
    // Eight hex digits give the four declared bytes, read back as "ab/c".
    ASSERT_EQ(AsciiToHex("61622F63", 4, AdapterName(card).c_str(), 2, oids, sizeof oids), 0);
    EXPECT_EQ(Get(oid), "2,4,ab/c");
    // "6162" holds only two of the four declared bytes.
    EXPECT_NE(AsciiToHex("6162", 4, AdapterName(card).c_str(), 2, oids, sizeof oids), 0) << "too few digits";
}

TEST(SmallExports, WriteOnlyWithinTheirSizes) {
    char text[6] = "#####";
    const std::uint8_t bytes[] = {0x0A, 0xFF};
    // Two bytes give four digits plus a terminator, which fits the six-character buffer.
    HexToAscii(text, bytes, 2);
    EXPECT_STREQ(text, "0AFF");

    char address[16];
    std::memset(address, '#', sizeof address);
    std::uint32_t size = 15;
    EXPECT_EQ(HelperGetHostIPAddress(address, &size), 1);
    EXPECT_EQ(address[0], '#');
    size = sizeof address;
    ASSERT_EQ(HelperGetHostIPAddress(address, &size), 0);
    EXPECT_STREQ(address, "127.0.0.1") << "the test network has its loopback only";
    // The reported size is the length without the terminator.
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(HelperAppleTalkToAscii(0, 0), 0);
}

}  // namespace
}  // namespace helpertest

/*
 * Tests the DLC command interface, reached through AcsLan, on a simulated LAN segment. Each test
 * opens DlcClient instances as stations (the PC and the card), opens SAPs and link stations on
 * them, and checks both the status a command returns at once and what later READs report. A
 * command either completes in place or stays pending until a READ, an event or a cancel ends it,
 * so tests often issue a command, act on the other station and only then wait. The last tests run
 * the card as a separate peer process, which echoes frames and can be killed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dlc/tests/DlcTestClient.h"
#include "platform/lan/tests/LanTestSupport.h"
#include "platform/services/ModuleLoader.h"

namespace plat {
namespace {

using test::DlcClient;

const HardwareAddress kPc{{0x02, 0x00, 0x00, 0x00, 0x00, 0x0A}};
const HardwareAddress kCard{{0x00, 0x00, 0xF0, 0x12, 0x34, 0x56}};
// All four SAPs are even, since an odd value is refused as a group SAP (see
// OpenSapIsRefusedASecondTimeForTheStation).
constexpr std::uint8_t kTrapSap = 12;
constexpr std::uint8_t kDiscoverySap = 14;
constexpr std::uint8_t kDeviceSap = 10;
constexpr std::uint8_t kJobSap = 8;

// Gives each index a frame of its own length and content, so a frame delivered out of order or
// twice fails the compare. With size 0 the length is 1 + i % 200 and every byte is i truncated to
// 8 bits: i = 5 gives six bytes of 5, and i = 205 gives six bytes of 205. A nonzero size fixes the
// length, so Numbered(1, 600) is 600 bytes of 1.
std::vector<std::uint8_t> Numbered(std::size_t i, std::size_t size = 0) {
    return std::vector<std::uint8_t>(size != 0 ? size : 1 + i % 200, static_cast<std::uint8_t>(i));
}

TEST(DlcWithoutLan, EveryCommandAnswersNotInstalled) {
    // With the LAN variable removed, the client's own open fails, and any later command is refused
    // both as AcsLan's return value and in the block's status field.
    unsetenv("VORLANE_LAN");
    DlcClient client;
    EXPECT_EQ(client.openStatus, kDlcStatusNotInstalled);
    DlcCommandBlock status = client.Block(kDlcDirStatus, nullptr);
    EXPECT_EQ(AcsLan(&status), kDlcStatusNotInstalled);
    EXPECT_EQ(status.status, kDlcStatusNotInstalled);
}

TEST(DlcBinding, AcsLanIsFoundByTheInterfaceName) {
    ModuleHandle module = LoadModule("DLCAPI.DLL");
    ASSERT_NE(module, nullptr);
    // The symbol found by name in the interface module must be the same function this test calls
    // directly.
    EXPECT_EQ(ModuleSymbol(module, "AcsLan"), reinterpret_cast<void*>(&AcsLan));
    FreeModule(module);
}

class DlcTest : public ::testing::Test {
  protected:
    // Members of a derived fixture (pc_ and card_ in DlcLinkTest) and the clients local to a test
    // body are constructed after this member and destroyed before it.
    test::TempLan lan_;
};

TEST_F(DlcTest, EachAdapterOpenHasItsOwnIdAndReportsItsAddressInAdapterForm) {
    // The variable is set only around the two opens, so both clients open as this station and
    // later clients do not.
    setenv("VORLANE_STATION", "0000F0123456", 1);
    DlcClient first;
    DlcClient second;
    unsetenv("VORLANE_STATION");
    ASSERT_EQ(first.openStatus, kDlcStatusSuccess);
    EXPECT_NE(first.applicationId, second.applicationId);
    DlcDirStatusParms table{};
    DlcCommandBlock block = first.Block(kDlcDirStatus, &table);
    ASSERT_EQ(first.Wait(block), kDlcStatusSuccess);
    // The station given as 0000F0123456 is expected back not as given but in adapter form, and all
    // six bytes are compared.
    const std::uint8_t expected[6] = {0x00, 0x00, 0x0F, 0x48, 0x2C, 0x6A};
    EXPECT_EQ(std::memcmp(table.nodeAddress, expected, 6), 0);
    EXPECT_EQ(table.adapterType, 0x0100);
    first.applicationId = 0;  // an id no open has
    DlcCommandBlock stray = first.Block(kDlcDirStatus, &table);
    EXPECT_EQ(AcsLan(&stray), kDlcStatusAdapterClosed);
    // Puts back the id that the earlier block carried, so first again names its own open.
    first.applicationId = block.applicationId;
}

TEST_F(DlcTest, UiFramesArriveInOrderWithTheirSenderAndSap) {
    DlcClient pc(kPc);
    DlcClient card(kCard);
    std::uint16_t discovery = pc.OpenSap(kDiscoverySap);
    std::uint16_t device = card.OpenSap(kDeviceSap);
    ASSERT_NE(discovery, 0);
    ASSERT_NE(device, 0);
    for (std::size_t i = 0; i < 20; ++i) {
        // The first frame is broadcast and the other 19 go to the card's address. The card must
        // still get all 20 in send order on its device SAP.
        ASSERT_EQ(pc.TransmitUi(discovery, i == 0 ? kBroadcastAddress : kCard, kDeviceSap, Numbered(i)), 0);
    }
    for (std::size_t i = 0; i < 20; ++i) {
        auto frame = card.NextFrame(device);
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->data, Numbered(i));
        EXPECT_EQ(frame->sender, kPc);
        EXPECT_EQ(frame->senderSap, kDiscoverySap);
    }
    // The sender's transmits complete, reported together to a READ.
    auto table = pc.Read(discovery);
    ASSERT_TRUE(table);
    pc.Note(*table);
    EXPECT_EQ(pc.completedTransmits, 20u);
}

TEST_F(DlcTest, OpenSapIsRefusedASecondTimeForTheStation) {
    DlcClient first(kPc);
    DlcClient second(kPc);
    ASSERT_NE(first.OpenSap(kTrapSap), 0);
    std::uint8_t status = 0;
    // OpenSap returns 0 on refusal and writes the reason through its third argument.
    EXPECT_EQ(first.OpenSap(kTrapSap, 1, &status), 0);
    EXPECT_EQ(status, kDlcStatusSapInUse);
    EXPECT_EQ(second.OpenSap(kTrapSap, 1, &status), 0);
    EXPECT_EQ(status, kDlcStatusSapInUse) << "the same station in another open";
    EXPECT_EQ(first.OpenSap(7, 1, &status), 0);
    EXPECT_EQ(status, kDlcStatusInvalidParameter) << "odd values are group SAPs";
}

TEST_F(DlcTest, PoolThatRunsOutLosesFramesUntilBuffersAreFreed) {
    DlcClient pc(kPc);
    // Four buffers: the 600-byte frame takes three and leaves the one that bufferCount reports.
    DlcClient card(kCard, 4 * kDlcBufferSize);  // room for one frame of 600 bytes (three buffers)
    std::uint16_t sender = pc.OpenSap(kDiscoverySap);
    std::uint16_t device = card.OpenSap(kDeviceSap);
    pc.TransmitUi(sender, kCard, kDeviceSap, Numbered(1, 600));
    auto first = card.Read(device);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->event, kDlcEventReceiveData);
    EXPECT_EQ(first->bufferCount, 1) << "three of four buffers hold the frame";
    EXPECT_EQ(first->receivedFrame->frameLength, 600);
    // The first two buffers of the chain are full, so the third holds only what remains of the 600
    // bytes.
    EXPECT_EQ(first->receivedFrame->next->next->dataLength, 600 - 2 * sizeof(DlcBuffer::data));
    pc.TransmitUi(sender, kCard, kDeviceSap, Numbered(2, 600));  // no room: lost
    // With one buffer free, the second 600-byte frame cannot be stored. It is lost, not queued, so
    // a READ with a 300 ms limit gets nothing.
    EXPECT_FALSE(card.Read(device, kDlcReadSap, 300));
    EXPECT_EQ(card.FreeFrame(first->receivedFrame), kDlcStatusSuccess);
    EXPECT_EQ(card.buffersLeft, 4);
    EXPECT_EQ(card.FreeFrame(first->receivedFrame), kDlcStatusInvalidBuffer) << "freed twice";
    // After the free, all four buffers are available again, so this frame is delivered whole. The
    // lost frame 2 does not reappear ahead of it.
    pc.TransmitUi(sender, kCard, kDeviceSap, Numbered(3, 600));
    auto third = card.NextFrame(device);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data, Numbered(3, 600));
}

TEST_F(DlcTest, ReadThatIsCancelledOrWhoseSapClosesEnds) {
    DlcClient pc(kPc);
    std::uint16_t sap = pc.OpenSap(kTrapSap);
    DlcReadParms table{};
    table.stationId = sap;
    table.optionIndicator = kDlcReadSap;
    table.eventSet = kDlcEventAll;
    CompletionEvent readEvent;
    // The same block is issued twice: first to be cancelled, then to be ended by closing its SAP.
    DlcCommandBlock read = pc.Block(kDlcRead, &table);
    read.event = &readEvent;
    ASSERT_EQ(AcsLan(&read), 0u);
    DlcCommandBlock cancelNow = pc.Block(kDlcReadCancel, nullptr);
    cancelNow.parameter.readBlock = &read;
    EXPECT_EQ(pc.Wait(cancelNow), kDlcStatusSuccess);
    EXPECT_EQ(read.status, kDlcStatusCancelledByUser);
    // Only a READ that completes sets its event, so a caller waiting on the event does not wake
    // for a cancel.
    EXPECT_FALSE(readEvent.IsSet()) << "a cancelled READ is told apart from one that completed by its event";

    ASSERT_EQ(AcsLan(&read), 0u);
    EXPECT_EQ(read.status, kDlcStatusPending);
    // Closing the SAP ends the pending READ on it with an invalid station id and sets its event.
    // After that the READ has nothing left to cancel, and a second close finds no such SAP.
    EXPECT_EQ(pc.StationCommand(kDlcCloseSap, sap), kDlcStatusSuccess);
    ASSERT_TRUE(readEvent.Wait(1000));
    EXPECT_EQ(read.status, kDlcStatusInvalidStationId);
    DlcCommandBlock cancel = pc.Block(kDlcReadCancel, nullptr);
    cancel.parameter.readBlock = &read;
    EXPECT_EQ(pc.Wait(cancel), kDlcStatusNothingToCancel);
    EXPECT_EQ(pc.StationCommand(kDlcCloseSap, sap), kDlcStatusInvalidStationId);
}

// The PC connects a link station to the card's job SAP, as the port monitor does.
class DlcLinkTest : public DlcTest {
  protected:
    void SetUp() override {
        pcSap_ = pc_.OpenSap(4);
        cardSap_ = card_.OpenSap(kJobSap);
        ASSERT_TRUE(pcSap_ != 0 && cardSap_ != 0);
        ASSERT_EQ(pc_.OpenStation(pcSap_, kCard, kJobSap, &link_), kDlcStatusSuccess);

        // The connect needs the card to accept, so AcsLan only starts it (returns 0). The card
        // must read the connect request and answer before waiting on the event can succeed.
        DlcConnectStationParms connect{link_, 0, nullptr};
        DlcCommandBlock connecting = pc_.Block(kDlcConnectStation, &connect);
        CompletionEvent connected;
        connecting.event = &connected;
        ASSERT_EQ(AcsLan(&connecting), 0u);
        auto request = card_.Read(cardSap_);  // the card hears the request and accepts it
        ASSERT_TRUE(request);
        ASSERT_EQ(request->event, kDlcEventStatusChange);
        ASSERT_EQ(request->dlcStatusCode, kDlcConnectRequest);
        EXPECT_EQ(FromAdapterForm(request->remoteNodeAddress), kPc);
        // The card's link station exists only once the request arrives, and it is numbered by the
        // card's READ, not by the PC.
        cardLink_ = request->statusStationId;
        ASSERT_EQ(card_.ConnectStation(cardLink_), kDlcStatusSuccess);
        ASSERT_TRUE(connected.Wait(5000));
        ASSERT_EQ(connecting.status, kDlcStatusSuccess);
        // Lets the PC's link station take frames the card sends back, as in
        // IFramesArriveInOrderAndAreAcknowledged.
        pc_.PostReceive(link_);
    }

    DlcClient pc_{kPc};
    // Eight buffers, so SenderSeesRemoteBusyWhileTheCardHasNoBuffersAndItsEnd can run the card out
    // after eight held frames.
    DlcClient card_{kCard, 8 * kDlcBufferSize};
    std::uint16_t pcSap_ = 0;
    std::uint16_t cardSap_ = 0;
    std::uint16_t link_ = 0;
    std::uint16_t cardLink_ = 0;
};

TEST_F(DlcLinkTest, IFramesArriveInOrderAndAreAcknowledged) {
    constexpr std::size_t kFrames = 30;
    for (std::size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(pc_.TransmitI(link_, Numbered(i)), 0);
    }
    for (std::size_t i = 0; i < kFrames; ++i) {
        auto frame = card_.NextFrame(cardSap_);
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->data, Numbered(i));
        // Frames that come in on the link are read on the card's SAP but tagged with the card's
        // link station id.
        EXPECT_EQ(frame->stationId, cardLink_);
    }
    // Completions can come spread over several station READs, so Note keeps adding them up until
    // all 30 are counted.
    while (pc_.completedTransmits < kFrames) {
        auto table = pc_.Read(link_, kDlcReadStation);
        ASSERT_TRUE(table);
        pc_.Note(*table);
    }
    EXPECT_EQ(pc_.failedTransmits, 0u);
    // And back, to the PC's link station.
    ASSERT_EQ(card_.TransmitI(cardLink_, {0x20}), 0);
    auto ready = pc_.NextFrame(pcSap_);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->data, std::vector<std::uint8_t>{0x20});
}

TEST_F(DlcLinkTest, SenderSeesRemoteBusyWhileTheCardHasNoBuffersAndItsEnd) {
    // The card's eight buffers fill and it does not free them: it is busy.
    std::vector<DlcBuffer*> held;
    for (std::size_t i = 0; i < 10; ++i) {
        // Ten 200-byte frames are sent while the card will hold only eight, so the last two must
        // wait on the link.
        pc_.TransmitI(link_, Numbered(i, 200));
    }
    for (std::size_t i = 0; i < 8; ++i) {
        auto table = card_.Read(cardSap_);
        ASSERT_TRUE(table && table->event == kDlcEventReceiveData) << i;
        held.push_back(table->receivedFrame);
    }
    // Reads station events until remote busy shows up among the status codes Note collected. A
    // READ that gives nothing fails the test instead of looping forever.
    while (std::find(pc_.statusCodes.begin(), pc_.statusCodes.end(), kDlcRemoteBusy) ==
           pc_.statusCodes.end()) {
        auto table = pc_.Read(link_, kDlcReadStation);
        ASSERT_TRUE(table) << "no remote busy seen";
        pc_.Note(*table);
    }
    // Freeing the held frames gives the card buffers again; the PC must then see the busy state
    // cleared, and frames 8 and 9 must follow in order.
    for (DlcBuffer* frame : held) {
        card_.FreeFrame(frame);
    }
    while (std::find(pc_.statusCodes.begin(), pc_.statusCodes.end(), kDlcRemoteBusyCleared) ==
           pc_.statusCodes.end()) {
        auto table = pc_.Read(link_, kDlcReadStation);
        ASSERT_TRUE(table) << "the busy state never ended";
        pc_.Note(*table);
    }
    for (std::size_t i = 8; i < 10; ++i) {
        auto frame = card_.NextFrame(cardSap_);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->data, Numbered(i, 200));
    }
}

TEST_F(DlcLinkTest, StationClosedByTheCardIsSeenAsDisconnectAndClosesCleanly) {
    EXPECT_EQ(card_.StationCommand(kDlcCloseStation, cardLink_), kDlcStatusSuccess);
    auto table = pc_.Read(link_, kDlcReadStation);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->event, kDlcEventStatusChange);
    EXPECT_EQ(table->dlcStatusCode, kDlcDmOrDiscReceived);
    // After the disconnect, the PC's station still exists but refuses to send. Closing it and then
    // its SAP both succeed.
    EXPECT_EQ(pc_.TransmitI(link_, {1}), kDlcStatusInvalidState);
    EXPECT_EQ(pc_.StationCommand(kDlcCloseStation, link_), kDlcStatusSuccess);
    EXPECT_EQ(pc_.StationCommand(kDlcCloseSap, pcSap_), kDlcStatusSuccess);
}

// A reset reaches the card as FRMR, told apart from an orderly close (DM/DISC, above).
TEST_F(DlcLinkTest, ResetEndsTheSapsLinkStationsAndTheCardHearsIt) {
    ASSERT_EQ(pc_.TransmitI(link_, {1}), 0);
    EXPECT_EQ(pc_.StationCommand(kDlcReset, pcSap_), kDlcStatusSuccess);
    // A reset of the SAP removes its link stations outright, so a later transmit or close gets an
    // invalid station id rather than an invalid state.
    EXPECT_EQ(pc_.TransmitI(link_, {2}), kDlcStatusInvalidStationId) << "the link station is gone";
    EXPECT_EQ(pc_.StationCommand(kDlcCloseStation, link_), kDlcStatusInvalidStationId);
    bool disconnected = false;
    while (!disconnected) {
        auto table = card_.Read(cardLink_, kDlcReadStation);
        ASSERT_TRUE(table) << "the card never heard of the reset";
        // Other events can come before the FRMR, so the loop skips anything that is not that
        // status change.
        disconnected = table->event == kDlcEventStatusChange && table->dlcStatusCode == kDlcFrmrReceived;
    }
    std::uint16_t again = 0;
    EXPECT_EQ(pc_.OpenStation(pcSap_, kCard, kJobSap, &again), kDlcStatusSuccess)
        << "the SAP itself stays open";
    // A reset whose id has 0x7F as its station part, instead of the SAP's own id, is refused with
    // an invalid station id.
    EXPECT_EQ(pc_.StationCommand(kDlcReset, static_cast<std::uint16_t>(pcSap_ | 0x7F)),
              kDlcStatusInvalidStationId);
}

TEST_F(DlcTest, ConnectToAStationThatIsNotThereFailsInBoundedTime) {
    DlcClient pc(kPc);
    std::uint16_t sap = pc.OpenSap(4);
    std::uint16_t link = 0;
    ASSERT_EQ(pc.OpenStation(sap, kCard, kJobSap, &link), kDlcStatusSuccess);
    // With no card on the segment, the connect ends as failed instead of hanging. The station
    // opened for it stays, which uses up the SAP's one allowed station.
    EXPECT_EQ(pc.ConnectStation(link), kDlcStatusConnectFailed);
    EXPECT_EQ(pc.OpenStation(sap, kCard, kJobSap + 2), kDlcStatusNoStations)
        << "the SAP's one link station is taken";
}

TEST_F(DlcTest, SapWithEveryLinkStationInUseRefusesOneMore) {
    DlcClient pc(kPc);
    std::uint16_t sap = pc.OpenSap(4, 255);
    ASSERT_NE(sap, 0);
    // The SAP was opened for 255 link stations; each gets a different remote SAP, 0 to 254.
    for (unsigned remoteSap = 0; remoteSap < 255; ++remoteSap) {
        ASSERT_EQ(pc.OpenStation(sap, kCard, static_cast<std::uint8_t>(remoteSap)), kDlcStatusSuccess)
            << remoteSap;
    }
    std::uint16_t extra = 0;
    EXPECT_EQ(pc.OpenStation(sap, kCard, 255, &extra), kDlcStatusNoStations);
    // The SAP's first link station is numbered sap | 1, so closing that id frees exactly one slot
    // for the 256th open.
    EXPECT_EQ(pc.StationCommand(kDlcCloseStation, static_cast<std::uint16_t>(sap | 1)), kDlcStatusSuccess);
    EXPECT_EQ(pc.OpenStation(sap, kCard, 255, &extra), kDlcStatusSuccess);
    EXPECT_EQ(extra, sap | 1) << "the number given back is taken again";
}

TEST_F(DlcTest, UiFramesAndLinkWithACardInAnotherProcessThenItsLoss) {
    test::PeerProcess card({test::PeerProgram("lan_test_peer"), "llc", kCard.Hex(), "08"});
    ASSERT_TRUE(card.Ready());
    DlcClient pc(kPc);
    std::uint16_t sap = pc.OpenSap(4);
    ASSERT_EQ(pc.TransmitUi(sap, kCard, kJobSap, {'u', 'i'}), 0);
    auto echoed = pc.NextFrame(sap);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->data, (std::vector<std::uint8_t>{'u', 'i'}));
    EXPECT_EQ(echoed->sender, kCard);

    std::uint16_t link = 0;
    ASSERT_EQ(pc.OpenStation(sap, kCard, kJobSap, &link), kDlcStatusSuccess);
    ASSERT_EQ(pc.ConnectStation(link), kDlcStatusSuccess);
    for (std::size_t i = 0; i < 25; ++i) {
        ASSERT_EQ(pc.TransmitI(link, Numbered(i)), 0);
    }
    for (std::size_t i = 0; i < 25; ++i) {
        auto frame = pc.NextFrame(sap);
        ASSERT_TRUE(frame) << i;
        EXPECT_EQ(frame->data, Numbered(i));
    }
    // The card acknowledges a frame after echoing it: the last acknowledgement may still be on its way
    // (or not yet sent by a card kept from running), and the card ends only once it is in. Then only
    // the frame sent after its end can fail.
    const std::size_t sent = 1 + 25;  // the UI frame and the I frames
    while (pc.completedTransmits < sent) {
        auto table = pc.Read(sap);
        ASSERT_TRUE(table) << pc.completedTransmits << " of " << sent << " frames confirmed";
        pc.Note(*table);
    }
    EXPECT_EQ(pc.failedTransmits, 0u);
    card.Kill();
    // The transmit is accepted at once and fails only later, when the link to the killed card is
    // found lost. That makes it the one failed transmit.
    ASSERT_EQ(pc.TransmitI(link, {0}), 0);
    while (std::find(pc.statusCodes.begin(), pc.statusCodes.end(), kDlcLinkLost) == pc.statusCodes.end()) {
        auto table = pc.Read(link, kDlcReadStation);
        ASSERT_TRUE(table) << "the link was never reported lost";
        pc.Note(*table);
    }
    EXPECT_EQ(pc.failedTransmits, 1u);
}

// A link that rests between frames, as a job's link waits for the card's answer, learns that the
// card vanished (its process killed, no disconnect sent) from the probes it leaves unanswered: the
// station's READ reports the link lost without a frame sent.
TEST_F(DlcTest, AnIdleLinkReportsTheLossOfACardThatVanished) {
    // Per-process timing of 300 ms idle, then 3 probes 100 ms apart, so a vanished card is found
    // within 300 + 3 * 100 = 600 ms instead of the default 20000 + 6 * 5000 ms.
    SetLanTiming(LanTiming{50, 12, 200, 300, 100, 3});
    test::PeerProcess card({test::PeerProgram("lan_test_peer"), "llc", kCard.Hex(), "08"});
    ASSERT_TRUE(card.Ready());
    DlcClient pc(kPc);
    std::uint16_t sap = pc.OpenSap(4);
    std::uint16_t link = 0;
    ASSERT_EQ(pc.OpenStation(sap, kCard, kJobSap, &link), kDlcStatusSuccess);
    ASSERT_EQ(pc.ConnectStation(link), kDlcStatusSuccess);
    ASSERT_EQ(pc.TransmitI(link, {1}), 0);
    // Waiting for the echo shows the link is up; nothing is outstanding after it, so only the idle
    // probes can find the loss.
    ASSERT_TRUE(pc.NextFrame(sap));
    card.Kill();
    while (std::find(pc.statusCodes.begin(), pc.statusCodes.end(), kDlcLinkLost) == pc.statusCodes.end()) {
        auto table = pc.Read(link, kDlcReadStation);
        ASSERT_TRUE(table) << "the link was never reported lost";
        pc.Note(*table);
    }
}

}  // namespace
}  // namespace plat

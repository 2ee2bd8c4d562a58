#include "platform/lan/LinkStation.h"

#include <gtest/gtest.h>

#include "platform/lan/tests/LanTestSupport.h"
#include "platform/lan/tests/LinkSide.h"

namespace plat {
namespace {

using Event = ReliableLink::Event;
using test::LinkSide;

const HardwareAddress kPc{{0x02, 0x00, 0x00, 0x00, 0x00, 0x0A}};
const HardwareAddress kCard{{0x00, 0x00, 0xF0, 0x12, 0x34, 0x56}};
constexpr std::uint8_t kPcSap = 4;
constexpr std::uint8_t kCardSap = 8;

std::vector<std::uint8_t> Numbered(std::size_t i) {
    return std::vector<std::uint8_t>(1 + i % 300, static_cast<std::uint8_t>(i));
}

class LinkStationTest : public ::testing::Test {
  protected:
    // Connects, makes the card busy and sends it frame 1: true once the pc heard that the card is
    // busy (the frame is then unacknowledged).
    bool SentToBusyCard() {
        pc_.Connect(kCard, kCardSap);
        if (!pc_.Saw(Event::Connected)) {
            return false;
        }
        {
            std::lock_guard guard(LanLock());
            card_.busy = true;
        }
        pc_.Send(Numbered(1));
        return pc_.Saw(Event::RemoteBusy);
    }

    test::TempLan lan_;
    LinkSide pc_{kPc, kPcSap, false};
    LinkSide card_{kCard, kCardSap, true};
};

// Without probes, and with the idle link's probes sent at every pause: the watch's frames do not
// disturb a transfer.
class LinkTransferTest : public LinkStationTest, public ::testing::WithParamInterface<LanTiming> {};

INSTANTIATE_TEST_SUITE_P(Watch, LinkTransferTest,
                         ::testing::Values(LanTiming{20, 60, 200}, LanTiming{20, 60, 200, 2, 20, 1000}));

TEST_P(LinkTransferTest, IFramesArriveInOrderDespiteLoss) {
    SetLanTiming(GetParam());
    pc_.Connect(kCard, kCardSap);
    ASSERT_TRUE(pc_.Saw(Event::Connected));
    SetLanDropShare(0.25);
    constexpr std::size_t kFrames = 150;
    for (std::size_t i = 0; i < kFrames; ++i) {
        pc_.Send(Numbered(i));
    }
    ASSERT_TRUE(card_.WaitFor([&] { return card_.received.size() == kFrames; }));
    for (std::size_t i = 0; i < kFrames; ++i) {
        EXPECT_EQ(card_.received[i], Numbered(i)) << i;
    }
    EXPECT_TRUE(pc_.WaitFor([&] { return pc_.acknowledged == kFrames; }));
}

TEST_F(LinkStationTest, SenderSeesRemoteBusyAndItsEnd) {
    ASSERT_TRUE(SentToBusyCard());
    pc_.Send(Numbered(2));
    {
        std::lock_guard guard(LanLock());
        card_.busy = false;
        card_.link->SetLocalBusy(false);
    }
    ASSERT_TRUE(pc_.Saw(Event::RemoteReady));
    ASSERT_TRUE(card_.WaitFor([&] { return card_.received.size() == 2; }));
    EXPECT_EQ(card_.received[0], Numbered(1));
    EXPECT_EQ(card_.received[1], Numbered(2));
}

TEST_F(LinkStationTest, DisconnectReachesThePeer) {
    pc_.Connect(kCard, kCardSap);
    ASSERT_TRUE(pc_.Saw(Event::Connected));
    {
        std::lock_guard guard(LanLock());
        pc_.link->Disconnect();
    }
    EXPECT_TRUE(card_.Saw(Event::PeerDisconnected));
    EXPECT_TRUE(pc_.Saw(Event::Closed));
}

// A station that ends the link while frames of the sender are unacknowledged (it refused them,
// busy) never took them: the sender hears a reset, not the orderly end above.
TEST_F(LinkStationTest, DisconnectWithFramesNotTakenIsAReset) {
    ASSERT_TRUE(SentToBusyCard());
    {
        std::lock_guard guard(LanLock());
        card_.link->Disconnect();
    }
    ASSERT_TRUE(pc_.Saw(Event::PeerReset));
    EXPECT_EQ(std::count(pc_.events.begin(), pc_.events.end(), Event::PeerDisconnected), 0);
}

TEST_F(LinkStationTest, SapThatTakesNoLinksRefusesAndAbsentSapNeverAnswers) {
    LinkSide other{kCard, 6, false};
    pc_.Connect(kCard, 6);
    EXPECT_TRUE(pc_.Saw(Event::Refused));
    pc_.Connect(kCard, 0x20);
    EXPECT_TRUE(pc_.Saw(Event::ConnectFailed));
}

TEST_F(LinkStationTest, PeerThatVanishesIsLostToTheSender) {
    LinkSide vanishing{kCard, 0x22, true};
    pc_.Connect(kCard, 0x22);
    ASSERT_TRUE(pc_.Saw(Event::Connected));
    {
        std::lock_guard guard(LanLock());
        SetLanDropShare(1.0);  // gone without a word, as when its process is killed
        vanishing.link.reset();
        vanishing.port.reset();
        SetLanDropShare(0);
    }
    pc_.Send(Numbered(3));
    EXPECT_TRUE(pc_.Saw(Event::Lost));
}

// Probes find a peer torn down without a word while the link rests, with nothing sent: the card
// finds a vanished pc as the pc finds a vanished card.
TEST_F(LinkStationTest, IdlePeerThatVanishesIsLost) {
    SetLanTiming(LanTiming{50, 12, 200, 300, 100, 3});
    for (const bool cardVanishes : {true, false}) {
        SCOPED_TRACE(cardVanishes ? "card vanishes" : "pc vanishes");
        const std::uint8_t cardSap = cardVanishes ? 0x22 : 0x24;
        auto card = std::make_unique<LinkSide>(kCard, cardSap, true);
        auto pc = std::make_unique<LinkSide>(kPc, 0x23, false);
        pc->Connect(kCard, cardSap);
        ASSERT_TRUE(pc->Saw(Event::Connected));
        std::unique_ptr<LinkSide>& vanishing = cardVanishes ? card : pc;
        {
            std::lock_guard guard(LanLock());
            SetLanDropShare(1.0);  // gone without a word, as when its process is killed
            vanishing.reset();
            SetLanDropShare(0);
        }
        EXPECT_TRUE((cardVanishes ? pc : card)->Saw(Event::Lost));
    }
}

// A peer that vanished and started over on the same SAP (a new program) connects again: the card's
// old link ends as reset, and the new request opens a fresh link that carries frames. Before, the
// old link took the request for a repeat, confirmed it and stayed out of step with the new peer.
TEST_F(LinkStationTest, PeerThatStartsOverGetsAFreshLink) {
    card_.dropsEndedLinks = true;
    auto first = std::make_unique<LinkSide>(kPc, 0x30, false);
    first->Connect(kCard, kCardSap);
    ASSERT_TRUE(first->Saw(Event::Connected));
    first->Send(Numbered(1));
    ASSERT_TRUE(card_.WaitFor([&] { return card_.received.size() == 1; }));
    {
        std::lock_guard guard(LanLock());
        SetLanDropShare(1.0);
        first.reset();
        SetLanDropShare(0);
    }
    LinkSide second{kPc, 0x30, false};
    second.Connect(kCard, kCardSap);
    ASSERT_TRUE(second.Saw(Event::Connected));
    EXPECT_TRUE(card_.Saw(Event::PeerReset));
    second.Send(Numbered(2));
    ASSERT_TRUE(card_.WaitFor([&] { return card_.received.size() == 2; }));
    EXPECT_EQ(card_.received[1], Numbered(2));
    EXPECT_TRUE(second.WaitFor([&] { return second.acknowledged == 1; }));
}

TEST_F(LinkStationTest, UiFrameToBroadcastReachesThatSapOfEveryStation) {
    LinkSide second{HardwareAddress{{0x02, 0, 0, 0, 0, 0x0B}}, kCardSap, false};
    std::vector<std::uint8_t> data{1, 2, 3};
    ASSERT_EQ(SendUiFrame(kPc, kPcSap, kBroadcastAddress, kCardSap, data), 0);
    EXPECT_TRUE(card_.WaitFor([&] { return card_.uiFrames.size() == 1; }));
    EXPECT_TRUE(second.WaitFor([&] { return second.uiFrames.size() == 1; }));
    EXPECT_EQ(card_.uiFrames[0], data);
    EXPECT_TRUE(pc_.uiFrames.empty());
}

}  // namespace
}  // namespace plat

// Stations in other processes: each peer is a process of its own started from lan_test_peer.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "platform/lan/IpxEndpoint.h"
#include "platform/lan/LanHooks.h"
#include "platform/lan/LanSettings.h"
#include "platform/lan/SpxConnection.h"
#include "platform/lan/SpxListener.h"
#include "platform/lan/tests/LanTestSupport.h"
#include "platform/lan/tests/LinkSide.h"
#include "tests/Eventually.h"

namespace plat {
namespace {

const HardwareAddress kPc{{0x02, 0x00, 0x00, 0x00, 0x00, 0x0A}};
constexpr int kPeerMs = 60000;  // for what a peer sends: a bound for a loaded machine

HardwareAddress Peer(int i) {
    return HardwareAddress{{0x00, 0xA0, 0xB1, 0x00, 0x00, static_cast<std::uint8_t>(i)}};
}

std::unique_ptr<test::PeerProcess> StartPeer(const char* mode, const HardwareAddress& station,
                                             const char* number) {
    auto peer = std::make_unique<test::PeerProcess>(
        std::vector<std::string>{test::PeerProgram("lan_test_peer"), mode, station.Hex(), number});
    EXPECT_TRUE(peer->Ready()) << mode << " peer did not start";
    return peer;
}

class LanProcessTest : public ::testing::Test {
  protected:
    test::TempLan lan_;
};

// A quick watch of idle links, for this process's end only (a peer answers probes whatever its own
// timing): a vanished peer is found within kWatchBound, the machine's load aside.
constexpr LanTiming kQuickWatch{50, 12, 200, 300, 100, 3};
constexpr std::chrono::milliseconds kWatchBound{kQuickWatch.idleMs +
                                                kQuickWatch.probes * kQuickWatch.probeMs};
// Found by that watch: a link on the default timing does not even probe before kLinkIdleMs, which is
// also a bound no loaded machine comes near for the quick watch's few probes.
constexpr std::chrono::milliseconds kFoundByTheQuickWatch{kLinkIdleMs};
static_assert(kWatchBound * 10 < kFoundByTheQuickWatch);

// One idle link to a peer process, SPX or 802.2: whether it is up, and a round trip of a few bytes.
class IdleLink {
  public:
    virtual ~IdleLink() = default;
    virtual bool Up() = 0;
    virtual bool Echoes() = 0;
    // Nothing of this end waits for the peer's acknowledgement.
    virtual bool Idle() = 0;
    // Waits until the link is reported lost: false when it is not (or ends otherwise).
    virtual bool Lost() = 0;
};

class SpxIdleLink final : public IdleLink {
  public:
    explicit SpxIdleLink(const HardwareAddress& peer) {
        int error = 0;
        connection_ = SpxConnection::Connect(IpxAddress{LocalIpxNetwork(), kPc, 0x4003},
                                             IpxAddress{0, peer, 0x2000}, error);
        EXPECT_TRUE(connection_ && test::WaitReadable(connection_->StatusFd(), kPeerMs));
    }
    ~SpxIdleLink() override {
        if (connection_) {
            connection_->Abort();
        }
    }
    bool Up() override { return connection_ && connection_->GetStatus() == SpxConnection::Status::Connected; }
    bool Idle() override { return connection_->Unacknowledged() == 0; }
    bool Echoes() override {
        char buffer[8] = {};
        return Up() && send(connection_->Fd(), "ping", 4, MSG_NOSIGNAL) == 4 &&
               test::WaitReadable(connection_->Fd(), kPeerMs) && recv(connection_->Fd(), buffer, 8, 0) == 4;
    }
    // Lost as the socket library tells it: aborted, and the program's stream ended.
    bool Lost() override {
        char byte = 0;
        return testsupport::Eventually([&] { return !Up(); }) &&
               connection_->GetStatus() == SpxConnection::Status::Aborted &&
               test::WaitReadable(connection_->Fd(), kPeerMs) && recv(connection_->Fd(), &byte, 1, 0) == 0;
    }

  private:
    std::shared_ptr<SpxConnection> connection_;
};

class LlcIdleLink final : public IdleLink {
  public:
    explicit LlcIdleLink(const HardwareAddress& peer) {
        pc_.Connect(peer, 8);
        EXPECT_TRUE(pc_.Saw(ReliableLink::Event::Connected));
    }
    bool Up() override {
        std::lock_guard guard(LanLock());
        return pc_.link->State() == ReliableLink::State::Connected;
    }
    bool Idle() override {
        std::lock_guard guard(LanLock());
        return pc_.link->Unconfirmed() == 0;
    }
    bool Echoes() override {
        const std::size_t before = pc_.received.size();
        pc_.Send({1, 2, 3, 4});
        return pc_.WaitFor([&] { return pc_.received.size() == before + 1; });
    }
    bool Lost() override { return pc_.Saw(ReliableLink::Event::Lost); }

  private:
    test::LinkSide pc_{kPc, 4, false};
};

// An idle link whose peer's station answers stays up for several times the watch's bound; once the
// peer's process is killed (no disconnect sent) the link is reported lost. Before the watch, an idle
// link rested and never found its peer gone.
TEST_F(LanProcessTest, AnIdleLinkKeepsALivePeerAndLosesAVanishedOne) {
    SetLanTiming(kQuickWatch);
    for (const char* mode : {"spx", "llc"}) {
        const bool spx = std::string(mode) == "spx";
        auto peer = StartPeer(mode, Peer(spx ? 6 : 7), spx ? "2000" : "08");
        std::unique_ptr<IdleLink> link =
            spx ? std::unique_ptr<IdleLink>(std::make_unique<SpxIdleLink>(Peer(6)))
                : std::make_unique<LlcIdleLink>(Peer(7));
        ASSERT_TRUE(link->Echoes()) << mode;
        std::this_thread::sleep_for(5 * kWatchBound);  // idle, the peer's station answering the probes
        EXPECT_TRUE(link->Up()) << mode;
        EXPECT_TRUE(link->Echoes()) << mode;

        ASSERT_TRUE(testsupport::Eventually([&] { return link->Idle(); })) << mode;
        const auto killed = std::chrono::steady_clock::now();
        peer->Kill();
        EXPECT_TRUE(link->Lost()) << mode;
        const auto noticed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
        EXPECT_LT(noticed, kFoundByTheQuickWatch) << mode << ": not found by the quick watch";
        std::printf("%s: a vanished peer noticed after %lld ms (bound %lld ms)\n", mode,
                    static_cast<long long>(noticed.count()), static_cast<long long>(kWatchBound.count()));
    }
}

TEST_F(LanProcessTest, BroadcastReachesThreeStationsEachInItsOwnProcess) {
    std::vector<std::unique_ptr<test::PeerProcess>> peers;
    for (int i = 1; i <= 3; ++i) {
        peers.push_back(StartPeer("ipx", Peer(i), "900F"));
    }
    int error = 0;
    auto pc = IpxEndpoint::Open(kPc, 0x9010, error);
    ASSERT_TRUE(pc);
    std::vector<std::uint8_t> ping{'p', 'i', 'n', 'g'};
    ASSERT_EQ(pc->SendTo(IpxAddress{0, kBroadcastAddress, 0x900F}, 4, ping), 0);
    std::set<HardwareAddress> answered;
    while (answered.size() < 3 && test::WaitReadable(pc->Fd(), kPeerMs)) {
        auto answer = pc->Receive();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->data, ping);
        EXPECT_EQ(answer->source.socket, 0x900F);
        answered.insert(answer->source.node);
    }
    EXPECT_EQ(answered, (std::set<HardwareAddress>{Peer(1), Peer(2), Peer(3)}));
}

TEST_F(LanProcessTest, SpxStreamCrossesToAnotherProcessAndBack) {
    auto peer = StartPeer("spx", Peer(4), "2000");
    int error = 0;
    auto connection = SpxConnection::Connect(IpxAddress{LocalIpxNetwork(), kPc, 0x4002},
                                             IpxAddress{0, Peer(4), 0x2000}, error);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(test::WaitReadable(connection->StatusFd(), kPeerMs));
    ASSERT_EQ(connection->GetStatus(), SpxConnection::Status::Connected);
    std::string sent;
    for (int i = 0; i < 3000; ++i) {
        sent += std::to_string(i) + ",";
    }
    ASSERT_EQ(send(connection->Fd(), sent.data(), sent.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(sent.size()));
    shutdown(connection->Fd(), SHUT_WR);
    std::string echoed;
    char buffer[2048];
    ssize_t got;
    while (test::WaitReadable(connection->Fd(), kPeerMs) &&
           (got = recv(connection->Fd(), buffer, sizeof buffer, 0)) > 0) {
        echoed.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(echoed, sent);
    connection->Close();
}

// A program that closes its connection and ends at once still delivers every byte and the end.
TEST_F(LanProcessTest, SpxStreamOfAProgramThatEndsRightAfterClosingArrivesWhole) {
    int error = 0;
    auto listener = SpxListener::Open(kPc, 0x2001, error);
    ASSERT_TRUE(listener);
    listener->Listen(1);
    auto peer = StartPeer("spxsend", kPc, "2001");
    ASSERT_TRUE(test::WaitReadable(listener->Fd(), kPeerMs));
    auto connection = listener->Accept();
    ASSERT_TRUE(connection);
    std::vector<std::uint8_t> arrived;
    std::uint8_t buffer[4096];
    ssize_t got = -1;
    while (test::WaitReadable(connection->Fd(), kPeerMs) &&
           (got = recv(connection->Fd(), buffer, sizeof buffer, 0)) > 0) {
        arrived.insert(arrived.end(), buffer, buffer + got);
    }
    EXPECT_EQ(got, 0) << "the stream's end never came";
    ASSERT_EQ(arrived.size(), test::kSentBytes);
    for (std::size_t i = 0; i < arrived.size(); ++i) {
        ASSERT_EQ(arrived[i], test::SentByte(i)) << i;
    }
    connection->Close();
}

TEST_F(LanProcessTest, UiFramesAndLinkToAnotherProcessThenItsLoss) {
    auto peer = StartPeer("llc", Peer(5), "08");
    test::LinkSide pc(kPc, 4, false);
    std::vector<std::uint8_t> ui{7, 7, 7};
    ASSERT_EQ(SendUiFrame(kPc, 4, Peer(5), 8, ui), 0);
    ASSERT_TRUE(pc.WaitFor([&] { return pc.uiFrames.size() == 1; }));
    EXPECT_EQ(pc.uiFrames[0], ui);

    pc.Connect(Peer(5), 8);
    ASSERT_TRUE(pc.Saw(ReliableLink::Event::Connected));
    for (std::uint8_t i = 0; i < 40; ++i) {
        pc.Send(std::vector<std::uint8_t>(i + 1u, i));
    }
    ASSERT_TRUE(pc.WaitFor([&] { return pc.received.size() == 40; }));
    for (std::uint8_t i = 0; i < 40; ++i) {
        EXPECT_EQ(pc.received[i], std::vector<std::uint8_t>(i + 1u, i));
    }

    peer->Kill();
    pc.Send({1});
    EXPECT_TRUE(pc.Saw(ReliableLink::Event::Lost));
}

}  // namespace
}  // namespace plat

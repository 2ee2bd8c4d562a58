/*
 * Tests the IPX datagram endpoint over a temporary segment that TempLan sets up. They cover
 * unicast versus broadcast delivery, datagrams that are lost or rejected, counting of datagrams
 * dropped when a receiver falls behind, socket binding (taken, stale and dynamic), malformed
 * frames, and the hooks that drop or delay frames. Each test opens endpoints for two stations,
 * sends through one and waits on the other's descriptor with a bound.
 */
#include "platform/lan/IpxEndpoint.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>

#include "platform/lan/LanDrops.h"
#include "platform/lan/LanSettings.h"
#include "platform/lan/tests/LanTestSupport.h"

namespace plat {
namespace {

const HardwareAddress kStationA{{0x00, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4}};
const HardwareAddress kStationB{{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B}};

class IpxEndpointTest : public ::testing::Test {
  protected:
    std::unique_ptr<IpxEndpoint> Open(const HardwareAddress& station, std::uint16_t socket) {
        int error = 0;
        auto endpoint = IpxEndpoint::Open(station, socket, error);
        EXPECT_TRUE(endpoint) << "error " << error;
        return endpoint;
    }
    static std::vector<std::uint8_t> Bytes(const char* text) { return {text, text + std::strlen(text)}; }

    test::TempLan lan_;
};

// A unicast to station B's socket reaches only B. A broadcast to that socket reaches every station
// bound to it, the sender included, but no other socket of the same station.
TEST_F(IpxEndpointTest, UnicastReachesOneSocketAndBroadcastEveryStationOfThatSocket) {
    auto a = Open(kStationA, 0x9010);
    auto b = Open(kStationB, 0x9010);
    auto other = Open(kStationB, 0x9011);
    ASSERT_TRUE(a && b && other);

    ASSERT_EQ(a->SendTo(IpxAddress{0, kStationB, 0x9010}, 4, Bytes("to b")), 0);
    ASSERT_TRUE(test::WaitReadable(b->Fd(), 2000));
    auto got = b->Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, Bytes("to b"));
    // The datagram was sent to network 0, but the source it arrives with carries the real local
    // network number.
    EXPECT_EQ(got->source, (IpxAddress{LocalIpxNetwork(), kStationA, 0x9010}));
    EXPECT_EQ(got->packetType, 4);

    ASSERT_EQ(b->SendTo(IpxAddress{0, kBroadcastAddress, 0x9010}, 4, Bytes("all")), 0);
    for (IpxEndpoint* endpoint : {a.get(), b.get()}) {
        ASSERT_TRUE(test::WaitReadable(endpoint->Fd(), 2000));
        EXPECT_EQ(endpoint->Receive()->data, Bytes("all"));
    }
    EXPECT_FALSE(test::WaitReadable(other->Fd(), 100));
    // a already took its one copy of the broadcast in the loop above, so nothing else is queued
    // for it.
    EXPECT_FALSE(a->Receive()) << "one datagram, one receive";
}

TEST_F(IpxEndpointTest, DatagramToAnotherNetworkIsLost) {
    auto a = Open(kStationA, 0x9010);
    auto b = Open(kStationB, 0x9010);
    // A datagram for another network is dropped without an error, while one larger than
    // kIpxMaxData is refused at once with EMSGSIZE.
    ASSERT_EQ(a->SendTo(IpxAddress{LocalIpxNetwork() + 1, kStationB, 0x9010}, 4, Bytes("x")), 0);
    EXPECT_FALSE(test::WaitReadable(b->Fd(), 100));
    EXPECT_EQ(a->SendTo(IpxAddress{0, kStationB, 0x9010}, 4, std::vector<std::uint8_t>(kIpxMaxData + 1)),
              EMSGSIZE);
}

// A program that takes nothing while datagrams pour in loses some, as with a full socket buffer: each
// loss is counted where every process of the segment reads it, and none goes uncounted.
TEST_F(IpxEndpointTest, DatagramsAProgramDidNotTakeInTimeAreCounted) {
    constexpr int kSent = 20000;  // some 2.5 MB: more than the hand-over holds
    auto a = Open(kStationA, 0x9010);
    auto b = Open(kStationB, 0x9010);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(LanDropCount(), 0u);
    const std::vector<std::uint8_t> datagram(120, 0x5A);
    for (int i = 0; i < kSent; ++i) {
        ASSERT_EQ(a->SendTo(IpxAddress{0, kStationB, 0x9010}, 4, datagram), 0);
    }
    int received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Loops until every datagram has been either received or counted as dropped, or until the
    // deadline. Each pass empties the queue and then waits up to 50 ms for more.
    while (received + static_cast<int>(LanDropCount()) < kSent &&
           std::chrono::steady_clock::now() < deadline) {
        while (b->Receive()) {
            ++received;
        }
        test::WaitReadable(b->Fd(), 50);
    }
    EXPECT_GT(LanDropCount(), 0u);
    // Every datagram is accounted for exactly once: received plus dropped equals sent.
    EXPECT_EQ(received + static_cast<int>(LanDropCount()), kSent);
}

TEST_F(IpxEndpointTest, BoundSocketIsRefusedUntilReleased) {
    auto first = Open(kStationA, 0x900F);
    int error = 0;
    EXPECT_FALSE(IpxEndpoint::Open(kStationA, 0x900F, error));
    EXPECT_EQ(error, EADDRINUSE);
    // Binding is per station and socket, so EADDRINUSE applies only to the same pair, and the pair
    // is free again once the first endpoint is destroyed.
    EXPECT_TRUE(Open(kStationB, 0x900F)) << "the same socket of another station is free";
    first.reset();
    EXPECT_TRUE(Open(kStationA, 0x900F));
}

TEST_F(IpxEndpointTest, FileLeftByAnEndedStationIsTakenOver) {
    // Leaves a socket file at the endpoint's path with no socket bound behind it. Open must take
    // that path over, and a datagram sent to it must arrive.
    std::string path = lan_.Folder() + "/" + EndpointName(EndpointKind::Ipx, kStationA, 0x900F);
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the file stays, nobody behind it

    auto taken = Open(kStationA, 0x900F);
    auto b = Open(kStationB, 0x9010);
    ASSERT_TRUE(taken && b);
    b->SendTo(IpxAddress{0, kStationA, 0x900F}, 4, Bytes("hello"));
    EXPECT_TRUE(test::WaitReadable(taken->Fd(), 2000));
}

TEST_F(IpxEndpointTest, DynamicSocketsAreDistinct) {
    auto a = Open(kStationA, 0);
    auto b = Open(kStationA, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Address().socket, b->Address().socket);
    // Socket 0 makes Open pick a dynamic socket, and two such picks on one station differ.
    EXPECT_GE(a->Address().socket, 0x4000);
}

TEST_F(IpxEndpointTest, MalformedFramesAreDroppedAndTheNextGoodOneArrives) {
    auto a = Open(kStationA, 0x9010);
    ASSERT_TRUE(a);
    std::vector<std::uint8_t> good(64, 0);
    {
        auto b = Open(kStationB, 0x9011);
        std::vector<std::uint8_t> data(20, 7);
        // b exists only to give the frame a real source address; the frames below are sent to a's
        // endpoint by name, not through b.
        good = EncodeIpxFrame(IpxPacket{4, IpxAddress{0, kStationA, 0x9010}, b->Address(), data});
    }
    // Offset 14 skips the frame header, so bytes 16 and 17 are the IPX header's big-endian length
    // field.
    auto oversized = good;
    oversized.resize(kLanMaxFrame + 200, 1);
    oversized[14 + 2] = 0x06;  // IPX length 0x0600: more than a frame carries
    oversized[14 + 3] = 0x00;
    auto lengthBeyondEnd = good;
    // Raises the IPX length by one over the good frame's length.
    lengthBeyondEnd[14 + 3] += 1;
    // The bad frames are, in order: empty, three bytes, cut off inside the IPX header, oversized,
    // and with a length one more than the good frame's.
    std::vector<std::vector<std::uint8_t>> bad{{},
                                               {1, 2, 3},
                                               std::vector<std::uint8_t>(good.begin(), good.begin() + 30),
                                               oversized,
                                               lengthBeyondEnd};
    std::string name = EndpointName(EndpointKind::Ipx, kStationA, 0x9010);
    for (const auto& frame : bad) {
        LanSend(name, frame, LanSendMode::NoWait);
    }
    LanSend(name, good, LanSendMode::NoWait);
    ASSERT_TRUE(test::WaitReadable(a->Fd(), 2000));
    auto got = a->Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, std::vector<std::uint8_t>(20, 7));
    // None of the bad frames turned into a datagram after the good one.
    EXPECT_FALSE(test::WaitReadable(a->Fd(), 100));
}

TEST_F(IpxEndpointTest, HooksLoseAndDelayFrames) {
    auto a = Open(kStationA, 0x9010);
    auto b = Open(kStationB, 0x9010);
    // A drop share of 1.0 loses every frame. A 300 ms delay keeps the frame away past 150 ms but
    // lets it arrive later.
    SetLanDropShare(1.0);
    a->SendTo(IpxAddress{0, kStationB, 0x9010}, 4, Bytes("lost"));
    EXPECT_FALSE(test::WaitReadable(b->Fd(), 100));
    SetLanDropShare(0);
    SetLanDelay(300);
    a->SendTo(IpxAddress{0, kStationB, 0x9010}, 4, Bytes("late"));
    EXPECT_FALSE(test::WaitReadable(b->Fd(), 150));
    EXPECT_TRUE(test::WaitReadable(b->Fd(), 2000));
    EXPECT_EQ(b->Receive()->data, Bytes("late"));
}

TEST_F(IpxEndpointTest, NoSegmentNoSocket) {
    // Without this environment variable no segment is configured, so Open fails with ENETDOWN.
    unsetenv("VORLANE_LAN");
    int error = 0;
    EXPECT_FALSE(IpxEndpoint::Open(kStationA, 0x9010, error));
    EXPECT_EQ(error, ENETDOWN);
    EXPECT_FALSE(LanConfigured());
}

}  // namespace
}  // namespace plat

/*
 * Tests IpxTransport against a peer process started in its "ipx" role on a given socket. The peer
 * writes a "got" line for each datagram it hears, naming the sender's 20-digit address, its socket
 * in decimal, the length and the text. It then echoes the datagram back with "echo:" in front.
 * SetUp gives each test the LAN identity that fixes this machine's network and node. The tests
 * cover exchange, broadcast, the local address, a socket already in use, the receive time-out,
 * checks on address texts, and the window notices of asynchronous mode.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "transport/HexCodec.h"
#include "transport/IpxAddressForm.h"
#include "transport/IpxTransport.h"
#include "transport/tests/ClassTakenBack.h"
#include "transport/tests/LanTestEnvironment.h"
#include "transport/tests/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Eight digits of network followed by the twelve of the peer's node, which is the form SendTo and
// Receive use for addresses.
constexpr const char* kPeerIpxAddress = "000000010000F0123456";
constexpr std::uint16_t kOwnSocket = 0x9010;

// socket is the port the sender sent from, filled by Receive alongside the sender's address.
struct Reply {
    TransportResult result;
    std::string data;
    std::string sender;  // 20 hexadecimal digits
    std::uint16_t socket;
};

Reply ReceiveReply(DatagramTransport& transport) {
    Reply reply{};
    char buffer[512];
    std::uint32_t length = 0;
    // The sender arrives as kSenderBytes raw bytes; the text buffer below holds two hex digits per
    // byte plus the terminator.
    std::uint8_t sender[IpxTransport::kSenderBytes] = {};
    reply.result = transport.Receive(buffer, sizeof buffer, &length, sender, &reply.socket);
    // Data and sender are filled only on success, so a failed receive leaves them empty for the
    // comparisons.
    if (reply.result == kTransportOk) {
        reply.data.assign(buffer, length);
        char text[2 * IpxTransport::kSenderBytes + 1];
        BytesToHexText(text, sender, IpxTransport::kSenderBytes);
        reply.sender = text;
    }
    return reply;
}

class IpxTransportTest : public ::testing::Test {
  protected:
    // Set before every test, since the expected addresses are built from kIpxNetwork and
    // kOwnStation.
    void SetUp() override { UseLanIdentity(); }

    PeerProcess StartPeer(const char* socket = "0x900F") {
        return PeerProcess({"ipx", socket}, {std::string("VORLANE_STATION=") + kPeerStation,
                                             std::string("VORLANE_IPX_NETWORK=") + kIpxNetwork});
    }
};

TEST_F(IpxTransportTest, ExchangesDatagramsWithAPeerInAnotherProcess) {
    PeerProcess peer = StartPeer();
    ASSERT_TRUE(peer.WaitReady());
    IpxTransport transport(1, 2, 0, nullptr, nullptr);
    ASSERT_EQ(transport.Bind(kOwnSocket), kTransportOk);

    // Network 00-00-00-01, node 00-00-F0-12-34-56, socket 0x900F: the peer hears it only when every
    // address byte went out right.
    ASSERT_EQ(transport.SendTo("request", 7, kPeerIpxAddress, 0x900F), kTransportOk);
    // 36880 is kOwnSocket, 0x9010, in decimal, and 7 is the length of "request".
    EXPECT_EQ(peer.ReadLine(), "got 00000001" + std::string(kOwnStation) + " 36880 7 request");
    const Reply reply = ReceiveReply(transport);
    ASSERT_EQ(reply.result, kTransportOk);
    EXPECT_EQ(reply.data, "echo:request");
    EXPECT_EQ(reply.sender, kPeerIpxAddress);
    EXPECT_EQ(reply.socket, 0x900F);

    // The default end point is socket 0x900F; characters after the 20th are ignored.
    ASSERT_EQ(transport.SendToDefault("again", 5, "000000010000F0123456 trailing"), kTransportOk);
    EXPECT_EQ(peer.ReadLine(), "got 00000001" + std::string(kOwnStation) + " 36880 5 again");
    EXPECT_EQ(ReceiveReply(transport).data, "echo:again");
}

TEST_F(IpxTransportTest, BroadcastReachesTheStationsOfTheSegment) {
    PeerProcess peer = StartPeer();
    ASSERT_TRUE(peer.WaitReady());
    IpxTransport transport(1, 2, kTransportBroadcast, nullptr, nullptr);
    ASSERT_EQ(transport.Bind(0), kTransportOk);
    ASSERT_EQ(transport.Broadcast("anyone", 6, 0x900F), kTransportOk);
    const std::optional<std::string> line = peer.ReadLine();
    ASSERT_TRUE(line);
    // Only the prefix is compared, because the socket chosen by Bind(0) varies between runs.
    EXPECT_EQ(line->rfind("got 00000001" + std::string(kOwnStation), 0), 0u) << *line;
    EXPECT_EQ(ReceiveReply(transport).data, "echo:anyone");
}

TEST_F(IpxTransportTest, LocalAddressIsKnownOnceBound) {
    IpxTransport transport(1, 1, 0, nullptr, nullptr);
    std::uint8_t address[IpxTransport::kSenderBytes] = {};
    // Before Bind there is no local address to give, and the call answers 0.
    EXPECT_EQ(transport.GetLocalAddress(address), 0);
    ASSERT_EQ(transport.Bind(kOwnSocket), kTransportOk);
    ASSERT_EQ(transport.GetLocalAddress(address), 1);
    char text[21];
    BytesToHexText(text, address, sizeof address);
    EXPECT_EQ(std::string(text), std::string(kIpxNetwork) + kOwnStation);
}

TEST_F(IpxTransportTest, ASocketInUseClosesTheSecondTransport) {
    IpxTransport first(1, 1, 0, nullptr, nullptr);
    ASSERT_EQ(first.Bind(kOwnSocket), kTransportOk);
    IpxTransport second(1, 1, 0, nullptr, nullptr);
    // A failed bind closes the transport, so the send and receive after it report not open rather
    // than a failure on the wire.
    EXPECT_EQ(second.Bind(kOwnSocket), kTransportBindFailed);
    EXPECT_EQ(second.SendTo("x", 1, kPeerIpxAddress, 0x900F), kTransportNotOpen);
    EXPECT_EQ(ReceiveReply(second).result, kTransportNotOpen);
}

TEST_F(IpxTransportTest, ReceiveWaitsTheTimeOutOncePerRetry) {
    // With these constructor values, a receive that hears nothing ends after about two seconds,
    // which the bounds below allow for on a loaded machine.
    IpxTransport transport(2, 1, 0, nullptr, nullptr);
    ASSERT_EQ(transport.Bind(0), kTransportOk);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ReceiveReply(transport).result, kTransportTimedOut);
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(waited, 1.9);
    EXPECT_LE(waited, 3.5);
}

TEST_F(IpxTransportTest, AddressTextsAreCheckedBeforeTheyAreRead) {
    IpxTransport transport(1, 1, kTransportBroadcast, nullptr, nullptr);
    ASSERT_EQ(transport.Bind(0), kTransportOk);
    // Nineteen digits, a non-hexadecimal G, an empty text, and a dash that pushes the digits out
    // of place are all refused before anything is sent.
    for (const char* address : {"0000000100A0B1C2D3E", "0000000100A0B1C2D3EG", "", "00000001-00A0B1C2D3E4"}) {
        EXPECT_EQ(transport.SendTo("x", 1, address, 0x900F), kTransportSendFailed) << '"' << address << '"';
    }
    EXPECT_EQ(transport.SendTo("x", 1, nullptr, 0x900F), kTransportSendFailed);
}

// The one test of this program that makes asynchronous IPX transports (the window class stays
// registered for the process: the test takes it back at its end to be run again).
std::vector<std::string> gAnnounced;
// The window procedure receives through this pointer, so it is set before Bind lets any notice
// arrive.
DatagramTransport* gAnnouncing = nullptr;

plat::LResult AnnounceProcedure(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam,
                                plat::LParam lParam) {
    if (message != WM_DATAGRAM_NOTIFY) {
        return plat::DefWindowProc(window, message, wParam, lParam);
    }
    // Each notice leads to exactly one Receive, so the vector gets one entry per datagram, in the
    // order notices arrive.
    gAnnounced.push_back(ReceiveReply(*gAnnouncing).data);
    return 0;
}

TEST_F(IpxTransportTest, AsynchronousModeAnnouncesEachDatagram) {
    const ClassTakenBack takenBack{IpxAddressForm::kWindowClass};
    PeerProcess peer = StartPeer();
    ASSERT_TRUE(peer.WaitReady());
    IpxTransport transport(1, 1, kTransportAsynchronous, AnnounceProcedure, nullptr);
    gAnnouncing = &transport;
    gAnnounced.clear();  // a repeat of the test hears its own datagrams
    ASSERT_NE(transport.GetWindow(), 0u);
    ASSERT_EQ(transport.Bind(kOwnSocket), kTransportOk);
    ASSERT_EQ(transport.SendTo("one", 3, kPeerIpxAddress, 0x900F), kTransportOk);
    ASSERT_EQ(transport.SendTo("two", 3, kPeerIpxAddress, 0x900F), kTransportOk);
    const Clock::time_point start = Clock::now();
    // Messages are pumped in slices of 100 milliseconds until both echoes have been taken or a
    // minute has passed.
    while (gAnnounced.size() < 2 && Clock::now() - start < std::chrono::seconds(60)) {  // a loaded machine
        plat::PumpWaiting(100);
    }
    EXPECT_EQ(gAnnounced, (std::vector<std::string>{"echo:one", "echo:two"}));

    // While the first asynchronous transport lives, a second gets no window and cannot bind.
    IpxTransport second(1, 1, kTransportAsynchronous, AnnounceProcedure, nullptr);
    EXPECT_EQ(second.GetWindow(), 0u);
    EXPECT_EQ(second.Bind(0), kTransportBindFailed);
}

}  // namespace

/*
 * Runs DeviceChannel exchanges against a print server simulated by peer processes on the test LAN,
 * one per protocol, which echo each request or stay silent and log every datagram they get. Each
 * test writes the device's store entry with the protocols it speaks and the preferred one, then
 * runs a request and its answer through Run. It then checks the answer, the sender and port, the
 * protocol used, the preference left in the store and, through LinesBeforeMarker, how many
 * datagrams each peer received. The cases cover the preferred protocol answering, fallback when it
 * stays silent, resend and cycle counts when nothing answers, a Cancel during or before an
 * exchange, and a DLC SAP held elsewhere.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/CallCancel.h"
#include "transport/DeviceChannel.h"
#include "transport/DlcCommandLayer.h"
#include "transport/DlcTransport.h"
#include "transport/HexCodec.h"
#include "transport/IpxTransport.h"
#include "transport/UdpTransport.h"
#include "transport/tests/DeviceStoreFixture.h"
#include "transport/tests/LanTestEnvironment.h"
#include "transport/tests/PeerProcess.h"

// A print server named only by its adapter name (kPeerStation), whose peers answer on the protocols a
// test starts them for and stay silent on the others.
namespace {

// The peer's IPX address text, network then station: it is stored for the device and expected back
// as the IPX sender.
const std::string kPeerIpx = std::string(kIpxNetwork) + kPeerStation;

struct Exchange {
    // -1 marks a step that never ran; received stays -1 when the send failed.
    TransportResult sent = -1;
    TransportResult received = -1;
    std::string answer;
    std::string sender;  // hexadecimal
    std::uint16_t port = 0;
};

class DeviceChannelLan : public DeviceStoreFixture {
  protected:
    static void SetUpTestSuite() {
        // Runs once for the suite, before any test starts a peer or makes a DLC transport.
        UseLanIdentity();
        DlcInitialize();
    }

    static PeerProcess StartPeer(const char* protocol, bool silent = false) {
        // The port each peer listens on; the first test expects the answer to come back from this
        // same port.
        const char* port = std::strcmp(protocol, "udp") == 0   ? "161"
                           : std::strcmp(protocol, "ipx") == 0 ? "0x900F"
                                                               : "10";
        std::vector<std::string> arguments{protocol, port, "--store", kPeerStation};
        if (silent) {
            arguments.emplace_back("--silent");
        }
        return PeerProcess(arguments, {std::string("VORLANE_STATION=") + kPeerStation,
                                       std::string("VORLANE_IPX_NETWORK=") + kIpxNetwork});
    }

    static void WriteDevice(std::uint32_t protocols, std::uint32_t preferred) {
        // Every entry has the loopback IP address and kPeerIpx; only the protocol mask and the
        // preferred protocol vary.
        WriteEntry(kPeerStation,
                   {.protocols = protocols, .preferred = preferred, .ip = "127.0.0.1", .ipx = kPeerIpx});
    }

    // The datagrams the peer got before a marker sent now over `protocol`: all that had reached it.
    static std::vector<std::string> LinesBeforeMarker(PeerProcess& peer, std::uint8_t protocol) {
        std::unique_ptr<DatagramTransport> transport;
        std::string address;
        if (protocol == kProtocolIp) {
            transport = std::make_unique<UdpTransport>(1, 1, 0, nullptr, nullptr);
            address = "127.0.0.1";
        } else if (protocol == kProtocolIpx) {
            transport = std::make_unique<IpxTransport>(1, 1, 0, nullptr, nullptr);
            address = kPeerIpx;
        } else {
            transport = std::make_unique<DlcTransport>(1, 1, 0, nullptr, nullptr);
            address = kPeerStation;
        }
        const std::string marker = "marker";
        std::vector<std::string> lines;
        // The marker goes from a fresh transport on a system-chosen port; lines the peer logged
        // before the marker line are the datagrams it had already received.
        if (transport->Bind(0) != kTransportOk ||
            transport->SendToDefault(marker.data(), static_cast<std::uint32_t>(marker.size()),
                                     address.c_str()) != kTransportOk) {
            ADD_FAILURE() << "the marker was not sent";
            return lines;
        }
        // An empty line ends the reading; ending without the marker is a failure, and the lines
        // read so far are still returned.
        while (std::optional<std::string> line = peer.ReadLine()) {
            if (line->find(marker) != std::string::npos) {
                return lines;
            }
            lines.push_back(*line);
        }
        ADD_FAILURE() << "the marker never came";
        return lines;
    }

    static Exchange Run(DeviceChannel& channel, const std::string& request) {
        Exchange exchange;
        exchange.sent =
            channel.Send(request.data(), static_cast<std::uint32_t>(request.size()), kPeerStation);
        // Receive is tried only after a send that succeeded.
        if (exchange.sent != kTransportOk) {
            return exchange;
        }
        char buffer[512];
        std::uint32_t length = 0;
        std::uint8_t sender[10] = {};
        exchange.received = channel.Receive(buffer, sizeof buffer, &length, sender, &exchange.port);
        if (exchange.received == kTransportOk) {
            exchange.answer.assign(buffer, length);
            const std::size_t senderBytes = channel.CurrentProtocol() == kProtocolIpx   ? 10
                                            : channel.CurrentProtocol() == kProtocolDlc ? 6
                                                                                        : 4;
            char text[21];
            BytesToHexText(text, sender, senderBytes);
            exchange.sender = text;
        }
        return exchange;
    }
};

TEST_F(DeviceChannelLan, ReachesThePrintServerOverItsPreferredProtocol) {
    struct Case {
        const char* peer;
        std::uint8_t protocol;
        std::string sender;
        std::uint16_t port;
    } cases[] = {
        {"udp", kProtocolIp, "7F000001", 161},
        {"ipx", kProtocolIpx, kPeerIpx, 0x900F},
        {"dlc", kProtocolDlc, kPeerStation, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        PeerProcess peer = StartPeer(c.peer);
        ASSERT_TRUE(peer.WaitReady());
        // Mask 7 sets all three protocol bits, so the preferred protocol alone decides where the
        // request goes first.
        WriteDevice(7, c.protocol);
        DeviceChannel channel(1, 1, 0, nullptr, nullptr);
        const Exchange exchange = Run(channel, "get");
        ASSERT_EQ(exchange.received, kTransportOk);
        EXPECT_EQ(exchange.answer, "echo:get");
        EXPECT_EQ(exchange.sender, c.sender);
        EXPECT_EQ(exchange.port, c.port);
        EXPECT_EQ(channel.CurrentProtocol(), c.protocol);
        EXPECT_EQ(PreferredProtocol(kPeerStation), c.protocol) << "an answering protocol stays preferred";
        // After Close the channel reports no socket.
        channel.Close();
        EXPECT_EQ(channel.GetSocket(), DatagramTransport::kNoSocket);
    }
}

TEST_F(DeviceChannelLan, FallsBackWhenThePreferredProtocolStaysSilentAndStoresTheNewOneAtOnce) {
    struct Case {
        std::uint32_t protocols;
        std::uint8_t preferred;
        const char* answering;
        std::uint8_t fallBack;
    } cases[] = {
        {kProtocolIp | kProtocolDlc, kProtocolIp, "dlc", kProtocolDlc},
        {kProtocolIp | kProtocolIpx, kProtocolIp, "ipx", kProtocolIpx},
        {kProtocolIpx | kProtocolIp, kProtocolIpx, "udp", kProtocolIp},
        {kProtocolDlc | kProtocolIpx, kProtocolDlc, "ipx", kProtocolIpx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answering);
        // Only the fallback protocol's peer runs, so the preferred protocol gets no answer.
        PeerProcess peer = StartPeer(c.answering);
        ASSERT_TRUE(peer.WaitReady());
        WriteDevice(c.protocols, c.preferred);
        DeviceChannel channel(1, 1, 0, nullptr, nullptr);
        const Exchange exchange = Run(channel, "get");
        ASSERT_EQ(exchange.sent, kTransportOk);
        ASSERT_EQ(exchange.received, kTransportOk);
        EXPECT_EQ(exchange.answer, "echo:get");
        EXPECT_EQ(channel.CurrentProtocol(), c.fallBack);
        // The peer read the store when the request reached it: the switch was written before.
        const std::optional<std::string> seen = peer.ReadLine();
        ASSERT_TRUE(seen);
        EXPECT_NE(seen->find("pProtocol=" + std::to_string(c.fallBack)), std::string::npos) << *seen;
        EXPECT_EQ(PreferredProtocol(kPeerStation), c.fallBack);
    }
}

// With a single protocol there is nothing to fall back to: the timeout reaches the caller and the
// store keeps IP.
TEST_F(DeviceChannelLan, ASilentSingleProtocolPrintServerGetsTheRequestThreeTimesAndKeepsItsPreference) {
    PeerProcess peer = StartPeer("udp", true);
    ASSERT_TRUE(peer.WaitReady());
    WriteDevice(kProtocolIp, kProtocolIp);
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    const Exchange exchange = Run(channel, "get");
    EXPECT_EQ(exchange.received, kTransportTimedOut);
    // The request, then a resend after each of the two failed attempts.
    EXPECT_EQ(peer.ReadLines(500).size(), 3u);
    EXPECT_EQ(PreferredProtocol(kPeerStation), std::optional<std::uint32_t>(kProtocolIp));
}

// Ten datagrams in all; the store ends at DLC.
TEST_F(DeviceChannelLan, APrintServerSilentOnEveryProtocolIsTriedInThreeCycles) {
    PeerProcess udp = StartPeer("udp", true);
    PeerProcess dlc = StartPeer("dlc", true);
    ASSERT_TRUE(udp.WaitReady());
    ASSERT_TRUE(dlc.WaitReady());
    WriteDevice(kProtocolIp | kProtocolDlc, kProtocolIp);
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    const Exchange exchange = Run(channel, "get");
    EXPECT_EQ(exchange.received, kTransportTimedOut);
    // UDP: the request, 2 resends, the resend after the switch back, 2 resends; DLC: the resend after
    // the first switch, 2 resends, and the resend after the last switch.
    EXPECT_EQ(udp.ReadLines(500).size(), 6u);
    EXPECT_EQ(dlc.ReadLines(500).size(), 4u);
    EXPECT_EQ(PreferredProtocol(kPeerStation), std::optional<std::uint32_t>(kProtocolDlc));
}

// A Cancel ends the exchange under way though the card speaks every protocol: the wait is cut short
// as if no answer had come, nothing more is sent (no resend, no other protocol), no protocol switch
// is written, and the DLC SAP is free again for the next exchange.
TEST_F(DeviceChannelLan, ACancelledExchangeSendsNothingMoreAndKeepsThePreference) {
    // Long enough that the Cancel, made as soon as the request is seen, comes before any resend.
    constexpr std::int32_t kLongWaitSeconds = 10;
    // DLC reports its own timeout code, kDlcTimedOut, where the socket transports report
    // kTransportTimedOut.
    struct Case {
        const char* peer;
        std::uint8_t protocol;
        TransportResult noAnswer;
    } cases[] = {
        {"udp", kProtocolIp, kTransportTimedOut},
        {"ipx", kProtocolIpx, kTransportTimedOut},
        {"dlc", kProtocolDlc, kDlcTimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        PeerProcess peer = StartPeer(c.peer, true);
        ASSERT_TRUE(peer.WaitReady());
        WriteDevice(7, c.protocol);
        auto token = std::make_shared<plat::CallCancel>();
        Exchange exchange;
        std::thread call([&] {
            const plat::CallCancelScope scope(token);
            DeviceChannel channel(1, kLongWaitSeconds, 0, nullptr, nullptr);
            exchange = Run(channel, "get");
        });
        // ReadLine returns once the peer has logged the request, so the Cancel always comes after
        // the send, during the wait.
        const bool requestArrived = peer.ReadLine().has_value();
        token->Cancel();
        call.join();
        ASSERT_TRUE(requestArrived);
        EXPECT_EQ(exchange.sent, kTransportOk);
        EXPECT_EQ(exchange.received, c.noAnswer);
        // The marker check fails if any datagram beyond the request already read reached this peer
        // after the Cancel.
        EXPECT_EQ(LinesBeforeMarker(peer, c.protocol), std::vector<std::string>{}) << "sent after the Cancel";
        // A cancelled exchange writes no switch, so the preference stays as written.
        EXPECT_EQ(PreferredProtocol(kPeerStation), c.protocol);
    }
}

TEST_F(DeviceChannelLan, AnExchangeCancelledBeforeItsRequestSendsNothing) {
    struct Case {
        const char* peer;
        std::uint8_t protocol;
    } cases[] = {{"udp", kProtocolIp}, {"ipx", kProtocolIpx}, {"dlc", kProtocolDlc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        PeerProcess peer = StartPeer(c.peer);
        ASSERT_TRUE(peer.WaitReady());
        WriteDevice(7, c.protocol);
        Exchange exchange;
        {
            // The token is cancelled before the scope takes it, so the channel's first send
            // already sees a cancelled call and sends nothing, which yields kTransportSendFailed.
            auto token = std::make_shared<plat::CallCancel>();
            token->Cancel();
            const plat::CallCancelScope scope(token);
            DeviceChannel channel(1, 1, 0, nullptr, nullptr);
            exchange = Run(channel, "get");
        }
        EXPECT_EQ(exchange.sent, kTransportSendFailed);
        EXPECT_EQ(LinesBeforeMarker(peer, c.protocol), std::vector<std::string>{});
        EXPECT_EQ(PreferredProtocol(kPeerStation), c.protocol);
    }
}

// The DLC SAP held (by another exchange, or another program on this machine) is no fault of the
// card: the exchange goes over another protocol the card speaks and writes no switch; a card that
// speaks DLC alone makes the send say so. Once the SAP is free the card is reached over DLC again.
TEST_F(DeviceChannelLan, ASendFindingTheDlcSapTakenGoesOverAnotherProtocolAndKeepsThePreference) {
    PeerProcess udp = StartPeer("udp");
    PeerProcess dlc = StartPeer("dlc");
    ASSERT_TRUE(udp.WaitReady());
    ASSERT_TRUE(dlc.WaitReady());
    struct Case {
        std::uint32_t protocols;
        TransportResult sent;
        std::size_t overUdp;  // datagrams the card got over UDP
    };
    // With IP also available, the exchange goes over UDP and the card gets one datagram and
    // answers it; with DLC alone the send reports kDlcSapInUse and nothing reaches either peer.
    for (const Case& c :
         {Case{kProtocolIp | kProtocolDlc, kTransportOk, 1}, Case{kProtocolDlc, kDlcSapInUse, 0}}) {
        SCOPED_TRACE(c.protocols);
        WriteDevice(c.protocols, kProtocolDlc);
        {
            // Binding this DlcTransport takes the SAP, which the channel then finds held.
            DlcTransport otherExchange(1, 1, 0, nullptr, nullptr);
            ASSERT_EQ(otherExchange.Bind(0), kDlcOk);
            DeviceChannel channel(1, 1, 0, nullptr, nullptr);
            const Exchange exchange = Run(channel, "get");
            EXPECT_EQ(exchange.sent, c.sent);
            if (c.sent == kTransportOk) {
                EXPECT_EQ(exchange.received, kTransportOk);
                EXPECT_EQ(channel.CurrentProtocol(), kProtocolIp);
            }
            EXPECT_EQ(PreferredProtocol(kPeerStation), std::optional<std::uint32_t>(kProtocolDlc));
        }
        // otherExchange ended with its block, so the SAP is free when the DLC marker is sent.
        EXPECT_EQ(LinesBeforeMarker(udp, kProtocolIp).size(), c.overUdp);
        EXPECT_EQ(LinesBeforeMarker(dlc, kProtocolDlc), std::vector<std::string>{});
    }
    // With the SAP free again, the stored preference, still DLC, is used.
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    const Exchange exchange = Run(channel, "get");
    EXPECT_EQ(exchange.received, kTransportOk);
    EXPECT_EQ(channel.CurrentProtocol(), kProtocolDlc);
}

}  // namespace

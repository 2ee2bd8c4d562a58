/*
 * Tests how DeviceChannel picks, opens and changes the protocol it uses to reach one adapter entry
 * in the device store. Each test writes the entry through the fixture's WriteEntry, calls the
 * channel, then reads the stored preference back with PreferredProtocol to see what the call left
 * behind. OpenTransport is checked for the transport type it returns, the address it hands back
 * and CurrentProtocol. SwitchProtocol is checked for its answer and the choice it stores. Send is
 * checked for the protocols it cycles through when ScriptedSockets makes every send fail, and the
 * last tests cover a channel with nothing to reach.
 */
#include <gtest/gtest.h>

#include <string>

#include "transport/DeviceChannel.h"
#include "transport/DlcTransport.h"
#include "transport/IpxTransport.h"
#include "transport/UdpTransport.h"
#include "transport/tests/DeviceStoreFixture.h"
#include "transport/tests/ScriptedSockets.h"

// Without VORLANE_LAN this machine has no IPX and no DLC: those transports are made but never send.
namespace {

// An adapter name of twelve hexadecimal digits; the DLC case hands it back as its address, and a
// name one digit shorter is refused by SwitchProtocol.
constexpr const char* kAdapter = "0000F0123456";

using DeviceChannelStore = DeviceStoreFixture;

TEST_F(DeviceChannelStore, OpenTransportFollowsThePreferredProtocolElseTheMask) {
    // Optional fields let a case leave the mask or the preference out of the entry altogether.
    struct Case {
        std::optional<std::uint32_t> protocols, preferred;
        std::uint8_t expected;  // 0: no transport
    } cases[] = {
        {6, 2, kProtocolIp},
        {6, 4, kProtocolDlc},
        {2, 4, kProtocolDlc},  // the preference wins
        {5, 0, kProtocolIpx},
        {4, 0, kProtocolDlc},
        {0, 0, 0},
        {7, std::nullopt, kProtocolIp},  // a missing preference takes the mask, 7, which names none
        {3, 8, kProtocolIp},
        {1, 3, kProtocolIpx},
    };
    // Each pass rewrites the entry and builds a fresh channel, so no case sees a protocol settled
    // on by an earlier case.
    for (const Case& c : cases) {
        WriteEntry(kAdapter, {.protocols = c.protocols,
                              .preferred = c.preferred,
                              .ip = "10.0.0.7",
                              .ipx = "0000000100A0B1C2D3E4"});
        DeviceChannel channel(1, 1, 0, nullptr, nullptr);
        std::string address;
        // OpenTransport fills address from the entry for the protocol it picks: the IP text, the
        // IPX text, or the adapter name itself for DLC.
        std::unique_ptr<DatagramTransport> transport = channel.OpenTransport(kAdapter, address);
        // A missing value prints as 99 so that it stands apart from a stored zero.
        SCOPED_TRACE(testing::Message() << "cProtocols " << c.protocols.value_or(99) << " pProtocol "
                                        << c.preferred.value_or(99));
        // In this table only an empty mask with a preference of zero yields no transport.
        if (c.expected == 0) {
            EXPECT_EQ(transport, nullptr);
            continue;
        }
        ASSERT_NE(transport, nullptr);
        EXPECT_EQ(channel.CurrentProtocol(), c.expected);
        switch (c.expected) {
            case kProtocolIp:
                EXPECT_NE(dynamic_cast<UdpTransport*>(transport.get()), nullptr);
                EXPECT_EQ(address, "10.0.0.7");
                break;
            case kProtocolIpx:
                EXPECT_NE(dynamic_cast<IpxTransport*>(transport.get()), nullptr);
                EXPECT_EQ(address, "0000000100A0B1C2D3E4");
                break;
            default:
                EXPECT_NE(dynamic_cast<DlcTransport*>(transport.get()), nullptr);
                EXPECT_EQ(address, kAdapter);
        }
        // Opening reads the preference but never rewrites it, so even a missing one must still be
        // missing afterwards.
        EXPECT_EQ(PreferredProtocol(kAdapter), c.preferred) << "the choice is not stored";
    }
}

TEST_F(DeviceChannelStore, SwitchProtocolFallsBackInOrderAndStoresTheChoice) {
    // answer is what SwitchProtocol returns, 0 when it stored another protocol and 1 when it found
    // none; stored is the preference read back afterwards.
    struct Case {
        std::uint8_t failed;
        std::uint32_t mask;
        int answer;
        std::uint32_t stored;
    } cases[] = {
        {kProtocolIp, 7, 0, kProtocolDlc},
        {kProtocolIp, 3, 0, kProtocolIpx},
        {kProtocolIp, 2, 1, 9},
        {kProtocolIpx, 7, 0, kProtocolDlc},
        {kProtocolIpx, 3, 0, kProtocolIp},
        {kProtocolIpx, 1, 1, 9},
        {kProtocolDlc, 7, 0, kProtocolIp},
        {kProtocolDlc, 5, 0, kProtocolIpx},
        {kProtocolDlc, 4, 1, 9},
        {0, 7, 1, 9},
        {3, 7, 1, 9},
    };
    for (const Case& c : cases) {
        // A preference of 9 is written first, so reading 9 back shows that SwitchProtocol stored
        // nothing.
        WriteEntry(kAdapter, {.protocols = c.mask, .preferred = 9});
        // The table fixes the fallback order: after IP it tries DLC then IPX, after IPX DLC then
        // IP, after DLC IP then IPX, each only when the mask includes it; a failed value naming no
        // single protocol, 0 or 3, answers 1.
        EXPECT_EQ(DeviceChannel::SwitchProtocol(kAdapter, c.failed), c.answer)
            << "failed " << int(c.failed) << " mask " << c.mask;
        EXPECT_EQ(PreferredProtocol(kAdapter), c.stored) << "failed " << int(c.failed) << " mask " << c.mask;
    }
}

// Two exchanges with one print server: the one that failed later on a protocol the other has already
// left does not undo the other's choice, which may be the one that answered.
TEST_F(DeviceChannelStore, SwitchProtocolLeavesAChoiceAnotherExchangeMadeMeanwhile) {
    struct Case {
        std::uint8_t failed;
        std::uint32_t saved;
        int answer;
        std::uint32_t stored;
    } cases[] = {
        {kProtocolDlc, kProtocolIpx, 0, kProtocolIpx},  // would be IP otherwise
        {kProtocolIp, kProtocolIpx, 0, kProtocolIpx},   // would be DLC otherwise
        {kProtocolIpx, kProtocolIpx, 0, kProtocolDlc},  // still the failed one: switched
    };
    // Every entry offers all three protocols, so only the saved preference decides whether
    // SwitchProtocol writes.
    for (const Case& c : cases) {
        WriteEntry(kAdapter, {.protocols = 7, .preferred = c.saved});
        EXPECT_EQ(DeviceChannel::SwitchProtocol(kAdapter, c.failed), c.answer) << int(c.failed);
        EXPECT_EQ(PreferredProtocol(kAdapter), c.stored)
            << "failed " << int(c.failed) << " saved " << c.saved;
    }
}

TEST_F(DeviceChannelStore, SwitchProtocolNeedsAReadableEntryOfAnAdapterName) {
    // No entry has been written yet, so the switch has nothing to read and answers 1.
    EXPECT_EQ(DeviceChannel::SwitchProtocol(kAdapter, kProtocolIp), 1);
    EXPECT_EQ(PreferredProtocol(kAdapter), std::nullopt) << "no entry is created";

    // An entry with a preference but no protocol mask cannot be switched: the stored 2 stays.
    WriteEntry(kAdapter, {.protocols = std::nullopt, .preferred = 2});
    EXPECT_EQ(DeviceChannel::SwitchProtocol(kAdapter, kProtocolIp), 1);
    EXPECT_EQ(PreferredProtocol(kAdapter), 2u);

    // Eleven digits is not an adapter name, so even a full entry under it is left untouched.
    WriteEntry("0000F012345", {.protocols = 6, .preferred = 2});
    EXPECT_EQ(DeviceChannel::SwitchProtocol("0000F012345", kProtocolIp), 1);
    EXPECT_EQ(PreferredProtocol("0000F012345"), 2u);
}

TEST_F(DeviceChannelStore, EverySendFailingAlternatesProtocolsThreeTimesAndLeavesTheLastSwitch) {
    // Every IPX send fails, and this machine has no DLC: IPX, DLC, then IPX again, each failure
    // followed by a switch.
    ScriptedSockets sockets;
    // From here on, every send through the scripted sockets fails as though the host were
    // unreachable.
    sockets.Script().sendError = plat::kWsaEhostunreach;
    WriteEntry(
        kAdapter,
        {.protocols = kProtocolIpx | kProtocolDlc, .preferred = kProtocolIpx, .ipx = "0000000100A0B1C2D3E4"});
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    const char request[] = "request";
    EXPECT_EQ(channel.Send(request, sizeof request, kAdapter), kTransportSendFailed);
    // DLC never sends on this machine, so of the three attempts (IPX, DLC, IPX) only the two IPX
    // ones reach the sockets.
    EXPECT_EQ(sockets.Script().sends, 2) << "one send by each of the two IPX transports";
    EXPECT_EQ(channel.CurrentProtocol(), kProtocolIpx);
    // After the third failure the channel is back on IPX, yet it has already stored DLC as the
    // next choice.
    EXPECT_EQ(PreferredProtocol(kAdapter), std::optional<std::uint32_t>(kProtocolDlc));
}

TEST_F(DeviceChannelStore, NothingToSendToGivesSendFailed) {
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    const char request[] = "request";
    EXPECT_EQ(channel.Send(request, sizeof request, kAdapter), kTransportSendFailed);
    // A zero mask gives the channel nothing to open, just as the absent entry did before it.
    WriteEntry(kAdapter, {.protocols = 0, .preferred = 0});
    EXPECT_EQ(channel.Send(request, sizeof request, kAdapter), kTransportSendFailed);
    EXPECT_EQ(channel.Send(request, sizeof request, "not an adapter"), kTransportSendFailed);
}

TEST_F(DeviceChannelStore, ReceiveWithoutSendFindsNoTransport) {
    DeviceChannel channel(1, 1, 0, nullptr, nullptr);
    char buffer[16];
    std::uint32_t length = 0;
    std::uint8_t sender[10];
    std::uint16_t port = 0;
    // No Send has opened a transport, so each call meets an empty channel: receive fails, bind
    // reports not open, and there is no socket.
    EXPECT_EQ(channel.Receive(buffer, sizeof buffer, &length, sender, &port), kTransportReceiveFailed);
    EXPECT_EQ(channel.Bind(0), kTransportNotOpen);
    EXPECT_EQ(channel.GetSocket(), DatagramTransport::kNoSocket);
}

}  // namespace

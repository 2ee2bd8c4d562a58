#include <gtest/gtest.h>

#include <string>

#include "platform/netware/NetWareClient.h"
#include "simulator/ControlCommands.h"
#include "simulator/Simulator.h"
// The program's network stays up for the whole process: a program of its own.

namespace {

using namespace plat;

// A server of its own for each run of the test: the network keeps what an earlier run made.
TEST(HostedNetWareTest, TheProgramsControlChannelReachesItsNetWareNetwork) {
    static int runs = 0;
    const std::string server = "HOSTED" + std::to_string(++runs);
    sim::Simulator cards;
    bool quit = false;
    EXPECT_EQ(sim::RunControlCommand(cards, "netware server " + server, quit), "ok");
    EXPECT_EQ(sim::RunControlCommand(cards, "netware queue " + server + " \"MY Q\"", quit), "ok");
    EXPECT_EQ(sim::RunControlCommand(cards, "netware show " + server, quit), "queue MY Q\nok 1 objects");
    NwConnection connection = 0;
    ASSERT_EQ(NwOpenConnection(server, connection), kNwSuccess) << "the hosted network answers on the LAN";
    NwCloseConnection(connection);
    EXPECT_FALSE(quit);
}

}  // namespace

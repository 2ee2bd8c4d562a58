#pragma once

#include "netware/tests/NetWareFixture.h"
#include "tests/ScriptedNetWareStation.h"

// A card and a scripted station that answers in place of the fixture's own network, which stays off
// the LAN; the station holds the usual NetWare seed.
class ScriptedStationFixture : public NetWareFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(nwtest::StartCard(cards));
        std::string error;
        ASSERT_TRUE(station.Start(error)) << error;
        for (const char* line : nwtest::kNetWareSeed) {
            ASSERT_EQ(station.Control(line), "ok") << line;
        }
    }

    nwtest::ScriptedNetWareStation station;
};

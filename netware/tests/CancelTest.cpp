// A NetWare call cancelled through the calling thread's token sends nothing more (no further try) and
// ends as one the network never answered.
#include <memory>

#include "netware/tests/ScriptedStationFixture.h"
#include "platform/services/CallCancel.h"

namespace {

using nwtest::ScriptedNetWareStation;

using CancelledCallTest = ScriptedStationFixture;

TEST_F(CancelledCallTest, SendsNothingMoreAndEndsUnanswered) {
    struct Case {
        const char* name;
        bool cancelledFirst;
        int requests;
    } cases[] = {{"cancelled before it is sent", true, 0}, {"cancelled while it waits", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = station.Requests("scan-objects");
        auto token = std::make_shared<plat::CallCancel>();
        if (c.cancelledFirst) {
            token->Cancel();
        }
        station.Take("scan-objects", [](const std::vector<std::string>&, int) {
            return ScriptedNetWareStation::Answer{.fields = {}, .silent = true};
        });
        // The Cancel comes as the request reaches the station, long before the client would try again.
        station.Watch([token](const std::vector<std::string>& fields) {
            if (fields.at(0) == "scan-objects") {
                token->Cancel();
            }
        });
        char buffer[64];
        std::uint32_t length = sizeof buffer - 1;
        std::int32_t count = 0;
        {
            const plat::CallCancelScope scope(token);
            EXPECT_EQ(NwListFs(buffer, &length, &count), kNwCannotConnect);
        }
        station.Watch(nullptr);
        // A call answered after it: the station has seen every request the client sent before.
        std::uint32_t treeLength = sizeof buffer - 1;
        EXPECT_EQ(NwListTrees(buffer, &treeLength, &count), kNwOk);
        EXPECT_EQ(station.Requests("scan-objects") - before, c.requests);
    }
}

}  // namespace

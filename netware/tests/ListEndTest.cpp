// The file server and tree lists end where the scan ends, and only there: a round of the scan that
// goes unanswered (the first, a later one, or late in a long list) fails the list with the records
// before it, however many there were, and is never taken for the list's end.
#include <string>
#include <vector>

#include "netware/tests/ScriptedStationFixture.h"

namespace {

using nwtest::ScriptedNetWareStation;

struct ListCase {
    const char* call;
    NwResult (*list)(char*, std::uint32_t*, std::int32_t*);
    const char* prefix;  // of the names added to the station: the seed holds FS1, FS2 and ACME
    int seeded;
};

const ListCase kLists[] = {{"scan-objects", NwListFs, "FS", 2}, {"tree-scan", NwListTrees, "T", 1}};

using ListEndTest = ScriptedStationFixture;

TEST_F(ListEndTest, AnUnansweredRoundFailsTheListWithTheNamesBeforeIt) {
    struct Case {
        int names;        // on the network
        int answered;     // rounds answered before the station stops answering the scan
    };
    const Case cases[] = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, -1}, {601, 513}, {601, -1}};
    for (const ListCase& list : kLists) {
        int added = 0;
        for (const Case& c : cases) {
            const std::string what = std::string(list.call) + " of " + std::to_string(c.names) + ", " +
                                     std::to_string(c.answered) + " rounds answered";
            for (; list.seeded + added < c.names; ++added) {
                const std::string name = list.prefix + std::to_string(100 + added);
                ASSERT_EQ(station.Control((list.call == std::string("tree-scan") ? "tree " : "server ") + name),
                          "ok");
            }
            const int before = station.Requests(list.call);
            station.Take(list.call, [&c, before](const std::vector<std::string>&, int earlier)
                                        -> std::optional<ScriptedNetWareStation::Answer> {
                if (c.answered < 0 || earlier - before < c.answered) {
                    return std::nullopt;
                }
                return ScriptedNetWareStation::Answer{.fields = {}, .silent = true};
            });
            std::string buffer(16000, ' ');
            std::uint32_t length = static_cast<std::uint32_t>(buffer.size() - 1);
            std::int32_t count = -1;
            const NwResult result = list.list(buffer.data(), &length, &count);
            station.Take(list.call, [](const std::vector<std::string>&, int) { return std::nullopt; });
            if (c.answered < 0) {
                EXPECT_EQ(result, kNwOk) << what;
                EXPECT_EQ(count, c.names) << what;
                continue;
            }
            EXPECT_EQ(result, kNwCannotConnect) << what;
            EXPECT_EQ(count, c.answered) << what << ": the names before, counted";
            std::uint32_t allLength = static_cast<std::uint32_t>(buffer.size() - 1);
            std::string all(buffer.size(), ' ');
            std::int32_t allCount = 0;
            ASSERT_EQ(list.list(all.data(), &allLength, &allCount), kNwOk);
            std::size_t at = 0;
            for (int i = 0; i < c.answered; ++i) {
                at = all.find(',', all.find(',', at) + 1) + 1;
            }
            EXPECT_EQ(std::string(buffer.c_str()), all.substr(0, at)) << what;
        }
    }
}

}  // namespace

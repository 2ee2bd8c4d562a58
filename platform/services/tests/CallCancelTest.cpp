#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/services/CallCancel.h"

namespace {

// A token reaches only the thread that took it, for its scope; an inner scope gives the outer back.
TEST(CallCancel, TokenBelongsToItsThreadAndScope) {
    auto outer = std::make_shared<plat::CallCancel>();
    auto inner = std::make_shared<plat::CallCancel>();
    EXPECT_FALSE(plat::CallCancelled());
    {
        const plat::CallCancelScope outerScope(outer);
        outer->Cancel();
        EXPECT_TRUE(plat::CallCancelled());
        bool otherThreadSaw = true;
        std::thread([&] { otherThreadSaw = plat::CallCancelled(); }).join();
        EXPECT_FALSE(otherThreadSaw);
        {
            const plat::CallCancelScope innerScope(inner);
            EXPECT_FALSE(plat::CallCancelled());
        }
        EXPECT_TRUE(plat::CallCancelled());
    }
    EXPECT_FALSE(plat::CallCancelled());
}

// A wait goes in slices of at most the slice length, as many as make up its whole, and ends at the
// slice that brings what it waits for or after the one during which the call was cancelled.
TEST(CallCancel, AWaitGoesInSlicesUntilReadyCancelledOrOver) {
    constexpr std::uint32_t kSlice = plat::kCallCancelSliceMs;
    struct Case {
        std::uint64_t totalMs;
        int readyAt;      // the slice that brings it; 0: none
        int cancelledIn;  // the slice during which the call is cancelled; 0: none
        plat::SlicedWait result;
        std::vector<std::uint32_t> slices;
    } cases[] = {
        {250, 0, 0, plat::SlicedWait::kTimedOut, {kSlice, kSlice, 50}},
        {250, 2, 0, plat::SlicedWait::kReady, {kSlice, kSlice}},
        {250, 0, 1, plat::SlicedWait::kCancelled, {kSlice}},
        {250, 0, 3, plat::SlicedWait::kCancelled, {kSlice, kSlice, 50}},
        {0, 0, 0, plat::SlicedWait::kTimedOut, {0}},
    };
    for (const Case& c : cases) {
        auto token = std::make_shared<plat::CallCancel>();
        const plat::CallCancelScope scope(token);
        std::vector<std::uint32_t> slices;
        const plat::SlicedWait result = plat::WaitInSlices(c.totalMs, [&](std::uint32_t sliceMs) {
            slices.push_back(sliceMs);
            if (static_cast<int>(slices.size()) == c.cancelledIn) {
                token->Cancel();
            }
            return static_cast<int>(slices.size()) == c.readyAt;
        });
        EXPECT_EQ(result, c.result) << c.totalMs << " " << c.readyAt << " " << c.cancelledIn;
        EXPECT_EQ(slices, c.slices) << c.totalMs << " " << c.readyAt << " " << c.cancelledIn;
    }
    auto cancelled = std::make_shared<plat::CallCancel>();
    cancelled->Cancel();
    const plat::CallCancelScope scope(cancelled);
    EXPECT_EQ(plat::WaitInSlices(250, [](std::uint32_t) { return true; }), plat::SlicedWait::kCancelled)
        << "a call cancelled before it waits does not wait";
}

// Once the process ends its calls, every thread's call counts as cancelled, with a token or without.
// There is no way back, so it is seen in a child process of its own: the other tests of this program
// go on uncancelled, in any order.
TEST(CallCancel, EveryCallCancelledReachesEveryThread) {
    EXPECT_EXIT(
        {
            plat::CancelEveryCall();
            bool otherThreadSaw = false;
            std::thread([&] {
                const plat::CallCancelScope scope(std::make_shared<plat::CallCancel>());
                otherThreadSaw = plat::CallCancelled();
            }).join();
            std::_Exit(plat::CallCancelled() && otherThreadSaw ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(plat::CallCancelled()) << "this process's calls go on";
}

}  // namespace

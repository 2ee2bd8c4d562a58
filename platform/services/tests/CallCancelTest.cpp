#include <gtest/gtest.h>

#include <memory>
#include <thread>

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

// Once the process ends its calls, every thread's call counts as cancelled, with a token or without.
TEST(CallCancel, EveryCallCancelledReachesEveryThread) {
    plat::CancelEveryCall();
    EXPECT_TRUE(plat::CallCancelled());
    bool otherThreadSaw = false;
    std::thread([&] {
        const plat::CallCancelScope scope(std::make_shared<plat::CallCancel>());
        otherThreadSaw = plat::CallCancelled();
    }).join();
    EXPECT_TRUE(otherThreadSaw);
}

}  // namespace

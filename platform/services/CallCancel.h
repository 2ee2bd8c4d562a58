#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

// A call that waits on the network for someone who may give up on it: the console's Cancel in its
// wait box, or the console ending. Every exchange looks at the calling thread's token before each
// send and at each receive round, and waits in slices of at most kCallCancelSliceMs, so that a
// cancelled call sends nothing more and returns soon after the Cancel.
namespace plat {

// The longest a wait on the network goes without looking at the calling thread's token.
constexpr int kCallCancelSliceMs = 100;

// Shared by the one who may cancel and the thread that makes the call.
class CallCancel {
  public:
    void Cancel() { cancelled_.store(true, std::memory_order_release); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> cancelled_{false};
};

// Makes token the calling thread's for the scope's life; the outer one comes back after it.
class CallCancelScope {
  public:
    explicit CallCancelScope(std::shared_ptr<CallCancel> token);
    ~CallCancelScope();
    CallCancelScope(const CallCancelScope&) = delete;
    CallCancelScope& operator=(const CallCancelScope&) = delete;

  private:
    std::shared_ptr<CallCancel> outer_;
};

// Whether the calling thread's call was cancelled, or every call of the process was.
bool CallCancelled();

// The process is ending: every call, under way or made later on any thread, counts as cancelled.
void CancelEveryCall();

enum class SlicedWait { kReady, kTimedOut, kCancelled };

// Waits up to totalMs in slices of at most kCallCancelSliceMs, looking at the calling thread's token
// before each: waitSlice(ms) waits at most ms and answers whether what it waits for has come. The
// slices are counted rather than timed, so a wait that answers early does not stretch the whole.
// A total of 0 still asks once, without waiting.
template <class WaitSlice>
SlicedWait WaitInSlices(std::uint64_t totalMs, WaitSlice waitSlice) {
    std::uint64_t left = totalMs;
    do {
        if (CallCancelled()) {
            return SlicedWait::kCancelled;
        }
        const auto slice = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kCallCancelSliceMs));
        if (waitSlice(slice)) {
            return SlicedWait::kReady;
        }
        left -= slice;
    } while (left > 0);
    return CallCancelled() ? SlicedWait::kCancelled : SlicedWait::kTimedOut;
}

}  // namespace plat

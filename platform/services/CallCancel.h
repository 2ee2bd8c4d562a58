#pragma once

#include <atomic>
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

}  // namespace plat

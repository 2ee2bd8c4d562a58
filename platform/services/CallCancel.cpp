/*
 * Keeps the calling thread's token in a thread-local slot that CallCancelScope swaps in and puts
 * back, plus one process-wide flag that CancelEveryCall sets for good and CallCancelled checks
 * first.
 */
#include "platform/services/CallCancel.h"

#include <utility>

namespace plat {

namespace {
std::atomic<bool> gEveryCallCancelled{false};
thread_local std::shared_ptr<CallCancel> tToken;
}  // namespace

CallCancelScope::CallCancelScope(std::shared_ptr<CallCancel> token) : outer_(std::move(tToken)) {
    tToken = std::move(token);
}

CallCancelScope::~CallCancelScope() {
    tToken = std::move(outer_);
}

bool CallCancelled() {
    return gEveryCallCancelled.load(std::memory_order_acquire) || (tToken != nullptr && tToken->Cancelled());
}

void CancelEveryCall() {
    gEveryCallCancelled.store(true, std::memory_order_release);
}

}  // namespace plat

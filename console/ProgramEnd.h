#pragma once

namespace console {

// Ends the program at once while a call to a card is still under way on a worker: nothing that call
// uses is torn down (no static object is destroyed, no library unloaded, no thread joined). What was
// written to the standard streams is flushed first.
[[noreturn]] void EndLeavingCallsRunning(int code);

}  // namespace console

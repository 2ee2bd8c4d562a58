#pragma once

class QApplication;

namespace console {

// In every window of the console a number box or a choice list changes by the mouse wheel only when
// it already has the focus: a wheel passing over another changes nothing, nor gives it the focus.
void KeepWheelToFocusedControls(QApplication& application);

}  // namespace console

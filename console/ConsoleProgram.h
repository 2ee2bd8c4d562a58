#pragma once

#include <functional>

namespace console {

class NewLook;

// The console program's life: its window opened, its first detection, its loop, and its end. With
// --exit-after-detection it ends once the first detection has filled the list, saying how many print
// servers it lists (a smoke test's run). afterDetection, when given, runs once the first detection
// is done (a test's driver of the real program). Ctrl-C and SIGTERM end it as closing its window
// does. Its end gives up every call to a card and waits for them a moment only: a call still under
// way then is left running, and the program ends without tearing down what it uses.
int RunConsoleProgram(int argc, char** argv, const std::function<void(NewLook&)>& afterDetection = {});

}  // namespace console

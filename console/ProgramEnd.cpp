#include "console/ProgramEnd.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace console {

// No leak check follows, under the sanitizers either: it would count what the skipped teardown frees
// (the libraries' caches, the font configuration), not memory lost.
void EndLeavingCallsRunning(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace console

#include "console/ProgramEnd.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace console {

void EndLeavingCallsRunning(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _exit skips the check that the leak checker runs at a normal end; it is run here instead,
    // and ends the program with the checker's exit code when it finds a leak.
    __lsan_do_leak_check();
#endif
    _exit(code);
}

}  // namespace console

#pragma once

#include <string>

#include "platform/window/Window.h"

// A window class that a test's asynchronous transports registered, taken back as the test ends
// (declared before the transports, it goes after them): a class stays registered for the process, so
// a repeat of the test in the same process would make no window.
struct ClassTakenBack {
    std::string name;
    ~ClassTakenBack() { plat::UnregisterWindowClass(name); }
};

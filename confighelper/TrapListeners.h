#pragma once

#include "platform/window/Window.h"
#include "transport/DatagramTransport.h"

// The library's three trap listeners (UDP port 162, IPX socket 0x9010, DLC SAP 12), each receiving on
// a thread of its own, and the console window their notice lines go to: the lines are set as its text
// on the thread that calls HelperInitialize, from its message loop.
void OpenTrapListeners(ModuleInstance instance);
void CloseTrapListeners();

void SetNoticeWindow(plat::WindowHandle window);
plat::WindowHandle NoticeWindow();

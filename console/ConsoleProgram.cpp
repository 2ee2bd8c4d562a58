/*
 * Starts the application, wires the commands and opens the main window, with stop signals tied to
 * the window before it loads. A failed load returns 1 before the loop runs. Once the loop ends,
 * every call is cancelled and the window closed, and the program exits at once when calls are
 * still running.
 */
#include "console/ConsoleProgram.h"

#include <iostream>

#include "console/CommandWiring.h"
#include "console/ProgramEnd.h"
#include "console/StopSignals.h"
#include "console/core/ConsoleApplication.h"
#include "console/core/ConsoleState.h"
#include "console/core/FaultRule.h"
#include "console/core/NewLook.h"
#include "console/core/QueuePump.h"
#include "platform/services/CallCancel.h"

namespace console {

int RunConsoleProgram(int argc, char** argv, const std::function<void(NewLook&)>& afterDetection) {
    ConsoleApplication application(argc, argv);
    const bool exitAfterDetection = application.arguments().contains("--exit-after-detection");
    WireCommands();
    QueuePump pump;
    NewLook window;
    // The pipe's notifier is parented to the window, so it is destroyed with the window.
    QuitOnStopSignals(&window);
    try {
        if (!window.Form_Load()) {
            return 1;
        }
    } catch (const std::exception& fault) {
        EndOnFault(fault);
    }
    window.show();
    // The lambda captures by reference, which is sound only because exec runs inside this function
    // and these locals outlive every callback.
    window.FirstDetectionAfterSplash([&] {
        if (exitAfterDetection) {
            std::cout << State().rows.size() << " print servers listed" << std::endl;
            window.close();
        } else if (afterDetection) {
            afterDetection(window);
        }
    });
    const int code = application.exec();
    plat::CancelEveryCall();  // the process is ending
    window.close();           // after a stop signal; nothing more once the window was closed
    // Only this path skips destroying the window, the application and the statics; otherwise they
    // are torn down on return.
    if (window.LeftCallsRunning()) {
        EndLeavingCallsRunning(code);
    }
    return code;
}

}  // namespace console

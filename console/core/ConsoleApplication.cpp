/*
 * Names the application and its organization, which Qt's settings and standard paths use. Sends
 * wheel events to focused controls, and catches any std::exception that escapes an event's
 * delivery.
 */
#include "console/core/ConsoleApplication.h"

#include "console/core/FaultRule.h"
#include "console/core/FocusedWheel.h"

namespace console {

ConsoleApplication::ConsoleApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Quillmar");
    setOrganizationName("Vorlane");
    KeepWheelToFocusedControls(*this);
}

bool ConsoleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& fault) {
        ShowFault(fault);
        // The event counts as not handled, and the event loop goes on.
        return false;
    }
}

}  // namespace console

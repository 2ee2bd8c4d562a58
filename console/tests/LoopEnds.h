#pragma once

// The console's loop told to exit while a question stands, as a stop signal or the end of the
// person's session tells it: the real box is up (no hook answers it) when the application's loop
// ends, which ends every loop nested in it.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "console/core/Messages.h"

namespace consoletest {

// Runs command inside the application's loop, which is told to exit once a real question box is up;
// true when one was. The caller answers the boxes through its hook again afterwards.
inline bool EndLoopAtQuestion(const std::function<void()>& command) {
    console::SetMessageHook({});
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            asked = true;
            poll.stop();
            QCoreApplication::exit(0);
        }
    });
    poll.start(10);
    QTimer::singleShot(0, command);
    QCoreApplication::exec();  // returns once the command has ended too: its loops end with it
    return asked;
}

}  // namespace consoletest

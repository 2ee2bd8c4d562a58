#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

#include "console/cardcalls/frmCardWait.h"
#include "console/tests/TestPoll.h"

namespace consoletest {

// The box of a wait on a print server (or the NetWare network, or the spooler) while it shows.
inline console::frmCardWait* ShownWaitBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<console::frmCardWait*>(window);
        if (box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Runs `act` on the next wait box once it shows; a box that never comes within a generous while is
// a failure of the test (the command then waited on the console's own thread).
inline void OnWaitBox(std::function<void(console::frmCardWait&)> act) {
    auto tries = std::make_shared<int>(0);
    PollDuringTest(10, [act = std::move(act), tries] {
        console::frmCardWait* box = ShownWaitBox();
        if (box == nullptr && ++*tries < 3000) {
            return false;
        }
        if (box == nullptr) {
            ADD_FAILURE() << "no wait box came up";
            return true;
        }
        act(*box);
        return true;
    });
}

}  // namespace consoletest

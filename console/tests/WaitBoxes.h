#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

#include "console/cardcalls/frmCardWait.h"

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
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, tries] {
        console::frmCardWait* box = ShownWaitBox();
        if (box == nullptr && ++*tries < 3000) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (box == nullptr) {
            ADD_FAILURE() << "no wait box came up";
            return;
        }
        act(*box);
    });
    poll->start(10);
}

}  // namespace consoletest

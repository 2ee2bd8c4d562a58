#include "console/cardcalls/BusyScope.h"

#include <QApplication>
#include <QWidget>

namespace console {

namespace {

int gOpenScopes = 0;  // the console's one thread opens and closes them

}  // namespace

BusyScope::BusyScope() {
    ++gOpenScopes;
}

BusyScope::~BusyScope() {
    if (--gOpenScopes == 0) {
        emit Busy().Idle();
    }
}

bool WindowBusy() {
    return gOpenScopes > 0 || QApplication::activeModalWidget() != nullptr;
}

BusyNotices::BusyNotices() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

// Looked at once whatever hid the dialog has had its turn: it may open the next one at once.
bool BusyNotices::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!WindowBusy()) {
                        emit Idle();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return false;
}

BusyNotices& Busy() {
    static BusyNotices notices;
    return notices;
}

}  // namespace console

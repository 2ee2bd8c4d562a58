#include "console/core/FocusedWheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace console {

namespace {

// The number box or choice list the object is, or is the editing part of.
QWidget* WheelChanged(QObject* object) {
    for (int level = 0; level < 2 && object != nullptr; ++level, object = object->parent()) {
        if (qobject_cast<QAbstractSpinBox*>(object) != nullptr ||
            qobject_cast<QComboBox*>(object) != nullptr) {
            return static_cast<QWidget*>(object);
        }
    }
    return nullptr;
}

class FocusedWheel : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // The focus comes by the keyboard or a click, never by a passing wheel.
            QWidget* control = WheelChanged(watched);
            if (control == watched && control->focusPolicy() == Qt::WheelFocus) {
                control->setFocusPolicy(Qt::StrongFocus);
            }
        }
        if (event->type() == QEvent::Wheel) {
            const QWidget* control = WheelChanged(watched);
            if (control != nullptr && !control->hasFocus()) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

}  // namespace

void KeepWheelToFocusedControls(QApplication& application) {
    application.installEventFilter(new FocusedWheel(&application));
}

}  // namespace console

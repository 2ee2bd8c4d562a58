#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "console/tests/MessageRecorder.h"

namespace consoletest {

// While it lives, message boxes are the real ones: each that comes up is recorded once it has taken
// the focus, and closed with Enter, as a person closes it; the window gets the activation back, as a
// window system gives it (the offscreen platform does not). The recorder answers them again after.
class RealMessageBoxes {
  public:
    RealMessageBoxes(MessageRecorder& recorder, QWidget* window) : recorder_(recorder) {
        console::SetMessageHook({});
        QObject::connect(&poll_, &QTimer::timeout, [this, window] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || QApplication::activeWindow() != box || box->focusWidget() == nullptr) {
                return;
            }
            shown_ << box->text();
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            QTimer::singleShot(0, window, [window] { window->activateWindow(); });
        });
        poll_.start(20);
    }
    ~RealMessageBoxes() { recorder_.Install(); }
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
    const QStringList& Shown() const { return shown_; }

  private:
    MessageRecorder& recorder_;
    QTimer poll_;
    QStringList shown_;
};

}  // namespace consoletest

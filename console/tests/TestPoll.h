#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace consoletest {

// Calls tick every `ms` on the console's thread until it returns true, or until its test has ended:
// what tick holds may point into that test's frame, so it never runs into a later test. The poll
// rests while tick runs, so that a loop tick opens never calls it again.
inline void PollDuringTest(int ms, std::function<bool()> tick) {
    auto* poll = new QTimer(qApp);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, [poll, tick = std::move(tick), test] {
        poll->stop();
        if (::testing::UnitTest::GetInstance()->current_test_info() == test && !tick()) {
            poll->start();
            return;
        }
        poll->deleteLater();
    });
    poll->start(ms);
}

}  // namespace consoletest

// The real console program, driven from inside for a test that watches it from outside: after its
// first detection it chooses a print server and runs a command, saying on its standard output what
// it sees; the test then ends it as a person would (a stop signal, or its window closed).
//   console_end_driver question MENU MAC
//       runs the command and says "question" once its question box is up (the real box).
//   console_end_driver cancel MENU MAC COUNT signal|close|waiting
//       says "detected", and once a line comes on its standard input (the card has fallen silent)
//       runs the command COUNT times, each time pressing Cancel in its wait box once the box is up,
//       then says "cancelled N" (the waits it cancelled); with close it then closes its window, with
//       waiting it runs the command once more and says "waiting" once its wait box is up.
//   console_end_driver jobs MENU MAC
//       opens the Job Queue (MENU) of the print server and says "jobs" once it is up; once a line
//       comes on its standard input (the spooler has stopped answering) it makes the refresh timer
//       tick and says "ticked" when the tick's call is under way (no wait box: "no tick" otherwise),
//       then runs View > Refresh, presses Cancel in each of its wait boxes and says "cancelled 1" at
//       the first.
//   console_end_driver stuck - -
//       waits on a call that no cancel stops (it reads its standard input, as a spooler call to a
//       stopped spooler waits), presses Cancel in its wait box and says "cancelled 1".
//   console_end_driver detecting first|refresh -
//       says "detecting" once a detection has sent its requests and waits for answers: the first
//       one, or (refresh) a Refresh run after it; the first one is cancelled in its dialog then.
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/ConsoleProgram.h"
#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/core/NewLook.h"
#include "console/core/PrinterList.h"
#include "console/core/dialogs/frmJobQueue.h"
#include "console/core/frmProgress.h"
#include "tests/QtPooledThreads.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Calls act (on the console's thread) each time the check finds the window it looks for up.
void Watch(const std::function<bool()>& check, const std::function<void()>& act) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [check, act] {
        if (check()) {
            act();
        }
    });
    poll->start(20);
}

template <typename Box>
Box* Front() {
    return qobject_cast<Box*>(QApplication::activeModalWidget());
}

struct Scenario {
    std::string kind;
    QString menu;
    QString mac;
    int count = 1;
    std::string end;
};

// A call that only its standard input ends: the program's end must not wait for it.
void Stuck() {
    Watch(
        [] { return Front<console::frmCardWait>() != nullptr && Front<console::frmCardWait>()->isVisible(); },
        [] { Front<console::frmCardWait>()->CancelButton()->click(); });
    console::WaitForCard("Waiting for the print spooler", [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &byte, 1);
    });
    Say("cancelled 1");
}

// Calls act once a line comes on the standard input.
void OnInput(QObject* context, const std::function<void()>& act) {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    QObject::connect(input, &QSocketNotifier::activated, context, [input, act] {
        char line[64];
        [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, line, sizeof line);
        input->setEnabled(false);
        act();
    });
}

// The Job Queue up; once a line comes (the spooler has stopped answering) its refresh timer ticks,
// its call left waiting on the spooler, and the person's View > Refresh waits too until Cancel.
void JobQueue(const Scenario& scenario, console::NewLook& window) {
    Watch([] { return Front<console::frmJobQueue>() != nullptr; },
          [said = false, &window]() mutable {
              if (said) {
                  return;
              }
              said = true;
              Say("jobs");
              OnInput(&window, [] {
                  console::frmJobQueue* queue = Front<console::frmJobQueue>();
                  QMetaObject::invokeMethod(queue->RefreshTimer(), "timeout");
                  Say(queue->TickUnderWay() ? "ticked" : "no tick");
                  Watch(
                      [] {
                          return Front<console::frmCardWait>() != nullptr &&
                                 Front<console::frmCardWait>()->isVisible();
                      },
                      [said = false]() mutable {
                          Front<console::frmCardWait>()->CancelButton()->click();
                          if (!said) {
                              said = true;
                              Say("cancelled 1");
                          }
                      });
                  queue->Action(4)->trigger();  // View > Refresh
              });
          });
    window.RunCommand(scenario.menu);
}

// The detection dialog with its requests sent, the library listening for answers.
console::frmProgress* Listening() {
    auto* progress = Front<console::frmProgress>();
    return progress != nullptr && progress->Lines()->count() > 0 && !progress->DetectionFinished() ? progress
                                                                                                   : nullptr;
}

// Says "detecting" once the detection of the given number (1 the first) listens; those before it
// are cancelled in their dialogs.
void WatchDetections(int sayAt) {
    Watch([] { return Listening() != nullptr; },
          [sayAt, seen = 0, dialog = QPointer<console::frmProgress>()]() mutable {
              console::frmProgress* progress = Listening();
              if (progress == dialog) {
                  return;
              }
              dialog = progress;
              if (++seen == sayAt) {
                  Say("detecting");
              } else if (auto* cancel = progress->findChild<QPushButton*>("cmdCancel")) {
                  cancel->click();
              }
          });
}

// Set before the program starts: its first detection is watched from the application's start.
int gSayDetectingAt = 0;

void WatchFromTheStart() {
    if (gSayDetectingAt > 0) {
        WatchDetections(gSayDetectingAt);
    }
}
Q_COREAPP_STARTUP_FUNCTION(WatchFromTheStart)

void Run(const Scenario& scenario, console::NewLook& window) {
    if (scenario.kind == "detecting") {
        if (gSayDetectingAt > 1) {
            window.RunCommand("mnuRefresh");
        }
        return;
    }
    if (scenario.kind == "stuck") {
        Stuck();
        return;
    }
    window.List()->SelectMac(scenario.mac);
    emit window.List()->ItemClicked();
    if (scenario.kind == "jobs") {
        JobQueue(scenario, window);
        return;
    }
    if (scenario.kind == "question") {
        Watch([] { return Front<QMessageBox>() != nullptr; },
              [said = false]() mutable {
                  if (!said) {
                      said = true;
                      Say("question");
                  }
              });
        window.RunCommand(scenario.menu);
        return;
    }
    auto cancelled = std::make_shared<int>(0);
    const int count = scenario.count;
    Watch(
        [] { return Front<console::frmCardWait>() != nullptr && Front<console::frmCardWait>()->isVisible(); },
        [cancelled, count, said = false]() mutable {
            if (*cancelled < count) {
                ++*cancelled;
                Front<console::frmCardWait>()->CancelButton()->click();
            } else if (!said) {
                said = true;
                Say("waiting");
            }
        });
    for (int i = 0; i < count; ++i) {
        window.RunCommand(scenario.menu);
    }
    Say(("cancelled " + std::to_string(*cancelled)).c_str());
    if (scenario.end == "close") {
        window.close();
    } else if (scenario.end == "waiting") {
        window.RunCommand(scenario.menu);
    }
}

// Runs the scenario once a line comes on the standard input.
void RunOnInput(const Scenario& scenario, console::NewLook& window) {
    Say("detected");
    OnInput(&window, [scenario, &window] { Run(scenario, window); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    Scenario scenario{argv[1], argv[2], argv[3], 1, {}};
    if (scenario.kind == "cancel" && argc >= 6) {
        scenario.count = std::stoi(argv[4]);
        scenario.end = argv[5];
    }
    if (scenario.kind == "detecting") {
        gSayDetectingAt = scenario.menu == "first" ? 1 : 2;
    }
    int programArgc = 1;
    const int code = console::RunConsoleProgram(programArgc, argv, [scenario](console::NewLook& window) {
        QTimer::singleShot(0, &window, [scenario, &window] {
            if (scenario.kind == "cancel") {
                RunOnInput(scenario, window);
            } else {
                Run(scenario, window);
            }
        });
    });
    AwaitPooledQtThreads();  // the application is gone: the leak check at exit follows
    return code;
}

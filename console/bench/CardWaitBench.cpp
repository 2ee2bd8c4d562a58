// How long the console leaves a person's input waiting while a command waits on a print server that
// answers nothing: a thread of its own queues a key for the console every 20 ms, as the window system
// would, and Esc two seconds into the command; each key is timed from its queuing to its handling on
// the console's thread. The figure is the longest such time over every command that waits on a card.
// Then what a Cancel lets go of: the time from Cancel in a wait on a silent card that speaks DLC to
// Printer Status of another such card shown, and from SIGTERM to the program's end with calls to a
// silent card in flight, two cancelled and one waited for (the real program, driven by
// console_end_driver).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "console/CommandWiring.h"
#include "console/bench/InputProbe.h"
#include "console/cardcalls/CardWait.h"
#include "console/cardcalls/frmCardWait.h"
#include "console/configuration/frmConfiguration.h"
#include "console/core/ConsoleApplication.h"
#include "console/core/ConsoleState.h"
#include "console/core/Messages.h"
#include "console/core/NewLook.h"
#include "console/core/PrinterList.h"
#include "console/core/QueuePump.h"
#include "console/properties/frmPrStatus.h"
#include "console/tests/DrivenConsole.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"
#include "tests/SimulatorProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSilentMac = "00005E520001";
// Two cards that speak DLC alone: every exchange with them takes the process's one SAP.
constexpr const char* kSilentDlcMac = "00005E520003";
constexpr const char* kCalmDlcMac = "00005E520004";
constexpr auto kCancelAfter = std::chrono::seconds(1);
constexpr auto kEscapeAfter = std::chrono::seconds(2);
consolebench::InputProbe gProbe;

// The console's application, which hands the probe every event it delivers.
class ProbedApplication : public console::ConsoleApplication {
  public:
    using ConsoleApplication::ConsoleApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        gProbe.Handled(event);
        return ConsoleApplication::notify(receiver, event);
    }
};

// A console that has detected one card, which then falls silent; exchanges wait as long as a site's.
struct Bench {
    bool Open(std::string& error) {
        if (!cards.Start(std::string("card Silent mac=") + kSilentMac + " ip=127.0.52.1 protocols=ip\n" +
                             "card SilentDlc mac=" + kSilentDlcMac + " ip=0.0.0.0 protocols=dlc\n" +
                             "card CalmDlc mac=" + kCalmDlcMac + " ip=0.0.0.0 protocols=dlc\n",
                         error)) {
            return false;
        }
        const auto snmp = plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kSnmpKey);
        snmp->WriteNumber("AutoDetectTimeout", 2);
        console::State() = console::ConsoleState();
        console::SetMessageHook(
            [](const console::MessageShown&) { return console::kOk; });  // no one to answer
        console::WireCommands();
        window = std::make_unique<console::NewLook>();
        if (!window->Form_Load()) {
            error = "the console did not start";
            return false;
        }
        window->show();
        window->FirstDetection();
        window->TrapKeeper()->stop();
        snmp->WriteNumber("UdpTimeOutInterval", 5);
        snmp->WriteNumber("UdpTotalRetries", 2);
        if (cards.Command("fault Silent all silent") != "ok") {
            error = "the card could not be made silent";
            return false;
        }
        Select(kSilentMac);
        return true;
    }
    void CloseConsole() {
        cards.Command("fault Silent all clear");
        console::AwaitCardWorkers();
        if (window != nullptr) {
            window->close();
            window.reset();
        }
    }
    void Select(const char* mac) {
        window->List()->SelectMac(mac);
        emit window->List()->ItemClicked();
    }
    ~Bench() { CloseConsole(); }

    consoletest::SimulatorProcess cards;
    console::QueuePump pump;
    std::unique_ptr<console::NewLook> window;
};

Bench* gBench = nullptr;

// A command on the silent card, the probe running while it waits; false when it could not be made.
struct Command {
    const char* name;
    std::function<bool(Bench&)> run;
};

// The menu command, probed from its start to its end.
Command FromMenu(const char* menu) {
    return {menu, [menu](Bench& bench) {
                gProbe.Start(bench.window.get(), kEscapeAfter);
                bench.window->Action(menu)->trigger();
                gProbe.Stop();
                return true;
            }};
}

// Network Interface opened while the card answers, a setting edited, the card silent, then OK,
// probed from OK to the dialog given back; the dialog is then cancelled.
bool NetworkInterfaceOk(Bench& bench) {
    if (bench.cards.Command("fault Silent all clear") != "ok") {
        return false;
    }
    bool probed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<console::frmConfiguration*>(window);
            if (dialog == nullptr || !dialog->isVisible() || QApplication::activeModalWidget() != dialog) {
                continue;
            }
            poll.stop();
            dialog->txtDescription->selectAll();
            dialog->txtDescription->insert("Moved upstairs");  // as typed: OK then writes it
            if (bench.cards.Command("fault Silent all silent") == "ok") {
                gProbe.Start(bench.window.get(), kEscapeAfter);
                dialog->pbuOK->click();
                gProbe.Stop();
                probed = true;
            }
            dialog->pbuCancel->click();
            return;
        }
    });
    poll.start(10);
    bench.window->Action("mnuConfigure")->trigger();
    return probed && bench.cards.Command("fault Silent all silent") == "ok";
}

// Every command that waits on a card.
const Command kCommands[] = {FromMenu("mnuPrStatus"),
                             FromMenu("mnuProtocolS"),
                             FromMenu("mnuFactory"),
                             FromMenu("mnuProperties"),
                             FromMenu("mnuTestPage"),
                             FromMenu("mnuConfigure"),
                             {"mnuConfigure.OK", NetworkInterfaceOk}};

void BM_InputWaitDuringACommandOnASilentCard(benchmark::State& bench, const Command* command) {
    if (gBench == nullptr || gBench->window == nullptr) {
        bench.SkipWithError("no console");
        return;
    }
    double longest = 0;
    for (auto _ : bench) {
        if (!command->run(*gBench)) {
            bench.SkipWithError("the command could not be made on the silent card");
            return;
        }
        longest = std::max(longest, gProbe.LongestWaitMs());
    }
    bench.counters["longest_input_wait_ms"] = longest;
}

// Runs act once the window of type Window is up and visible; polls every few milliseconds.
template <typename Window>
void OnWindow(QTimer& poll, const std::function<void(Window&)>& act) {
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window != nullptr && window->isVisible()) {
            poll.stop();
            act(*window);
        }
    });
    poll.start();
}

// Printer Status on the silent DLC card, cancelled a moment into its wait; then Printer Status on the
// other DLC card, timed from the Cancel to its dialog shown.
void BM_StatusOfAnotherCardAfterACancel(benchmark::State& bench) {
    if (gBench == nullptr || gBench->window == nullptr) {
        bench.SkipWithError("no console");
        return;
    }
    for (auto _ : bench) {
        if (gBench->cards.Command("fault SilentDlc all silent") != "ok") {
            bench.SkipWithError("the card could not be made silent");
            return;
        }
        Clock::time_point cancelled;
        QTimer cancel;
        OnWindow<console::frmCardWait>(cancel, [&](console::frmCardWait& box) {
            QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kCancelAfter), &box,
                               [&] {
                                   cancelled = Clock::now();
                                   box.CancelButton()->click();
                               });
        });
        gBench->Select(kSilentDlcMac);
        gBench->window->Action("mnuPrStatus")->trigger();
        std::optional<Clock::time_point> shown;
        QTimer status;
        OnWindow<console::frmPrStatus>(status, [&](console::frmPrStatus& dialog) {
            shown = Clock::now();
            dialog.reject();
        });
        gBench->Select(kCalmDlcMac);
        gBench->window->Action("mnuPrStatus")->trigger();
        gBench->cards.Command("fault SilentDlc all clear");
        if (!shown) {
            bench.SkipWithError("Printer Status of the other card never showed");
            return;
        }
        bench.SetIterationTime(std::chrono::duration<double>(*shown - cancelled).count());
    }
}

// The real program, two waits on the silent card cancelled and a third under way, then SIGTERM: timed
// to its end. Last: the console in this process is closed first.
void BM_SigtermToEndWithCancelledCallsInFlight(benchmark::State& bench) {
    if (gBench == nullptr) {
        bench.SkipWithError("no console");
        return;
    }
    gBench->CloseConsole();  // the program takes the trap listeners' ports of the network
    for (auto _ : bench) {
        gBench->cards.Command("fault Silent all clear");
        consoletest::DrivenConsole program;
        const QString errors = QDir::temp().filePath("console_card_wait_bench.err");
        if (!program.Start({"cancel", "mnuPrStatus", kSilentMac, "2", "waiting"}, errors) ||
            !program.WaitFor("detected") || gBench->cards.Command("fault Silent all silent") != "ok" ||
            !program.Go() || !program.WaitFor("cancelled 2") || !program.WaitFor("waiting")) {
            bench.SkipWithError("the program did not cancel its waits");
            return;
        }
        const Clock::time_point signalled = Clock::now();
        program.Signal(SIGTERM);
        if (program.End(60000) == "still running") {
            bench.SkipWithError("the program did not end");
            return;
        }
        bench.SetIterationTime(std::chrono::duration<double>(Clock::now() - signalled).count());
    }
    gBench->cards.Command("fault Silent all silent");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ProbedApplication application(argc, argv);
    QInputDevice::primaryKeyboard();  // made here, not by the first key the probe's thread makes
    std::string error;
    auto site = std::make_unique<Bench>();
    if (site->Open(error)) {
        gBench = site.get();
    } else {
        std::fprintf(stderr, "console_card_wait_bench: %s\n", error.c_str());
    }
    for (const Command& command : kCommands) {
        benchmark::RegisterBenchmark(
            (std::string("BM_InputWaitDuringACommandOnASilentCard/") + command.name).c_str(),
            BM_InputWaitDuringACommandOnASilentCard, &command)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const auto& [name, function] :
         {std::pair{"BM_StatusOfAnotherCardAfterACancel", &BM_StatusOfAnotherCardAfterACancel},
          std::pair{"BM_SigtermToEndWithCancelledCallsInFlight",
                    &BM_SigtermToEndWithCancelledCallsInFlight}}) {
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gBench = nullptr;
    site.reset();
    benchmark::Shutdown();
    return 0;
}

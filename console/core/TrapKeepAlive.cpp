#include "console/core/TrapKeepAlive.h"

#include <QTimer>

#include <chrono>
#include <mutex>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/Libraries.h"
#include "platform/services/CallCancel.h"

namespace console {

namespace {

constexpr int kKeepAliveMs = 60000;
TrapKeepAlive* gKeepAlive = nullptr;  // the console's one

}  // namespace

// A round's print servers, copied for its worker, and what it has sent; stop ends it where it is.
struct TrapKeepAlive::Round {
    struct Target {
        QByteArray mac;
        bool overDlc;
    };
    std::vector<Target> targets;
    std::chrono::steady_clock::time_point until;  // the turn on the SAP is waited for until then
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> stop{false};

    bool Stopped() const { return stop || plat::CallCancelled(); }

    // Keep-alives do not wait for an answer; only the SAP's turn may be waited for.
    void Run() {
        for (const Target& target : targets) {
            std::unique_lock turn(DlcExchanges(), std::defer_lock);
            if (target.overDlc && !turn.try_lock_until(until)) {
                return;  // the SAP stayed taken for the whole period: the next round goes
            }
            if (Stopped()) {
                return;
            }
            vantorel::HelperTrapKeepAlive(target.mac.constData());
            ++sent;
        }
    }
};

TrapKeepAlive::TrapKeepAlive(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), round_(std::make_shared<Round>()) {
    timer_->setObjectName("tmrTrapKeeper");
    timer_->setInterval(kKeepAliveMs);
    connect(timer_, &QTimer::timeout, this, &TrapKeepAlive::StartRound);
    gKeepAlive = this;
}

// A round still going stops; its worker ends by itself, with the round it owns.
TrapKeepAlive::~TrapKeepAlive() {
    StopRound();
    if (gKeepAlive == this) {
        gKeepAlive = nullptr;
    }
}

bool TrapKeepAlive::RoundRunning() const {
    return worker_ && !worker_->Done() && !round_->stop;
}

std::size_t TrapKeepAlive::LastRoundSent() const {
    return round_->sent;
}

void TrapKeepAlive::StartRound() {
    if (suspensions_ > 0 || (worker_ && !worker_->Done())) {
        return;
    }
    auto round = std::make_shared<Round>();
    for (const PrintServerEntry& entry : State().servers) {
        if (entry.detected == 1) {
            round->targets.push_back({entry.mac.toLatin1(), MayGoOverDlc(&entry)});
        }
    }
    round->until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timer_->interval());
    round_ = round;
    worker_.emplace([round] { round->Run(); });
}

void TrapKeepAlive::StopRound() {
    round_->stop = true;
    if (worker_) {
        worker_->Cancel();
    }
}

void TrapKeepAlive::Suspend() {
    if (suspensions_++ > 0) {
        return;
    }
    timerWasOn_ = timer_->isActive();
    timer_->stop();
    StopRound();  // what was sent stays counted; the rest is not sent
}

void TrapKeepAlive::Resume() {
    if (--suspensions_ == 0 && timerWasOn_) {
        timer_->start();
    }
}

KeepAliveSuspension::KeepAliveSuspension() : keepAlive_(gKeepAlive) {
    if (keepAlive_ != nullptr) {
        keepAlive_->Suspend();
    }
}

KeepAliveSuspension::~KeepAliveSuspension() {
    if (keepAlive_ != nullptr && keepAlive_ == gKeepAlive) {
        keepAlive_->Resume();
    }
}

}  // namespace console

#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "console/cardcalls/CardWait.h"

class QTimer;

namespace console {

// The keep-alive of the console's trap registrations: on every tick of its timer (tmrTrapKeeper) a
// keep-alive to each print server the last detection found, in table order. A round runs on a worker
// of its own, so that the console's thread never waits for a turn on the DLC SAP: like every other
// exchange of the console, a keep-alive that may go over DLC takes the SAP's turn (DlcExchanges)
// first, waiting for it when a call holds it, but no longer than the round's period. While a
// KeepAliveSuspension lives, none goes out.
class TrapKeepAlive : public QObject {
  public:
    explicit TrapKeepAlive(QObject* parent = nullptr);
    ~TrapKeepAlive() override;
    TrapKeepAlive(const TrapKeepAlive&) = delete;
    TrapKeepAlive& operator=(const TrapKeepAlive&) = delete;

    QTimer* Timer() const { return timer_; }
    // A round: the addresses are taken now and sent to on a worker. A round still going when the
    // next is due goes on alone; while suspended there is none.
    void StartRound();
    bool RoundRunning() const;
    // How many keep-alives the last round sent (fewer when it was stopped).
    std::size_t LastRoundSent() const;

  private:
    friend class KeepAliveSuspension;
    struct Round;
    void Suspend();
    void Resume();
    void StopRound();

    QTimer* timer_;
    std::shared_ptr<Round> round_;
    std::optional<CardWorker> worker_;
    int suspensions_ = 0;
    bool timerWasOn_ = false;
};

// While it lives no keep-alive goes to any print server: the timer is stopped and a round in
// flight stops where it is. Afterwards the timer runs again as it did before.
class KeepAliveSuspension {
  public:
    KeepAliveSuspension();
    ~KeepAliveSuspension();
    KeepAliveSuspension(const KeepAliveSuspension&) = delete;
    KeepAliveSuspension& operator=(const KeepAliveSuspension&) = delete;

  private:
    TrapKeepAlive* keepAlive_;
};

}  // namespace console

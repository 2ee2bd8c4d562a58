#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

// The console's calls to print servers, made from its own thread: each runs on a worker through
// WaitForCard, so that a silent print server never freezes the console. A Cancel ends the person's
// action that made the call: its later calls send nothing and answer kCardCallCancelled at once.
namespace console {

struct PrintServerEntry;

// The answer of a call that was cancelled, or not sent because an earlier one of the action was.
// No library result has this value; no message is shown for it.
constexpr std::int32_t kCardCallCancelled = -25000;

// One action of the person that talks to print servers (a menu command, a dialog's button): a
// Cancel during one of its calls stops every later one. Actions nest; each starts uncancelled.
class CardAction {
  public:
    CardAction();
    ~CardAction();
    CardAction(const CardAction&) = delete;
    CardAction& operator=(const CardAction&) = delete;

  private:
    bool outerCancelled_;
};

// Whether the current action was cancelled.
bool CardActionCancelled();

// Runs call, which talks to the print server of adapter and owns all it uses, on a worker while the
// console waits with waitingText ("Waiting for print server NAME" when empty); kCardCallCancelled
// when the person cancelled it or an earlier call of the action. On any other thread than the
// console's, call runs at once.
std::int32_t CallCard(const QString& adapter, const std::function<std::int32_t()>& call,
                      const QString& waitingText = {});

// Whether the last call that answered kCardCallCancelled had begun its exchange: its request may
// have reached the card before the Cancel stopped it.
bool CancelledCallBegan();

// Exchanges that may go over DLC take this first: the process's one SAP takes one at a time. A
// cancelled exchange stops within half a second, so the turn it holds is soon free.
std::timed_mutex& DlcExchanges();
// Whether exchanges with the print server may go over DLC; one not in the table may.
bool MayGoOverDlc(const PrintServerEntry* entry);

}  // namespace console

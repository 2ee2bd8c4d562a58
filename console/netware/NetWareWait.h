#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

#include "console/cardcalls/CardCalls.h"
#include "console/cardcalls/CardWait.h"
#include "console/netware/NetWareForms.h"

// The NetWare set-up's calls of the NetWare helper library wait for the NetWare network and the card,
// a minute and more when either is silent: they run on a worker while the console keeps answering.
namespace console {

// "Waiting for the NetWare network".
QString NetWareWaitingText();

// Whether a call also changes the card's service table: such a call may go over DLC, whose one SAP
// takes one exchange at a time.
enum class Reaches { kNetWare, kNetWareAndCard };

// Runs `call` on a worker (WaitForCard): it owns what it touches (texts copied in) and touches no
// widget and none of the console's globals. Empty when the person cancelled.
template <typename Result>
std::optional<Result> WaitForNetWare(std::function<Result()> call, Reaches reaches = Reaches::kNetWare) {
    const bool overDlc = reaches == Reaches::kNetWareAndCard && MayGoOverDlc(nullptr);
    return WaitForCard<Result>(NetWareWaitingText(), [call = std::move(call), overDlc] {
        std::unique_lock<std::timed_mutex> oneAtATime(DlcExchanges(), std::defer_lock);
        if (overDlc) {
            oneAtATime.lock();
        }
        ExchangeBegins();
        return call();
    });
}

// A list export read on a worker (ReadNetWareList); empty when the person cancelled.
std::optional<NetWareList> WaitForNetWareList(ListCall call);

}  // namespace console

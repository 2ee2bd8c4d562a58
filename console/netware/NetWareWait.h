#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "console/core/CardWait.h"
#include "console/netware/NetWareForms.h"

// The NetWare set-up's calls of the NetWare helper library wait for the NetWare network and the card,
// a minute and more when either is silent: they run on a worker while the console keeps answering.
namespace console {

// "Waiting for the NetWare network".
QString NetWareWaitingText();

// Runs `call` on a worker (WaitForCard): it owns what it touches (texts copied in) and touches no
// widget and none of the console's globals. Empty when the person cancelled.
template <typename Result>
std::optional<Result> WaitForNetWare(std::function<Result()> call) {
    return WaitForCard<Result>(NetWareWaitingText(), std::move(call));
}

// A list export read on a worker (ReadNetWareList); empty when the person cancelled.
std::optional<NetWareList> WaitForNetWareList(ListCall call);

}  // namespace console

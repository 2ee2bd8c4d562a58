/*
 * Supplies the waiting text for worker waits and runs a list export through ReadNetWareList on a
 * worker.
 */
#include "console/netware/NetWareWait.h"

#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kWaitingForNetWare = 33100;

}  // namespace

QString NetWareWaitingText() {
    return LoadString(kWaitingForNetWare);
}

std::optional<NetWareList> WaitForNetWareList(ListCall call) {
    return WaitForNetWare<NetWareList>([call = std::move(call)] { return ReadNetWareList(call); });
}

}  // namespace console

#pragma once

#include <mutex>

#include "console/core/Libraries.h"
#include "netware/Tessik.h"

// The NetWare helper library's exports the console calls, bound by name on first use like the core's.
// Each call waits for the NetWare network or the card (a minute and more when one does not answer),
// so the console makes them on a worker (WaitForNetWare), and one at a time: an export makes several
// calls of the NetWare client, whose state the exports share, and a call that a cancelled wait left
// running must finish before the next one starts.
namespace console::tessik {

inline std::mutex& NetWareCallLock() {
    static auto* lock = new std::mutex;  // never destroyed: a worker may hold it at exit
    return *lock;
}

template <typename Function>
class NetWareExport;

template <typename Result, typename... Args>
class NetWareExport<Result(Args...)> {
  public:
    explicit constexpr NetWareExport(const char* name) : export_("Tessik.dll", name) {}

    Result operator()(Args... args) {
        const std::lock_guard lock(NetWareCallLock());
        return export_(args...);
    }

  private:
    LateExport<Result(Args...)> export_;
};

#define CONSOLE_NETWARE_FUNCTION(name) inline NetWareExport<decltype(::name)> name(#name)

CONSOLE_NETWARE_FUNCTION(NwBiLogin);
CONSOLE_NETWARE_FUNCTION(NwNdsLogin);
CONSOLE_NETWARE_FUNCTION(NwListFs);
CONSOLE_NETWARE_FUNCTION(NwListTrees);
CONSOLE_NETWARE_FUNCTION(NwBiGetQueueList);
CONSOLE_NETWARE_FUNCTION(NwBiGetPsList);
CONSOLE_NETWARE_FUNCTION(NwNdsGetContext);
CONSOLE_NETWARE_FUNCTION(NwNdsBrowse);
CONSOLE_NETWARE_FUNCTION(NwGetVerInfo);
CONSOLE_NETWARE_FUNCTION(NwStateOfAuthentication);
CONSOLE_NETWARE_FUNCTION(NwBiCreateQueue);
CONSOLE_NETWARE_FUNCTION(NwNdsCreateQueue);
CONSOLE_NETWARE_FUNCTION(NwBiDeleteQueue);
CONSOLE_NETWARE_FUNCTION(NwNdsDeleteQueue);
CONSOLE_NETWARE_FUNCTION(NwBiCreatePrintServer);
CONSOLE_NETWARE_FUNCTION(NwNdsCreatePs);
CONSOLE_NETWARE_FUNCTION(NwBiVerifyPs);
CONSOLE_NETWARE_FUNCTION(NwNdsVerifyPs);
CONSOLE_NETWARE_FUNCTION(NwBiAddSerList);
CONSOLE_NETWARE_FUNCTION(NwNdsAddSerList);
CONSOLE_NETWARE_FUNCTION(NwBiRmSerList);
CONSOLE_NETWARE_FUNCTION(NwNdsRmSerList);
CONSOLE_NETWARE_FUNCTION(NwSNMPModifyMode);
CONSOLE_NETWARE_FUNCTION(NwSNMPInit);
CONSOLE_NETWARE_FUNCTION(NwSNMPGetJobCheckDelay);
CONSOLE_NETWARE_FUNCTION(NwSNMPSetJobCheckDelay);
CONSOLE_NETWARE_FUNCTION(NwSNMPGetCfgCheckDelay);
CONSOLE_NETWARE_FUNCTION(NwSNMPSetCfgCheckDelay);

}  // namespace console::tessik

#pragma once

#include <optional>
#include <vector>

#include "console/netware/ServicedQueues.h"
#include "netware/TessikResults.h"

// One queue's service by the card, put in place or taken away in the NetWare directory and in the
// card's service table in one call of the NetWare helper library. The card's printer object is
// named from the mode (CardPrinterName); a directory queue and print server are dotted names. The
// call runs on a worker (WaitForNetWare): empty when the person cancelled the wait.
namespace console {

std::optional<NwResult> AddService(const ServicedQueue& service);
std::optional<NwResult> RemoveService(const ServicedQueue& service);

// After a Cancel of such a call: when it had begun, the directory and the card may each have taken
// their part, and the person is told so by the message `id`.
void TellCancelledService(int id);

// Whether a failed call stopped at the card, after the directory had been changed.
bool FailedAtTheCard(NwResult result);

// The services in the card's service table as the card holds them now; the read's result, none when
// the person cancelled its wait.
std::optional<NwResult> ReadCardServices(const QString& adapter, std::vector<ServicedQueue>& services);

}  // namespace console

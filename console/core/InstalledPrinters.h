#pragma once

#include <QString>

#include <vector>

#include "console/core/ConsoleState.h"

// The printer map: the CUPS queues whose device URI "vorlane:/PORT" names a port of the port map,
// with the print server each prints to.
namespace console {

// The map as the spooler's queues and the port map are now; empty when the spooler cannot be asked.
// Touches no console table, so any thread may read it.
std::vector<InstalledPrinter> ReadInstalledPrinters();
// Rebuilds the console's map (ReadInstalledPrinters).
void MatchInstalledPrinters();
// The queues that print to the print server of that hardware address, in map order.
std::vector<QString> InstalledPrintersOf(const QString& mac);

}  // namespace console

/*
 * Builds the printer map by joining the spooler's queues with the port map in the store. Each
 * queue's device URI gives a port, and that port's key under the adapter ports key gives its
 * hardware address. MatchInstalledPrinters keeps the result in the console state, where
 * InstalledPrintersOf looks up queues by address.
 */
#include "console/core/InstalledPrinters.h"

#include "console/core/ConsoleState.h"
#include "platform/spooler/DeviceUri.h"
#include "platform/spooler/Spooler.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace console {

std::vector<InstalledPrinter> ReadInstalledPrinters() {
    std::vector<InstalledPrinter> map;
    std::vector<plat::PrinterDevice> queues;
    const auto ports = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kAdapterPortsKey);
    // Either failure gives the empty map.
    if (!ports || !plat::EnumPrinters(queues)) {
        return map;
    }
    for (const plat::PrinterDevice& queue : queues) {
        const std::optional<std::string> port = plat::PortOfDeviceUri(queue.deviceUri);
        if (!port) {
            continue;
        }
        const auto key = plat::StoreKeyHandle::Open(ports->Get(), port->c_str());
        // A queue whose port key or MAC Address text is missing is left out.
        const std::optional<std::string> mac = key ? key->ReadText("MAC Address") : std::nullopt;
        if (mac) {
            map.push_back({QString::fromStdString(queue.name), QString::fromStdString(*mac).trimmed(),
                           QString::fromStdString(*port)});
        }
    }
    return map;
}

void MatchInstalledPrinters() {
    State().installedPrinters = ReadInstalledPrinters();
}

std::vector<QString> InstalledPrintersOf(const QString& mac) {
    std::vector<QString> printers;
    for (const InstalledPrinter& installed : State().installedPrinters) {
        if (SameMac(installed.mac, mac)) {
            printers.push_back(installed.printer);
        }
    }
    return printers;
}

}  // namespace console

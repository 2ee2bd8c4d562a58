/*
 * Adds or removes one queue's service through the NetWare helper library, and reads the card's
 * service table, each on a worker. TextsOf copies the queue's settings into byte arrays on the
 * console's thread. Call hands those arrays to the bindery export or the directory export by mode,
 * marking the call as reaching the card so that DLC exchanges run one at a time. FailedAtTheCard
 * classifies a failing result by whether it lies in the directory's result range.
 */
#include "console/netware/ServiceCalls.h"

#include <algorithm>
#include <memory>

#include "console/core/Messages.h"
#include "console/netware/NetWareForms.h"
#include "console/netware/NetWareLibraries.h"
#include "console/netware/NetWareWait.h"

namespace console {

namespace {

// Results from kNwCannotConnect through kNwPrinterNotCreated count as directory failures;
// FailedAtTheCard treats any other nonzero result as the card's.
constexpr NwResult kFirstDirectoryResult = kNwCannotConnect;
constexpr std::uint32_t kServiceListRoom = 16384;
constexpr NwResult kLastDirectoryResult = kNwPrinterNotCreated;

bool IsBindery(int mode) {
    return mode == kBinderyPrintServer || mode == kBinderyRemotePrinter;
}

// The texts of one call, taken on the console's thread, where the set-up state lives.
struct ServiceTexts {
    QByteArray adapter;
    QByteArray host;
    QByteArray printer;
    QByteArray queue;
    QByteArray queueContext;  // empty for a bindery queue
    QByteArray printServer;
    QByteArray printServerContext;
    int mode = 0;
};

ServiceTexts TextsOf(const ServicedQueue& service) {
    ServiceTexts texts{NetWareText(NetWare().adapterName), NetWareText(service.queueHost),
                       NetWareText(CardPrinterName(service.mode))};
    texts.mode = service.mode;
    if (IsBindery(service.mode)) {
        texts.queue = NetWareText(service.queue);
        texts.printServer = NetWareText(service.printServer);
        return texts;
    }
    // Directory names are split into name and context; a bindery name is passed whole and its
    // contexts stay empty.
    const DottedName queue = SplitDottedName(service.queue);
    const DottedName printServer = SplitDottedName(service.printServer);
    texts.queue = NetWareText(queue.name);
    texts.queueContext = NetWareText(queue.context);
    texts.printServer = NetWareText(printServer.name);
    texts.printServerContext = NetWareText(printServer.context);
    return texts;
}

template <typename BinderyCall, typename DirectoryCall>
std::optional<NwResult> Call(const ServicedQueue& service, BinderyCall& bindery, DirectoryCall& directory) {
    return WaitForNetWare<NwResult>(
        [texts = TextsOf(service), &bindery, &directory]() mutable {
            if (IsBindery(texts.mode)) {
                return bindery(texts.adapter.constData(), texts.host.data(), texts.queue.data(), texts.mode,
                               texts.printServer.data(), texts.printer.data());
            }
            return directory(texts.adapter.constData(), texts.host.data(), texts.queue.constData(),
                             texts.queueContext.constData(), texts.mode, texts.printServer.constData(),
                             texts.printServerContext.constData(), texts.printer.constData());
        },
        Reaches::kNetWareAndCard);
}

}  // namespace

std::optional<NwResult> AddService(const ServicedQueue& service) {
    return Call(service, tessik::NwBiAddSerList, tessik::NwNdsAddSerList);
}

std::optional<NwResult> RemoveService(const ServicedQueue& service) {
    return Call(service, tessik::NwBiRmSerList, tessik::NwNdsRmSerList);
}

void TellCancelledService(int id) {
    if (CancelledExchangeBegan()) {
        ShowMessage(id, kWarning);
    }
}

bool FailedAtTheCard(NwResult result) {
    return result != kNwOk && (result < kFirstDirectoryResult || result > kLastDirectoryResult);
}

std::optional<NwResult> ReadCardServices(const QString& adapter, std::vector<ServicedQueue>& services) {
    // Shared so that the worker's write and the caller's read use one text, whichever of them
    // finishes last.
    auto list = std::make_shared<QString>();
    const std::optional<NwResult> result = WaitForNetWare<NwResult>(
        [name = NetWareText(adapter), list] {
            QByteArray buffer(static_cast<qsizetype>(kServiceListRoom) + 1, ' ');
            std::uint32_t length = kServiceListRoom;
            std::uint32_t count = 0;
            const NwResult read = tessik::NwSNMPInit(name.constData(), buffer.data(), &length, &count);
            *list = QString::fromLatin1(buffer.constData(), std::min(length, kServiceListRoom));
            return read;
        },
        Reaches::kNetWareAndCard);
    // The services are replaced only after a successful read; a failure or a cancel leaves them as
    // they were.
    if (result && *result == kNwOk) {
        services = ReadServicedQueues(*list);
    }
    return result;
}

}  // namespace console

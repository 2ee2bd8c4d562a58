/*
 * Builds and sends the sets that start a print server's firmware download. DownloadObjectsRequest
 * composes the first request's comma-separated values. StartDownload retries that set until it is
 * answered, then sends the start object once. Set pads each request's buffers and hands the send
 * to CallCard, which runs the TFTP helper or the SNMP library depending on the target.
 */
#include "console/properties/FirmwareRequests.h"

#include <memory>

#include "console/cardcalls/CardCalls.h"
#include "console/core/Libraries.h"

namespace console {

namespace {

constexpr int kSetOperation = 2;
constexpr int kOidSpare = 100;
constexpr std::int32_t kRefusedBySnmp = 25011;

const char* const kDownloadOids =
    "1.3.6.1.4.1.32473.11.5.1.12.2.2.0,1.3.6.1.4.1.32473.11.5.1.12.2.3.0,"
    "1.3.6.1.4.1.32473.11.5.1.12.2.7.0,1.3.6.1.4.1.32473.11.5.1.12.2.8.0,"
    "1.3.6.1.4.1.32473.11.5.1.12.2.4.0";
const char* const kStartOid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.5.0";
constexpr int kDownloadObjects = 5;

// One set, waited for with the console answering; the call owns its request.
std::int32_t Set(const DownloadTarget& target, DownloadRequest request, int count) {
    // The OID buffer gets kOidSpare extra NUL bytes, and its padded length is passed as the size.
    // The value text gets one NUL terminator, and valueLength counts only the text before it.
    const int oidLength = static_cast<int>(request.oidList.size()) + kOidSpare;
    request.oidList.resize(oidLength, '\0');
    const int valueLength = static_cast<int>(request.valueText.size());
    request.valueText.append('\0');
    // The lambda captures the request through a shared pointer, so the buffers stay alive as long
    // as any copy of the lambda does.
    auto owned = std::make_shared<DownloadRequest>(std::move(request));
    return CallCard(target.name, [name = target.name.toLatin1(), byAddress = target.byAddress, owned,
                                  oidLength, valueLength, count] {
        // The two libraries take different sizes: the TFTP helper gets the text length (4 for
        // "1,1"), and the SNMP call gets that length plus the terminator (5).
        if (byAddress) {
            std::uint32_t size = static_cast<std::uint32_t>(valueLength);
            return halbrin::HelperSetTFTPParameters(name.constData(), kSetOperation, owned->oidList.data(),
                                                    static_cast<std::uint32_t>(oidLength),
                                                    owned->valueText.data(), &size, count);
        }
        std::int32_t size = valueLength + 1;
        return vantorel::HelperSNMPTransact(name.constData(), kSetOperation, owned->oidList.data(), oidLength,
                                            owned->valueText.data(), &size, count);
    });
}

}  // namespace

DownloadRequest DownloadObjectsRequest(const QString& pcAddress, const QByteArray& path) {
    DownloadRequest request;
    request.oidList = kDownloadOids;
    request.valueText =
        "1,2,1,1,3," + pcAddress.toLatin1() + ",2," + QByteArray::number(path.size()) + "," + path + ",1,2";
    return request;
}

DownloadOutcome StartDownload(const DownloadTarget& target, const QString& pcAddress, const QByteArray& path,
                              int attempts, std::int32_t& result) {
    const DownloadRequest objects = DownloadObjectsRequest(pcAddress, path);
    // If attempts is zero or less, no set is made, result stays -1 and the outcome is kNoResponse.
    result = -1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        result = Set(target, objects, kDownloadObjects);
        if (result == 0) {
            // The start object is sent only once, with no retry, after the first accepted download
            // set.
            result = Set(target, {kStartOid, "1,1"}, 1);
            return result == 0                    ? DownloadOutcome::kStarted
                   : result == kCardCallCancelled ? DownloadOutcome::kCancelled
                                                  : DownloadOutcome::kNotStarted;
        }
        if (result == kCardCallCancelled) {
            return DownloadOutcome::kCancelled;
        }
        // Cancel and refusal end the tries at once, and any other failure tries again. With 3
        // attempts, two unanswered sets and an accepted third still reach the start.
        if (result == kRefusedBySnmp) {
            return DownloadOutcome::kRefused;
        }
    }
    return DownloadOutcome::kNoResponse;
}

}  // namespace console

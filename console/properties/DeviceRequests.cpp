/*
 * Reads and sets printer objects over SNMP through an adapter, by calling the library's exported
 * helpers on a worker through CallCard. Run owns the value buffer in shared storage, so a worker
 * left running after a cancelled wait keeps it alive. If the library reports the answer too long,
 * Run retries once with the size it asked for. Objects adds the comma-joined identifier list that
 * the transact helpers take, building it anew on each attempt. The four public calls choose the
 * helper and the operation, and they hand back the answer as Latin-1 text.
 */
#include "console/properties/DeviceRequests.h"

#include <QByteArray>

#include <functional>

#include "console/cardcalls/CardCalls.h"
#include "console/core/Libraries.h"

namespace console {

namespace {

// These spare zero bytes after the identifier list give the library room to write the answer's
// identifiers over it.
constexpr int kOidSpare = 100;
constexpr std::int32_t kSnmpGet = 0;
constexpr std::int32_t kSnmpSet = 2;
// With this result the library puts the size it needs into *size, and Run uses that size for its
// retry.
constexpr std::int32_t kAnswerTooLong = 25012;
// Larger than any answer a UDP datagram can carry.
constexpr std::int32_t kLargestAnswer = 1 << 17;

// Calls the library with a value buffer of `size` bytes holding `request` (blanks for a get). It owns
// all it uses: a cancelled wait leaves it running on its worker.
using Exchange = std::function<std::int32_t(char* values, std::int32_t* size)>;

// The buffer is held through a shared pointer copied into the worker's lambda, so it outlives Run
// if the wait is cancelled.
struct Buffer {
    QByteArray values;
    std::int32_t size = 0;
};

std::int32_t Run(const QString& adapter, const Exchange& exchange, const QByteArray& request, int bufferSize,
                 QString& answer) {
    // The room is at least the requested size and one more than the request. For example, a
    // bufferSize of 0 and a 10-byte request give 11.
    std::int32_t room = std::max<std::int32_t>(bufferSize, static_cast<std::int32_t>(request.size()) + 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto buffer = std::make_shared<Buffer>();
        buffer->values = request;
        // A get sends the whole room filled with blanks as its size. A set sends its request
        // length, padded with zeros.
        buffer->values.resize(room, request.isEmpty() ? ' ' : '\0');
        buffer->size = request.isEmpty() ? room : static_cast<std::int32_t>(request.size());
        const std::int32_t result =
            CallCard(adapter, [exchange, buffer] { return exchange(buffer->values.data(), &buffer->size); });
        // The retry runs only when the size asked for exceeds the room and is at most 131072. For
        // example, a room of 1024 with 3000 asked for retries with 3001, and a second too-long
        // answer ends the loop with kAnswerTooLong.
        if (result == kAnswerTooLong && buffer->size > room && buffer->size <= kLargestAnswer) {
            room = buffer->size + 1;
            continue;
        }
        // The answer is written only on success with a size inside the buffer, and otherwise it is
        // left as it was.
        if (result == 0 && buffer->size >= 0 && buffer->size <= buffer->values.size()) {
            answer = QString::fromLatin1(buffer->values.constData(), buffer->size);
        }
        return result;
    }
    return kAnswerTooLong;
}

QByteArray OidBuffer(const QStringList& oids) {
    QByteArray text = oids.join(',').toLatin1();
    text.resize(text.size() + kOidSpare, '\0');
    return text;
}

using Transact = LateExport<decltype(::HelperSNMPTransact)>;

// The transact export is captured by pointer and must outlive the call, while the name and
// identifiers are captured as copies. The count passed is the number of identifiers.
std::int32_t Objects(Transact& transact, const QString& adapter, std::int32_t operation,
                     const QStringList& oids, const QByteArray& request, int bufferSize, QString& answer) {
    const QByteArray name = adapter.toLatin1();
    const auto count = static_cast<std::int32_t>(oids.size());
    return Run(
        adapter,
        [library = &transact, name, operation, oids, count](char* values, std::int32_t* size) {
            // The library writes the answer's identifiers over the list: each attempt gets it anew.
            QByteArray oidText = OidBuffer(oids);
            return (*library)(name.constData(), operation, oidText.data(),
                              static_cast<std::int32_t>(oidText.size()), values, size, count);
        },
        request, bufferSize, answer);
}

}  // namespace

std::int32_t GetObjectList(const QString& adapter, const QStringList& oids, QString& values, int bufferSize) {
    return Objects(vantorel::HelperSNMPTransact, adapter, kSnmpGet, oids, {}, bufferSize, values);
}

std::int32_t GetObjectListAscii(const QString& adapter, const QStringList& oids, QString& values,
                                int bufferSize) {
    return Objects(vantorel::HelperSNMPTransactAscii, adapter, kSnmpGet, oids, {}, bufferSize, values);
}

// A group read takes no identifier list, so it calls Run directly instead of going through
// Objects.
std::int32_t GetObjectGroup(const QString& adapter, int group, QString& values, int bufferSize) {
    const QByteArray name = adapter.toLatin1();
    return Run(
        adapter,
        [name, group](char* buffer, std::int32_t* size) {
            return vantorel::HelperGetSNMPObjects(name.constData(), group, buffer, size);
        },
        {}, bufferSize, values);
}

// Each number is sent as "1," followed by the number, so {"5", "7"} becomes "1,5,1,7". A
// bufferSize of 0 sizes the room from the request, and the answer is discarded.
std::int32_t SetIntegers(const QString& adapter, const QStringList& oids, const QStringList& numbers) {
    QStringList items;
    for (const QString& number : numbers) {
        items << "1," + number;
    }
    QString answer;
    return Objects(vantorel::HelperSNMPTransact, adapter, kSnmpSet, oids, items.join(',').toLatin1(), 0,
                   answer);
}

}  // namespace console

#include "console/configuration/ConfigurationSnmp.h"

#include <memory>

#include "console/cardcalls/CardCalls.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Libraries.h"

namespace console {

namespace {

constexpr int kOidSpare = 100;
constexpr std::int32_t kFirstRoom = 200;
constexpr std::int32_t kAnswerTooLong = 25012;
constexpr int kGet = 0;
constexpr int kSet = 2;

// Runs one exchange with a value buffer of `room` bytes; when the answer does not fit and the
// library tells the room it needs, once more with that room. A call for a worker.
template <typename Exchange>
std::int32_t Grown(QString& answer, Exchange exchange) {
    std::int32_t room = kFirstRoom;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QByteArray buffer(room + 1, ' ');
        std::int32_t size = room;
        const std::int32_t result = exchange(buffer.data(), &size);
        if (result == 0 && size >= 0 && size <= room) {
            answer = QString::fromLatin1(buffer.constData(), size);
            return 0;
        }
        if (result != kAnswerTooLong || size <= room) {
            return result == 0 ? kAnswerTooLong : result;
        }
        room = size;
    }
    return kAnswerTooLong;
}

QByteArray OidBuffer(const QStringList& oids) {
    QByteArray buffer = oids.join(',').toLatin1();
    buffer.resize(buffer.size() + kOidSpare, '\0');
    return buffer;
}

// Runs a read on a worker (CallCard) and splits its answer into `values` when it succeeded.
template <typename Exchange>
std::int32_t Read(const QString& adapter, std::vector<QString>& values, Exchange exchange) {
    auto answer = std::make_shared<QString>();
    const std::int32_t result = CallCard(adapter, [answer, exchange] { return Grown(*answer, exchange); });
    if (result == 0) {
        values = ParseReply(*answer, true);
    }
    return result;
}

}  // namespace

std::int32_t GetValues(const QString& adapter, const QStringList& oids, std::vector<QString>& values) {
    return Read(adapter, values,
                [name = adapter.toLatin1(), oidList = OidBuffer(oids),
                 count = static_cast<std::int32_t>(oids.size())](char* buffer, std::int32_t* size) {
                    QByteArray oidsAsked = oidList;  // the library writes the answer's into it
                    return vantorel::HelperSNMPTransact(name.constData(), kGet, oidsAsked.data(),
                                                        static_cast<std::int32_t>(oidsAsked.size()), buffer,
                                                        size, count);
                });
}

std::int32_t GetGroup(const QString& adapter, int group, std::vector<QString>& values) {
    return Read(adapter, values, [name = adapter.toLatin1(), group](char* buffer, std::int32_t* size) {
        return vantorel::HelperGetSNMPObjects(name.constData(), group, buffer, size);
    });
}

std::int32_t SetValues(const QString& adapter, const QStringList& oids, const QString& valueText) {
    // The value text ends at its terminator; the room behind it takes the answer's values.
    QByteArray values = valueText.toLatin1();
    values.resize(2 * values.size() + kFirstRoom, '\0');
    return CallCard(adapter, [name = adapter.toLatin1(), oidList = OidBuffer(oids), values,
                              count = static_cast<std::int32_t>(oids.size())]() mutable {
        std::int32_t size = static_cast<std::int32_t>(values.size() - 1);
        return vantorel::HelperSNMPTransact(name.constData(), kSet, oidList.data(),
                                            static_cast<std::int32_t>(oidList.size()), values.data(), &size,
                                            count);
    });
}

QString ValueItem(const QString& type, const QString& value) {
    if (type == "2") {
        return "2," + QString::number(TextByteWidth(value)) + ',' + value;
    }
    return type + ',' + value;
}

}  // namespace console

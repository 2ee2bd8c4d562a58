#include "console/configuration/CardExchanges.h"

#include <memory>

#include "console/configuration/ConfigurationSnmp.h"
#include "console/core/CardWait.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kWaitingText = 33120;
constexpr std::int32_t kNoAnswer = 25010;
constexpr std::int32_t kFirstChannelFailure = 20001;
constexpr std::int32_t kLastChannelFailure = 20009;
constexpr std::int32_t kLastDlcFailure = 7;

// Runs a read whose values come back in `values` through the exchanges' Run; the values are taken
// only from a read that was made and succeeded.
template <typename Read>
std::int32_t ReadInto(CardExchanges& exchanges, std::vector<QString>& values, Read read) {
    auto read_values = std::make_shared<std::vector<QString>>();
    const std::int32_t result = exchanges.Run([read, read_values] { return read(*read_values); });
    if (result == 0) {
        values = std::move(*read_values);
    }
    return result;
}

}  // namespace

bool NoAnswer(std::int32_t result) {
    return result == kNoAnswer || (result >= kFirstChannelFailure && result <= kLastChannelFailure) ||
           (result >= 1 && result <= kLastDlcFailure);
}

std::int32_t CardExchanges::Run(std::function<std::int32_t()> call) {
    if (Ended()) {
        return kNotMade;
    }
    const std::optional<std::int32_t> result =
        WaitForCard<std::int32_t>(LoadString(kWaitingText), std::move(call));
    if (!result) {
        cancelled_ = true;
        return kNotMade;
    }
    if (loading_ && NoAnswer(*result)) {
        silent_ = true;
        ShowResult(*result, kWarning);
    }
    return *result;
}

std::int32_t CardExchanges::GetValues(const QString& adapter, const QStringList& oids,
                                      std::vector<QString>& values) {
    return ReadInto(*this, values, [adapter, oids](std::vector<QString>& read) {
        return console::GetValues(adapter, oids, read);
    });
}

std::int32_t CardExchanges::GetGroup(const QString& adapter, int group, std::vector<QString>& values) {
    return ReadInto(*this, values, [adapter, group](std::vector<QString>& read) {
        return console::GetGroup(adapter, group, read);
    });
}

std::int32_t CardExchanges::SetValues(const QString& adapter, const QStringList& oids,
                                      const QString& valueText) {
    return Run([adapter, oids, valueText] { return console::SetValues(adapter, oids, valueText); });
}

std::int32_t CardExchanges::Get(const QString& adapter, const QString& oid, QString& value) {
    auto answer = std::make_shared<QString>();
    const std::int32_t result = Run([adapter, oid, answer] { return SnmpGet(adapter, oid, *answer); });
    if (result == 0) {
        value = *answer;
    }
    return result;
}

}  // namespace console

/*
 * Funnels every exchange of the dialog through Made, which sends nothing once the exchanges have
 * gone silent and, while loading, turns the first no-answer result into one warning and silence
 * for all that follow. Run, GetValues, GetGroup, SetValues and Get only wrap their call in a
 * lambda for Made; Ended reports that silence or a cancelled card action.
 */
#include "console/configuration/CardExchanges.h"

#include "console/cardcalls/CardCalls.h"
#include "console/configuration/ConfigurationSnmp.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"

namespace console {

namespace {

constexpr std::int32_t kNoAnswer = 25010;
constexpr std::int32_t kFirstChannelFailure = 20001;
constexpr std::int32_t kLastChannelFailure = 20009;
constexpr std::int32_t kLastDlcFailure = 7;

}  // namespace

// No answer covers the library's no-answer result, the channel failures from kFirstChannelFailure
// to kLastChannelFailure, and the results 1 to kLastDlcFailure: 20005 counts, 20010 does not, and
// 0 never does.
bool NoAnswer(std::int32_t result) {
    return result == kNoAnswer || (result >= kFirstChannelFailure && result <= kLastChannelFailure) ||
           (result >= 1 && result <= kLastDlcFailure);
}

bool CardExchanges::Ended() const {
    return silent_ || CardActionCancelled();
}

template <typename Exchange>
std::int32_t CardExchanges::Made(Exchange exchange) {
    // Once silent, no exchange is made at all, and callers see kCardCallCancelled just as after a
    // Cancel.
    if (silent_) {
        return kCardCallCancelled;
    }
    const std::int32_t result = exchange();
    // Only while loading: outside it, a no-answer result goes back to the caller with no warning,
    // and later exchanges still run.
    if (loading_ && NoAnswer(result)) {
        silent_ = true;
        ShowResult(result, kWarning);
    }
    return result;
}

std::int32_t CardExchanges::Run(const QString& adapter, const std::function<std::int32_t()>& call,
                                const QString& waitingText) {
    return Made([&] { return CallCard(adapter, call, waitingText); });
}

std::int32_t CardExchanges::GetValues(const QString& adapter, const QStringList& oids,
                                      std::vector<QString>& values) {
    return Made([&] { return console::GetValues(adapter, oids, values); });
}

std::int32_t CardExchanges::GetGroup(const QString& adapter, int group, std::vector<QString>& values) {
    return Made([&] { return console::GetGroup(adapter, group, values); });
}

std::int32_t CardExchanges::SetValues(const QString& adapter, const QStringList& oids,
                                      const QString& valueText) {
    return Made([&] { return console::SetValues(adapter, oids, valueText); });
}

std::int32_t CardExchanges::Get(const QString& adapter, const QString& oid, QString& value) {
    return Made([&] { return SnmpGet(adapter, oid, value); });
}

}  // namespace console

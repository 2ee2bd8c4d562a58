#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The network interface dialog's exchanges with its print server, each on a worker while the console
// waits (CallCard; a Cancel ends the person's action, whose later exchanges send nothing). While the
// dialog loads, a print server that gives no answer ends the exchanges as well, with one message:
// every read after it would wait as long again. An exchange not made answers kCardCallCancelled.
namespace console {

class CardExchanges {
  public:
    // Runs `call` (which owns what it touches and touches no widget) on a worker; its result. The
    // wait says waitingText when it waits for something else than the print server.
    std::int32_t Run(const QString& adapter, const std::function<std::int32_t()>& call,
                     const QString& waitingText = {});
    // The reads and writes of ConfigurationSnmp.h and one get (SnmpGet), made through Run's rule.
    std::int32_t GetValues(const QString& adapter, const QStringList& oids, std::vector<QString>& values);
    std::int32_t GetGroup(const QString& adapter, int group, std::vector<QString>& values);
    std::int32_t SetValues(const QString& adapter, const QStringList& oids, const QString& valueText);
    std::int32_t Get(const QString& adapter, const QString& oid, QString& value);

    // While loading, a print server that gives no answer ends the exchanges.
    void SetLoading(bool loading) { loading_ = loading; }
    // True once the exchanges have ended: cancelled, or no answer while loading (already said).
    bool Ended() const;

  private:
    template <typename Exchange>
    std::int32_t Made(Exchange exchange);

    bool loading_ = false;
    bool silent_ = false;
};

// Whether a result says that the print server gave no answer (rather than an answer refusing).
bool NoAnswer(std::int32_t result);

}  // namespace console

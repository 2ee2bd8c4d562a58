#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The network interface dialog's exchanges with its print server, each on a worker while the console
// keeps answering (WaitForCard). Once the person cancels a wait the exchanges end: nothing more is
// sent until the dialog's next command begins (Resume). While the dialog loads, a print server that
// gives no answer ends them as well, with one message: every read after it would wait as long again.
namespace console {

class CardExchanges {
  public:
    // What an exchange that was not made answers; never shown.
    static constexpr std::int32_t kNotMade = -1;

    // Runs `call` on a worker: it owns what it touches (values copied in, results into shared state
    // it owns) and touches no widget. Its result, or kNotMade once the exchanges have ended.
    std::int32_t Run(std::function<std::int32_t()> call);
    // The reads and writes of ConfigurationSnmp.h and one get (SnmpGet), made through Run.
    std::int32_t GetValues(const QString& adapter, const QStringList& oids, std::vector<QString>& values);
    std::int32_t GetGroup(const QString& adapter, int group, std::vector<QString>& values);
    std::int32_t SetValues(const QString& adapter, const QStringList& oids, const QString& valueText);
    std::int32_t Get(const QString& adapter, const QString& oid, QString& value);

    // While loading, a print server that gives no answer ends the exchanges.
    void SetLoading(bool loading) { loading_ = loading; }
    // True once the exchanges have ended: cancelled, or no answer while loading (already said).
    bool Ended() const { return cancelled_ || silent_; }
    bool Cancelled() const { return cancelled_; }
    // A new command of the dialog may ask the print server again.
    void Resume() { cancelled_ = false; }

  private:
    bool loading_ = false;
    bool cancelled_ = false;
    bool silent_ = false;
};

// Whether a result says that the print server gave no answer (rather than an answer refusing).
bool NoAnswer(std::int32_t result);

}  // namespace console

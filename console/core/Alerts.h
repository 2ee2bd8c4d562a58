#pragma once

#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/core/ConsoleState.h"

// The status notices that the configuration helper library's trap listeners hand to the main window,
// and the alert log they may write.
namespace console {

// "kind,address,status": the protocol bit the trap came over (1 IPX, 2 IP, 4 DLC), the sender's
// address in that protocol's form, and the printer status code.
struct TrapNotice {
    int kind = 0;
    QString address;
    std::int32_t status = 0;
};

// None for a line that is not such a notice (a status past 32 bits included).
std::optional<TrapNotice> ParseTrapNotice(const QString& line);
// Status traps a trap listener lost before the console read them ("LOST,%d,%llu"): the protocol bit
// they came by and how many.
struct TrapLoss {
    int kind = 0;
    quint64 count = 0;
};
std::optional<TrapLoss> ParseTrapLoss(const QString& line);

// The print servers that send notices, found by the address field of the notice's protocol, whether
// or not the filter shows them: made once for many notices, and the table must not change meanwhile.
class NoticeSenders {
  public:
    NoticeSenders();
    // The first print server of the table with that address; null when none matches.
    PrintServerEntry* Find(const TrapNotice& notice) const;

  private:
    QHash<QString, PrintServerEntry*> byKind_[3];  // IPX, IP, hardware address
};

// The alert log's file: a name without a folder lives in the user's data folder.
QString AlertLogPath(const QString& fileName);
// One record of three quoted fields (quotes inside doubled, anything else as it is, line breaks
// included): printer name, date and time, status text.
QString AlertLogLine(const QString& name, const QString& when, const QString& status);
// Appends the record and its line end; false when they did not reach the file.
bool AppendAlertLog(const QString& fileName, const QString& line);

// The log opened at its first line and closed with the writer: many lines for one opening, never
// kept open longer (the alerts dialog deletes the file).
class AlertLogWriter {
  public:
    explicit AlertLogWriter(QString fileName) : fileName_(std::move(fileName)) {}
    // As AppendAlertLog: false when the line did not reach the file.
    bool Append(const QString& line);

  private:
    QString fileName_;
    QFile file_;
    bool openFailed_ = false;
};

// One record of the log read back: printer name, date and time, status text.
struct AlertLogRecord {
    QString name;
    QString when;
    QString status;
    bool operator==(const AlertLogRecord&) const = default;
};
struct AlertLog {
    std::vector<AlertLogRecord> records;
    int damaged = 0;  // lines that were not records and torn records, skipped
};
// The records of the log's bytes, each field exactly as written; what is not a record (three quoted
// fields, separated by commas, then a line end or the end) is skipped up to the next line, and a
// record torn by an append that never ended (cut inside its last field, with the next record written
// right after it) up to that next record.
AlertLog ReadAlertLog(const QByteArray& bytes);

}  // namespace console

/*
 * Works out which kind of print server the current row is from two object reads, and keeps a text
 * log of factory-default and DHCP commands. CheckEngineVersion reads the version text first and
 * compares its date, rebuilt as yyyymmdd, with kLastOldEngine. Only a newer date leads to the
 * second read, of the type word, whose high and low bytes pick the kind and set the two option
 * flags in the shared console state. LogFactoryCommand appends one quoted line to the file that
 * FactoryLogPath names.
 */
#include "console/core/EngineVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "console/core/ConsoleState.h"
#include "console/core/DeviceAccess.h"
#include "console/core/Messages.h"

namespace console {

namespace {

const char* const kVersionOid = "1.3.6.1.4.1.32473.11.5.1.1.1.2.0";
const char* const kTypeOid = "1.3.6.1.4.1.32473.11.5.1.1.1.3.0";
const char* const kLastOldEngine = "19990621";
constexpr int kOldEngine = 5;
constexpr int kTypeOption2 = 2;
constexpr int kTypeOption16 = 16;
constexpr int kFactoryLogUnwritten = 12155;

// Gives empty text when the get succeeds but ParseReply finds no value, and none only when the get
// returns nonzero.
std::optional<QString> FirstValue(const ObjectGet& get, const QString& oid) {
    QString value;
    if (get(oid, value) != 0) {
        return std::nullopt;
    }
    const std::vector<QString> values = ParseReply(value);
    return values.empty() ? QString() : values.front();
}

// A version text holds its date, month/day/year, after its first blank; the answer is yyyymmdd.
QString VersionDate(const QString& version) {
    // With no blank, indexOf gives -1, so p is 0 and the date is read from the start of the text.
    const qsizetype p = version.indexOf(' ') + 1;
    return version.mid(p + 6, 4) + version.mid(p, 2) + version.mid(p + 3, 2);
}

}  // namespace

std::optional<int> CheckEngineVersion() {
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return std::nullopt;
    }
    return CheckEngineVersion(
        [mac = row->mac](const QString& oid, QString& value) { return SnmpGet(mac, oid, value); });
}

std::optional<int> CheckEngineVersion(const ObjectGet& get) {
    ConsoleState& state = State();
    // Both flags start true, and they stay so when a get fails or the version is old.
    state.optionFlag2 = true;
    state.optionFlag16 = true;
    const std::optional<QString> version = FirstValue(get, kVersionOid);
    if (!version) {
        return std::nullopt;
    }
    // This is a plain text comparison, and an empty date sorts below any other, so an empty
    // version reply counts as kOldEngine.
    if (VersionDate(*version) <= kLastOldEngine) {
        return kOldEngine;
    }
    const std::optional<QString> type = FirstValue(get, kTypeOid);
    bool number = false;
    // A failed get, an empty value or a non-number leaves number false, so the kind is none.
    const qint64 word = type ? type->trimmed().toLongLong(&number) : 0;
    if (!number) {
        return std::nullopt;
    }
    // For example, 65282 gives high 255 and low 2, so flag 16 is false, flag 2 is false and the
    // kind is 3.
    const qint64 high = word / 256;
    const qint64 low = word % 256;
    switch (high) {
        case 255:
            state.optionFlag16 = (low & kTypeOption16) != 0;
            state.optionFlag2 = (low & kTypeOption2) == 0;
            return 3;
        case 2:
            state.optionFlag2 = false;
            return 2;
        case 1:
        case 3:
            return 1;
        default:
            state.optionFlag2 = (low & kTypeOption2) == 0;
            return 4;
    }
}

QString FactoryLogPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vorlane/Factory.log";
}

bool LogFactoryCommand(const QString& printerName, int command) {
    const QString phrase = command == kFactoryDefault ? "Factory Default Command is proceeded in "
                           : command == kDhcpSelected ? "DHCP is selected in "
                                                      : "unknown command in ";
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + ' ' +
                         locale.toString(now.time(), QLocale::ShortFormat) + ": " + phrase + printerName;
    QDir().mkpath(QFileInfo(FactoryLogPath()).absolutePath());
    QFile file(FactoryLogPath());
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        return false;
    }
    // Quotes the line and doubles any quote inside it, so a name holding a quote stays one field.
    const QByteArray record = '"' + QString(line).replace("\"", "\"\"").toUtf8() + "\"\n";
    // Written only once it has left the buffer: a full disk fails the flush, not the write.
    return file.write(record) == record.size() && file.flush();
}

void TellFactoryLogUnwritten() {
    ShowMessageEx(kFactoryLogUnwritten, kWarning, FactoryLogPath());
}

}  // namespace console

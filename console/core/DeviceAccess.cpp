/*
 * Wraps the SNMP helper library's transact call for reads and writes of a print server named by
 * its hardware address, and parses the value texts it answers with. Each call builds an Exchange
 * whose buffers the library reads and fills through CallCard. SnmpGet and SnmpSet shape the value
 * buffer, and the current-row helpers build on them, reading the first value with FirstNumber.
 * ParseReply and ParseReplyList walk texts of type code, comma and value, and differ only in how
 * an octet string is cut.
 */
#include "console/core/DeviceAccess.h"

#include <QLineEdit>

#include "console/cardcalls/CardCalls.h"
#include "console/core/ConsoleState.h"
#include "console/core/FaultRule.h"
#include "console/core/Libraries.h"
#include "console/core/Messages.h"

namespace console {

namespace {

// Zero bytes added behind the OID text, passed along with the buffer's full size.
constexpr int kOidSpare = 100;
// The room a get gives for the answer, and the least room a set gives.
constexpr int kValueBlanks = 200;
constexpr int kSnmpGet = 0;
constexpr int kSnmpSetOperation = 2;
constexpr int kDecodeFailed = 25009;
constexpr int kOutOfRange = 12008;

const char* const kProtectionOid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.1.0";
const char* const kPassword1Oid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.2.0";
const char* const kPassword2Oid = "1.3.6.1.4.1.32473.11.5.1.12.6.1.3.0";
const char* const kOptionsOid = "1.3.6.1.4.1.32473.11.5.1.1.3.2.0";
constexpr int kPostScriptBit = 1024;

// What one exchange needs, owned by the call: a cancelled wait leaves it to the worker.
struct Exchange {
    QByteArray name;
    QByteArray oids;
    QByteArray values;
    std::int32_t size = 0;
};

std::int32_t Transact(const QString& adapter, int operation, const QString& oid, QByteArray values,
                      QString& answer) {
    auto exchange = std::make_shared<Exchange>();
    exchange->name = adapter.toLatin1();
    exchange->oids = oid.toLatin1();
    exchange->oids.resize(exchange->oids.size() + kOidSpare, '\0');
    // The size goes in as the value's length without its terminator, and comes back as the
    // answer's length.
    exchange->size = static_cast<std::int32_t>(values.size());
    values.append('\0');
    exchange->values = std::move(values);
    const std::int32_t result = CallCard(adapter, [exchange, operation] {
        return vantorel::HelperSNMPTransact(exchange->name.constData(), operation, exchange->oids.data(),
                                            static_cast<std::int32_t>(exchange->oids.size()),
                                            exchange->values.data(), &exchange->size, 1);
    });
    // The answer is taken only on success and only when the returned size fits the buffer.
    // Otherwise `answer` stays as it was.
    if (result == 0 && exchange->size >= 0 && exchange->size <= exchange->values.size()) {
        answer = QString::fromLatin1(exchange->values.constData(), exchange->size);
    }
    return result;
}

const char* PasswordOid(int kind) {
    // Any kind other than 1 selects password object 2.
    return kind == 1 ? kPassword1Oid : kPassword2Oid;
}

// The first value as a whole number.
std::optional<int> FirstNumber(const QString& reply) {
    const std::vector<QString> values = ParseReply(reply);
    bool ok = false;
    // Only the first value counts: "1,1" gives 1, while an empty reply or "2,3,abc" gives none.
    const int number = values.empty() ? 0 : values.front().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString RangeNumber(double value) {
    const QString number = QString::number(value, 'g', 15);
    // A non-negative number gets a leading blank where a negative one has its minus: 65535 gives "
    // 65535", -1 gives "-1".
    return value < 0 ? number : ' ' + number;
}

}  // namespace

std::int32_t SnmpGet(const QString& adapter, const QString& oid, QString& value) {
    return Transact(adapter, kSnmpGet, oid, QByteArray(kValueBlanks, ' '), value);
}

std::int32_t SnmpSet(const QString& adapter, const QString& oid, const QString& valueText) {
    QString answer;
    // The value text ends at its terminator; the room behind it takes the answer.
    QByteArray values = valueText.toLatin1();
    // The text, its terminator and zero bytes up to at least 200 bytes: "1,1" becomes 200 bytes
    // and a 250-byte text 251. The answer is dropped.
    values.resize(std::max<qsizetype>(values.size() + 1, kValueBlanks), '\0');
    return Transact(adapter, kSnmpSetOperation, oid, values, answer);
}

std::int32_t ProbePrinter() {
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return 0;
    }
    QString value;
    return SnmpGet(row->mac, kProtectionOid, value);
}

PasswordState IsPasswordEnabled() {
    return UnderFatalRule([] {
        const PrinterRow* row = CurrentPrinter();
        if (row == nullptr) {
            return kPasswordUnknown;
        }
        QString value;
        const std::int32_t result = SnmpGet(row->mac, kProtectionOid, value);
        // A failed get shows its own result; a successful get whose value is not a number shows
        // kDecodeFailed.
        const std::optional<int> on = result == 0 ? FirstNumber(value) : std::nullopt;
        if (!on) {
            ShowResult(result != 0 ? result : kDecodeFailed, kWarning);
            return kPasswordUnknown;
        }
        // Any number other than 1, such as 0 or 2, counts as off.
        return *on == 1 ? kPasswordOn : kPasswordOff;
    });
}

std::int32_t GetObjects(const QString& adapter, const QString& oid, QString& value, int kind) {
    return UnderFatalRule([&] {
        QString answer;
        const std::int32_t result = SnmpGet(adapter, oid, answer);
        if (result != 0) {
            return result;
        }
        // For kind 2, "2,3,abc" gives "abc", and everything after the count is taken, not cut at
        // it. Other kinds give everything after the first comma, "1,5" giving "5". With no comma,
        // kind 2 gives an empty value and other kinds the whole answer.
        const qsizetype first = answer.indexOf(',');
        if (kind == 2) {
            const qsizetype second = answer.indexOf(',', first + 1);
            value = second < 0 ? QString() : answer.mid(second + 1);
        } else {
            value = answer.mid(first + 1);
        }
        return result;
    });
}

void GetPassword(int kind) {
    UnderFatalRule([kind] {
        const PrinterRow* row = CurrentPrinter();
        if (row == nullptr) {
            return;
        }
        QString password;
        const std::int32_t result = ReadPasswordObject(row->mac, kind, password);
        if (result != 0) {
            ShowResult(result, kWarning);
            return;
        }
        // Set only on success, so a failed read leaves the previous password in place.
        State().currentPassword = password;
    });
}

std::int32_t ReadPasswordObject(const QString& adapter, int kind, QString& password) {
    QString value;
    const std::int32_t result = SnmpGet(adapter, PasswordOid(kind), value);
    if (result == 0) {
        // Blanks are kept, since a password may end in blanks.
        const std::vector<QString> values = ParseReply(value, true);
        password = values.empty() ? QString() : values.front();
    }
    return result;
}

std::int32_t SetPassword(const QString& adapter, const QString& password, int kind) {
    return SnmpSet(adapter, PasswordOid(kind),
                   "2," + QString::number(TextByteWidth(password)) + ',' + password);
}

bool HasPostScript() {
    const PrinterRow* row = CurrentPrinter();
    if (row == nullptr) {
        return false;
    }
    QString value;
    const std::int32_t result = SnmpGet(row->mac, kOptionsOid, value);
    if (result != 0) {
        ShowResult(result, kWarning);
        return false;
    }
    // A first value that is not a number counts as no options.
    return (FirstNumber(value).value_or(0) & kPostScriptBit) != 0;
}

std::vector<QString> ParseReply(const QString& reply, bool keepBlanks) {
    std::vector<QString> values;
    // Without keepBlanks, a reply of whitespace alone gives no values; otherwise only trailing
    // spaces, not other whitespace, are cut.
    const QString text = keepBlanks                  ? reply
                         : reply.trimmed().isEmpty() ? QString()
                                                     : [&] {
                                                           qsizetype end = reply.size();
                                                           while (end > 0 && reply[end - 1] == ' ') {
                                                               --end;
                                                           }
                                                           return reply.left(end);
                                                       }();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype comma = text.indexOf(',', pos);
        if (comma < 0) {
            values.push_back(text.mid(pos));
            break;
        }
        const bool octets = text.mid(pos, comma - pos) == "2";
        const qsizetype next = text.indexOf(',', comma + 1);
        // A type code with no second comma makes the rest its value.
        if (next < 0) {
            values.push_back(text.mid(comma + 1));
            break;
        }
        if (octets) {
            // A negative count counts as 0, and pos skips the value and its comma: "2,3,a,b,1,7"
            // gives "a,b" and then "7".
            const qsizetype count = std::max(0, text.mid(comma + 1, next - comma - 1).toInt());
            values.push_back(text.mid(next + 1, count));
            pos = next + 1 + count + 1;
        } else {
            values.push_back(text.mid(comma + 1, next - comma - 1));
            pos = next + 1;
        }
    }
    return values;
}

std::vector<QString> ParseReplyList(const QString& reply) {
    std::vector<QString> values;
    qsizetype pos = 0;
    while (pos < reply.size()) {
        qsizetype comma = reply.indexOf(',', pos);
        if (comma < 0) {
            values.push_back(reply.mid(pos));
            break;
        }
        if (reply.mid(pos, comma - pos) == "2") {
            // Here "2,3,a,b" gives "a" and "b". An octet string with no count field ends the list.
            comma = reply.indexOf(',', comma + 1);  // the byte count is skipped
            if (comma < 0) {
                break;
            }
        }
        const qsizetype next = reply.indexOf(',', comma + 1);
        values.push_back(reply.mid(comma + 1, next < 0 ? -1 : next - comma - 1));
        if (next < 0) {
            break;
        }
        pos = next + 1;
    }
    return values;
}

std::vector<QString> ParseReplyPairs(const QString& text) {
    // Empty parts are kept: "1..2" gives "1", "" and "2".
    const QStringList parts = text.split('.');
    return {parts.begin(), parts.end()};
}

bool ValidateRange(QLineEdit* box, int minimum, int maximum) {
    if (box->text().isEmpty()) {
        // The box is written back before the check, so afterwards it shows 0 whether or not 0 lies
        // within the range.
        box->setText("0");
    }
    bool number = false;
    // Blanks around the number are allowed; "12a" and numbers past int fail.
    const int value = box->text().trimmed().toInt(&number);
    if (number && value >= minimum && value <= maximum) {
        return true;
    }
    ShowOutOfRange(minimum, maximum);
    return false;
}

void ShowOutOfRange(double minimum, double maximum) {
    ShowMessageEx(kOutOfRange, kWarning, RangeNumber(minimum) + " - " + RangeNumber(maximum));
}

int TextByteWidth(const QString& text) {
    // One byte per character, the same conversion SnmpSet uses to send the text.
    return static_cast<int>(text.toLatin1().size());
}

}  // namespace console

// Status notices from the trap listeners, the alert log, and the factory log.
#include <gtest/gtest.h>

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "console/core/Alerts.h"
#include "console/core/EngineVersion.h"
#include "console/core/dialogs/frmNotify.h"
#include "console/tests/ConsoleFixture.h"
#include "console/tests/MessageRecorder.h"

namespace console {

// A record in a failure message: its three fields quoted, line breaks written as escapes.
void PrintTo(const AlertLogRecord& record, std::ostream* out) {
    // The field is taken by value, so the escapes are written into a copy; "Desk\r\nTwo" prints as
    // "Desk\\r\\nTwo", keeping each record of a failure message on one line.
    const auto quoted = [](QString field) {
        return '"' + field.replace("\r", "\\r").replace("\n", "\\n").toStdString() + '"';
    };
    *out << quoted(record.name) << ", " << quoted(record.when) << ", " << quoted(record.status);
}

namespace {

// The third field must fit a signed 32-bit integer: -1 and 2147483647 parse, while 4294967296 is
// rejected along with the other malformed lines below.
TEST(AlertsTest, NoticesAreParsedAs32BitCodes) {
    const std::optional<TrapNotice> notice = ParseTrapNotice("2,127.0.2.1,1025");
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->kind, 2);
    EXPECT_EQ(notice->address, "127.0.2.1");
    EXPECT_EQ(notice->status, 1025);
    // These calls dereference without a check, so the lines here must parse.
    EXPECT_EQ(ParseTrapNotice("4,00005E200003,-1")->status, -1);
    EXPECT_EQ(ParseTrapNotice("4,00005E200003,2147483647")->status, 2147483647);
    // Rejected in turn: an empty line, only two fields, a kind that is not a number, an empty
    // status, a status past 32 bits, and a status with trailing letters.
    for (const char* line :
         {"", "2,127.0.0.1", "x,127.0.0.1,3", "2,127.0.0.1,", "2,127.0.0.1,4294967296", "2,127.0.0.1,3x"}) {
        EXPECT_FALSE(ParseTrapNotice(line).has_value()) << line;
    }
}

TEST(AlertsTest, TheSenderIsFoundByTheFieldOfItsProtocol) {
    State().servers = {
        {"00005E000001", "Ip", "", 0, "127.0.0.1", "", "", 2, 2, 2, false, 1},
        {"00005E000002", "Ipx", "", 0, "0.0.0.0", "00FACADE00005E000002", "", 2, 1, 1, false, 1},
    };
    const NoticeSenders senders;
    const struct {
        const char* line;
        const char* sender;  // "" for none
    } cases[] = {
        {"2,127.0.0.1,3", "Ip"},
        {"1,00facade00005e000002,3", "Ipx"},
        {"4,00005e000002,3", "Ipx"},
        {"4, 00005E000001 ,3", "Ip"},  // a hardware address compares without its blanks
        {"2,0.0.0.0,3", "Ipx"},        // the first entry with the address
        {"1,127.0.0.1,3", ""},
        {"8,00005E000001,3", ""},
        {"4,00005E00000,3", ""},
        {"2,,3", ""},
    };
    for (const auto& c : cases) {
        // Every line in the table is dereferenced after parsing, so each one must parse, including
        // "2,,3" with its empty address and the line with blanks around the hardware address.
        const PrintServerEntry* sender = senders.Find(*ParseTrapNotice(c.line));
        // A missing sender becomes an empty QString, which is what the "" entries in the table
        // convert to.
        EXPECT_EQ(sender == nullptr ? QString() : sender->name, QString(c.sender)) << c.line;
    }
}

// Every field comes back exactly as written, whatever a print server's name holds.
TEST(AlertsTest, LogRecordsReadBackWhateverTheNamesHold) {
    QTemporaryDir folder;
    const QString file = folder.filePath("alerts.log");
    // The records cover a quote and a comma inside a name, CR LF, a trailing LF, a lone CR, an
    // empty date, a status made only of quotes, commas and a line feed, and a non-ASCII letter.
    const std::vector<AlertLogRecord> written = {
        {"Lab \"A\", left", "1/2/26  10:00", "COVER OPEN"},
        {"Plain", "1/2/26  10:01", "READY"},
        {"Desk\r\nTwo", "1/2/26  10:02", "PAPER OUT"},
        {"line\nfeed\n", "1/2/26  10:03", "READY"},
        {"\r", "", "\",\"\n\""},
        {"caf\u00e9", "1/2/26  10:04", "READY"},
    };
    for (const AlertLogRecord& record : written) {
        // Each record is appended with its own call. The file does not exist in the fresh folder
        // until the first append.
        ASSERT_TRUE(AppendAlertLog(file, AlertLogLine(record.name, record.when, record.status)));
    }
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const AlertLog read = ReadAlertLog(log.readAll());
    EXPECT_EQ(read.damaged, 0);
    // The comparison needs equality on AlertLogRecord, and it uses PrintTo above to show any
    // mismatch.
    EXPECT_EQ(read.records, written);
    // A bare file name is placed under a folder ending in "vorlane", while an absolute path is
    // returned unchanged.
    EXPECT_TRUE(AlertLogPath("log.dat").endsWith("/vorlane/log.dat"));
    EXPECT_EQ(AlertLogPath("/tmp/x.log"), "/tmp/x.log");
}

// What is not a record is skipped to the next line and counted; the records around it still read.
TEST(AlertsTest, DamagedLinesAreSkippedAndCounted) {
    const struct {
        const char* bytes;
        std::size_t records;
        int damaged;
    } cases[] = {
        {"\"a\",\"b\",\"c\"\n", 1, 0},
        {"\"a\",\"b\",\"c\"", 1, 0},                               // no line end after the last
        {"\"a\",\"b\",\"c\"\r\n\n  \n\"d\",\"e\",\"f\"\n", 2, 0},  // blank lines between
        {"damaged line\n\"a\",\"b\",\"c\"\n", 1, 1},
        {"\"a\",\"b\"\n\"a\",\"b\",\"c\"\n", 1, 1},         // two fields
        {"\"a\",\"b\",\"c\",\"d\"\n", 0, 1},                // four fields
        {"\"a\",\"b\",\"c\" x\n", 0, 1},                    // text after the last
        {"\"open,\"b\",\"c\"\n\"a\",\"b\",\"c\"\n", 1, 1},  // a broken quote costs its line only
        {"\"never closed\n", 0, 1},
    };
    // Each byte string is read on its own, so a damaged count never carries from one case to the
    // next.
    for (const auto& c : cases) {
        const AlertLog log = ReadAlertLog(c.bytes);
        EXPECT_EQ(log.records.size(), c.records) << c.bytes;
        EXPECT_EQ(log.damaged, c.damaged) << c.bytes;
    }
}

// A record torn by a write that never ended (power lost inside its last field) is followed at once
// by the next record written. The log page of the alerts dialog shows every whole record, whatever
// its fields begin with, and counts only the torn ones as skipped.
TEST(AlertsTest, ATornRecordCostsOnlyItselfInTheLogPage) {
    // The torn record stops inside its status, with no closing quote and no line end. The next
    // record's opening quote then seems to close "COVER OP", so a reader that only followed quotes
    // would take the torn record as whole and lose the start of the next one.
    const QByteArray torn = "\"Lobby\",\"1/2/26  10:00\",\"COVER OP";
    const QByteArray whole = "\"Hall\",\"1/2/26  10:01\",\"READY\"\n";
    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<AlertLogRecord> shown;
        int skipped;
    } cases[] = {
        {"a name that begins with a line feed",
         torn + "\"\nDesk\",\"1/2/26  10:02\",\"PRINTING\"\n",
         {{"\nDesk", "1/2/26  10:02", "PRINTING"}},
         1},
        {"a date that begins with a line feed",
         torn + "\"Desk\",\"\n1/2/26  10:02\",\"PRINTING\"\n",
         {{"Desk", "\n1/2/26  10:02", "PRINTING"}},
         1},
        {"a name that begins with a line break",
         torn + "\"\r\nDesk\",\"1/2/26  10:02\",\"PRINTING\"\n",
         {{"\r\nDesk", "1/2/26  10:02", "PRINTING"}},
         1},
        {"a status that begins with a line feed",
         torn + "\"Desk\",\"1/2/26  10:02\",\"\nPRINTING\"\n",
         {{"Desk", "1/2/26  10:02", "\nPRINTING"}},
         1},
        {"a plain record", torn + whole, {{"Hall", "1/2/26  10:01", "READY"}}, 1},
        {"whole records around",
         whole + torn + "\"\nDesk\",\"1/2/26  10:02\",\"PRINTING\"\n" + whole,
         {{"Hall", "1/2/26  10:01", "READY"},
          {"\nDesk", "1/2/26  10:02", "PRINTING"},
          {"Hall", "1/2/26  10:01", "READY"}},
         1},
        {"two torn records in a row",
         torn + torn + "\"\nDesk\",\"1/2/26  10:02\",\"PRINTING\"\n",
         {{"\nDesk", "1/2/26  10:02", "PRINTING"}},
         2},
        {"a torn record at the end", whole + torn, {{"Hall", "1/2/26  10:01", "READY"}}, 1},
        {"no torn record",
         whole + "\"\nDesk\",\"1/2/26  10:02\",\"PRINTING\"\n",
         {{"Hall", "1/2/26  10:01", "READY"}, {"\nDesk", "1/2/26  10:02", "PRINTING"}},
         0},
    };
    // One file serves every case, and each case rewrites it from the start.
    QTemporaryDir folder;
    // The state is reset so that options from earlier tests do not reach the dialog.
    State() = ConsoleState();
    State().options.alertLogFile = folder.filePath("torn.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile log(State().options.alertLogFile);
        // Truncate drops the bytes of the previous case, which may be longer than the new ones.
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(log.write(c.bytes), c.bytes.size());
        log.close();
        // The recorder exists before the dialog, so the box about skipped lines that the dialog
        // raises is captured.
        consoletest::MessageRecorder boxes;
        frmNotify dialog;
        std::vector<AlertLogRecord> shown;
        // The rows are read right after the dialog is built, with columns 0 to 2 holding name,
        // date and status.
        for (int row = 0; row < dialog.Log()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = dialog.Log()->topLevelItem(row);
            shown.push_back({item->text(0), item->text(1), item->text(2)});
        }
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> said;
        for (const MessageShown& box : boxes.Shown()) {
            said.push_back(box.text.toStdString());
        }
        const std::string skipped =
            "Lines of the alert log that could not be read were skipped: " + std::to_string(c.skipped);
        // No box appears when nothing was skipped. Otherwise exactly one box appears, with the
        // count: 2 for two torn records in a row.
        EXPECT_EQ(said, c.skipped == 0 ? std::vector<std::string>{} : std::vector<std::string>{skipped});
        if (std::string(c.what) == "whole records around") {
            // The picture is taken with the tab at index 2 current.
            dialog.Tabs()->setCurrentIndex(2);
            consoletest::SavePicture(&dialog, "frmNotify-log-after-a-torn-record");
        }
    }
}

TEST(AlertsTest, TheFactoryLogGoesToTheUsersDataFolder) {
    QTemporaryDir data;
    // Pointing XDG_DATA_HOME at the temporary folder keeps the factory log out of the real data
    // folder, and the check below depends on it.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    EXPECT_TRUE(FactoryLogPath().startsWith(data.path()));
    ASSERT_TRUE(LogFactoryCommand("Lab", kDhcpSelected));
    ASSERT_TRUE(LogFactoryCommand("Lobby", kFactoryDefault));
    QFile log(FactoryLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty parts are skipped, so the final line end does not count as a third line.
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith('"'));
    // Only the leading quote and the closing text are checked; the text before ": " is left free.
    EXPECT_TRUE(lines[0].endsWith(": DHCP is selected in Lab\"")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(": Factory Default Command is proceeded in Lobby\""));
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace console

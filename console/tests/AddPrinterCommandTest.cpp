// Printers > Add Printer starts the desktop's printer tool as the console's own child: in its session
// and process group, so that an ending sent to the group (a demo's end) reaches it, holding none of
// the console's descriptors but the standard three, and reaped once it ends.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "console/tests/CommandsFixture.h"

namespace consoletest {
namespace {

constexpr int kWaitMs = 60000;

// A stand-in for the printer tool: it writes its process id, its process group and session, then
// what each of its descriptors leads to, one a line, and ends.
const char* const kStandIn =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/seen\"\n"
    "{ echo $$; cut -d' ' -f5,6 /proc/$$/stat; for fd in /proc/$$/fd/*; do readlink \"$fd\"; done; }"
    " >\"$out.part\"\n"
    "mv \"$out.part\" \"$out\"\n";

class AddPrinterCommandTest : public CommandsFixture {};

TEST_F(AddPrinterCommandTest, ThePrinterToolIsTheConsolesOwnChildAndHoldsNoneOfItsDescriptors) {
    const QTemporaryDir tools;
    QFile tool(tools.filePath("system-config-printer"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(kStandIn);
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit() + ":" + path);
    StartCards("card Lone mac=00005E610001 ip=127.0.41.1 protocols=ip\n");
    OpenConsole();
    const QString lockPath = tools.filePath("run.lock");
    const int lock = ::open(lockPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0600);  // inheritable
    ASSERT_GE(lock, 0);
    FromMenu("mnuCreatePrinter");
    ::close(lock);
    qputenv("PATH", path);
    EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Shown().front().text.toStdString();
    QFile seen(tools.filePath("seen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.exists(); }, kWaitMs)) << "the tool did not start";
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(seen.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].toStdString(), QString("%1 %2").arg(getpgrp()).arg(getsid(0)).toStdString())
        << "its process group and session";
    EXPECT_FALSE(lines.mid(2).contains(QFileInfo(lockPath).canonicalFilePath()))
        << lines.join(" ").toStdString();
    const QString process = "/proc/" + lines[0];
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(process); }, kWaitMs)) << "not reaped";
}

}  // namespace
}  // namespace consoletest

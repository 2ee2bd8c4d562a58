/*
 * Each queue's job list comes from the helper library, which writes it to a file and returns that
 * file's path. AskSpooler reads the file under a process-wide lock. ListJobsOf asks each installed
 * queue of one print server in turn and gives up as soon as the calling thread's call is
 * cancelled.
 */
#include "console/core/dialogs/JobLists.h"

#include <QFile>

#include <mutex>

#include "console/core/ConsoleState.h"
#include "console/core/InstalledPrinters.h"
#include "console/core/Libraries.h"
#include "platform/services/CallCancel.h"

namespace console {

namespace {

constexpr std::uint32_t kPathRoom = 200;

}  // namespace

// One call at a time: a call that a cancelled wait left running writes the same file.
QueueJobs AskSpooler(const QString& printer, std::int32_t command, std::uint32_t jobId) {
    static auto* oneFile = new std::mutex;  // never destroyed: a worker may hold it at exit
    const std::lock_guard lock(*oneFile);
    QueueJobs jobs;
    jobs.printer = printer;
    // The size starts as the buffer's room. On a nonzero result no file is read and opened stays
    // false.
    char path[kPathRoom] = {};
    std::uint32_t size = sizeof path;
    const QByteArray name = printer.trimmed().toUtf8();
    jobs.result = halbrin::HelperRefreshJobQueue32(name.constData(), command, jobId, path, &size);
    if (jobs.result != 0) {
        return jobs;
    }
    QFile file(QString::fromLocal8Bit(path));
    jobs.opened = file.open(QIODevice::ReadOnly);
    if (jobs.opened) {
        jobs.lines = file.readAll();
    } else {
        jobs.fileError = file.error();
        jobs.fileErrorText = file.errorString();
    }
    return jobs;
}

std::optional<std::vector<QueueJobs>> ListJobsOf(const QString& mac) {
    std::vector<QueueJobs> queues;
    for (const InstalledPrinter& installed : ReadInstalledPrinters()) {
        if (plat::CallCancelled()) {
            return std::nullopt;
        }
        if (SameMac(installed.mac, mac) && !installed.printer.trimmed().isEmpty()) {
            queues.push_back(AskSpooler(installed.printer, 0, 0));
        }
    }
    // A cancel during the last queue's call still throws away every list gathered.
    if (plat::CallCancelled()) {
        return std::nullopt;
    }
    return queues;
}

}  // namespace console

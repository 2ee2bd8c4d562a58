#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the spooler says of the jobs of the queues that print to one print server, asked on a worker:
// nothing here touches a widget or the console's tables.
namespace console {

// One queue's job list as the spooler gave it: the helper's result and, when it wrote one, the
// list file's lines or why it could not be opened.
struct QueueJobs {
    QString printer;
    std::int32_t result = 0;
    bool opened = false;
    int fileError = 0;
    QString fileErrorText;
    QByteArray lines;
};

// The spooler steers the job (command 0 steers none) and lists the queue's jobs into the job list
// file, which is read at once, before another queue's list takes its place.
QueueJobs AskSpooler(const QString& printer, std::int32_t command, std::uint32_t jobId);

// The job lists of every queue that prints to a port of the print server of `mac`, in the spooler's
// order, the queues read from the spooler and the port map now: a queue made since the console read
// its printer map is among them. Empty when the calling thread's call was cancelled meanwhile: it
// asks no further queue.
std::optional<std::vector<QueueJobs>> ListJobsOf(const QString& mac);

}  // namespace console

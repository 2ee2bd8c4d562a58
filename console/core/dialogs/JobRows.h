#pragma once

#include <QByteArray>
#include <QIcon>
#include <QStringList>

#include <cstdint>
#include <vector>

class QTreeWidget;

namespace console {

// One job as the job queue lists it: its id and the texts of the eight columns, the last one the
// queue (printer) it came from.
struct JobRow {
    std::uint32_t id = 0;
    QStringList texts;
    bool operator==(const JobRow&) const = default;
};

inline constexpr int kJobColumns = 8;
inline constexpr int kJobPrinterColumn = 7;
inline constexpr int kJobIdRole = Qt::UserRole;

// The jobs of the lines of a queue's job list file; what is not a job line is skipped.
std::vector<JobRow> ParseJobRows(const QByteArray& lines, const QString& printer);

// The list brought to `rows`, in their order: a job still listed keeps its item (and with it its
// selection), changing only the texts that changed; the items of jobs gone are removed and new jobs
// get theirs. Every item shows `icon`, shared.
void UpdateJobRows(QTreeWidget* list, const std::vector<JobRow>& rows, const QIcon& icon);

}  // namespace console

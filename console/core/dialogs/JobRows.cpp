/*
 * ParseJobRows turns each line that has joblist's full field count into a JobRow. UpdateJobRows
 * merges those rows into the tree widget by a key of job id and queue, reusing the items of jobs
 * that are still listed.
 */
#include "console/core/dialogs/JobRows.h"

#include <QHash>
#include <QTreeWidget>

#include <cstdlib>
#include <string>

#include "confighelper/JobListFormat.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kFirstStatus = 6201;
constexpr int kStatusBits = 11;

// The first set status bit, as " " and its text; higher bits are not shown.
QString StatusText(std::uint32_t status) {
    // Bits are tried from the lowest, each with its own string after kFirstStatus: status 6 has
    // bits 1 and 2 set and gives string 6202 only.
    for (int bit = 0; bit < kStatusBits; ++bit) {
        if ((status & (1u << bit)) != 0) {
            return ' ' + LoadString(kFirstStatus + bit);
        }
    }
    return {};
}

// A field that does not start with digits gives 0.
std::uint32_t Unsigned(const std::string& text) {
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// A job is known by its id within its queue.
QString JobKey(std::uint32_t id, const QString& printer) {
    // The newline keeps the two parts apart: job 1 on queue 23 and job 12 on queue 3 give
    // different keys.
    return QString::number(id) + '\n' + printer;
}

QString JobKey(const QTreeWidgetItem* item) {
    return JobKey(item->data(0, kJobIdRole).toUInt(), item->text(kJobPrinterColumn));
}

QTreeWidgetItem* NewItem(const JobRow& row, const QIcon& icon) {
    auto* item = new QTreeWidgetItem(row.texts);
    item->setData(0, kJobIdRole, row.id);
    item->setIcon(0, icon);
    return item;
}

void Rewrite(QTreeWidgetItem* item, const JobRow& row) {
    for (int column = 0; column < kJobColumns; ++column) {
        if (item->text(column) != row.texts[column]) {
            item->setText(column, row.texts[column]);
        }
    }
}

}  // namespace

std::vector<JobRow> ParseJobRows(const QByteArray& lines, const QString& printer) {
    std::vector<JobRow> rows;
    for (const QByteArray& line : lines.split('\n')) {
        const auto fields = joblist::ParseQuotedFields(std::string_view(line.constData(), line.size()));
        if (!fields || fields->size() != joblist::kFieldCount) {
            continue;  // not a job line
        }
        const auto text = [&](std::size_t field) { return QString::fromStdString((*fields)[field]); };
        // Field 0 is the id and field 1 the status bits. The row shows field 2, then the status
        // text, fields 3 to 7, and the queue last, as kJobPrinterColumn expects.
        rows.push_back(
            {Unsigned((*fields)[0]), QStringList{text(2), StatusText(Unsigned((*fields)[1])), text(3),
                                                 text(4), text(5), text(6), text(7), printer}});
    }
    return rows;
}

void UpdateJobRows(QTreeWidget* list, const std::vector<JobRow>& rows, const QIcon& icon) {
    QHash<QString, const JobRow*> wanted;
    for (const JobRow& row : rows) {
        wanted.insert(JobKey(row.id, row.texts[kJobPrinterColumn]), &row);
    }
    QHash<QString, QTreeWidgetItem*> kept;
    // Walking from the end lets takeTopLevelItem remove an item without shifting the ones still to
    // visit. Of two items with one key, the lower one is kept and the other deleted.
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const QString key = JobKey(item);
        if (wanted.contains(key) && !kept.contains(key)) {
            kept.insert(key, item);
        } else {
            delete list->takeTopLevelItem(i);
        }
    }
    if (kept.isEmpty()) {
        QList<QTreeWidgetItem*> items;
        for (const JobRow& row : rows) {
            items.append(NewItem(row, icon));
        }
        list->addTopLevelItems(items);
        return;
    }
    // Only kept items remain, so once rows 0 to i-1 sit at their indexes, row i's kept item lies
    // at i or below. A repeated key finds nothing to take and gets a new item.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const JobRow& row = rows[static_cast<std::size_t>(i)];
        QTreeWidgetItem* item = kept.take(JobKey(row.id, row.texts[kJobPrinterColumn]));
        if (item == nullptr) {
            list->insertTopLevelItem(i, NewItem(row, icon));
            continue;
        }
        Rewrite(item, row);
        if (list->topLevelItem(i) != item) {  // moved: the spooler listed it elsewhere
            list->insertTopLevelItem(i, list->takeTopLevelItem(list->indexOfTopLevelItem(item)));
        }
    }
}

}  // namespace console

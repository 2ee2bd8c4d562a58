// The job queue's rows: the jobs of a queue's list file, and a refresh that changes only the rows
// whose jobs changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include "console/core/dialogs/JobRows.h"

namespace console {
namespace {

constexpr int kMarkRole = Qt::UserRole + 100;

// A job list line as the library writes it (a quote inside doubled): id, status bits, document, submitted,
// size, owner, pages, priority.
QByteArray JobLine(std::uint32_t id, std::uint32_t status, const QString& document) {
    return QString("\"%1\",\"%2\",\"%3\",\"10:00:00 01/02/2026\",\"3KB\",\"ann\",\"1\",\"50\"")
        .arg(id)
        .arg(status)
        .arg(QString(document).replace("\"", "\"\""))
        .toUtf8();
}

TEST(JobRowsTest, JobLinesGiveTheirColumnsAndOtherLinesNone) {
    const QByteArray lines =
        JobLine(7, 17, "Report, \"final\"") + "\nnot a job\n\n" + JobLine(8, 0, "notes") + "\n\"9\",\"1\"\n";
    const std::vector<JobRow> rows = ParseJobRows(lines, "Card-1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 7u);
    EXPECT_EQ(rows[0].texts, (QStringList{"Report, \"final\"", " PAUSED", "10:00:00 01/02/2026", "3KB", "ann",
                                          "1", "50", "Card-1"}));
    EXPECT_EQ(rows[1].texts[1], "") << "status 0 shows nothing";
}

// Two thousand jobs of two queues, listed, then refreshed with one job gone, one changed and one new:
// every other job keeps its item as it was, the chosen job stays chosen, and one icon serves all.
TEST(JobRowsTest, ARefreshChangesOnlyTheRowsThatChangedAndKeepsTheChosenJob) {
    constexpr std::uint32_t kJobs = 2000;
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QByteArray first;
    QByteArray second;
    for (std::uint32_t id = 1; id <= kJobs; ++id) {
        (id % 2 == 0 ? second : first) += JobLine(id, 0, "doc " + QString::number(id)) + '\n';
    }
    std::vector<JobRow> rows = ParseJobRows(first, "Left");
    const std::vector<JobRow> right = ParseJobRows(second, "Right");
    rows.insert(rows.end(), right.begin(), right.end());
    QTreeWidget list;
    list.setColumnCount(kJobColumns);
    UpdateJobRows(&list, rows, icon);
    ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(kJobs));
    QTreeWidgetItem* chosen = list.topLevelItem(1500);
    list.setCurrentItem(chosen);
    const QString chosenDocument = chosen->text(0);
    // Each item marked with its job's document: an item made anew has no mark (its address may be an
    // old one's).
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setData(0, kMarkRole, list.topLevelItem(i)->text(0));
    }

    rows.erase(rows.begin() + 10);                   // a job ended
    rows[700].texts[1] = " PAUSED";                  // a job held
    rows.push_back({kJobs + 1, rows.back().texts});  // a new job of the same queue
    rows.back().texts[0] = "new doc";
    UpdateJobRows(&list, rows, icon);

    ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(rows.size()));
    int kept = 0;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        const JobRow& row = rows[static_cast<std::size_t>(i)];
        QStringList texts;
        for (int column = 0; column < kJobColumns; ++column) {
            texts << item->text(column);
        }
        EXPECT_EQ(texts, row.texts) << i;
        EXPECT_EQ(item->data(0, kJobIdRole).toUInt(), row.id);
        EXPECT_EQ(item->icon(0).cacheKey(), icon.cacheKey());
        kept += item->data(0, kMarkRole).toString() == row.texts[0] ? 1 : 0;
    }
    EXPECT_EQ(kept, static_cast<int>(kJobs) - 1) << "every job still listed keeps its item";
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(0), chosenDocument);
    EXPECT_TRUE(list.currentItem()->isSelected());
}

}  // namespace
}  // namespace console

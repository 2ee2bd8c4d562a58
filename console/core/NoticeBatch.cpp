/*
 * Turns one event-loop turn's notice lines into status changes and alerts. Take parses each line
 * and updates the sender's table entry at once, recording the last status per address in changed_
 * and appending alerts in order. ShowIn then copies those statuses into the rows and the list in
 * one pass.
 */
#include "console/core/NoticeBatch.h"

#include "console/core/ConsoleState.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterStatus.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kTrapListenerName = 3051;
constexpr int kTrapsLost = 3052;

QString TransportName(int kind) {
    switch (kind) {
        case 1:
            return "IPX";
        case 2:
            return "UDP";
        case 4:
            return "DLC";
        default:
            return QString::number(kind);
    }
}

}  // namespace

void NoticeBatch::Take(const QString& line) {
    // A loss line is checked first and never looks up a sender, so it raises its flagged alert
    // even when no printer is known.
    if (const std::optional<TrapLoss> loss = ParseTrapLoss(line)) {
        alerts_.push_back({TransportName(loss->kind) + LoadString(kTrapListenerName),
                           LoadString(kTrapsLost) + QString::number(loss->count), true});
        return;
    }
    const std::optional<TrapNotice> notice = ParseTrapNotice(line);
    PrintServerEntry* entry = notice ? senders_.Find(*notice) : nullptr;
    // Both an unknown sender and a status with no slot in the status table end the line here,
    // before anything is changed.
    if (entry == nullptr || !StatusSlot(notice->status)) {
        return;
    }
    entry->status = notice->status;
    // QHash::insert replaces an existing value, so a sender with several notices in one batch
    // keeps only its latest status and category.
    changed_.insert(MacKey(entry->mac), {notice->status, entry->category});
    // The alert needs both the status to be ticked in the notify flags and the printer itself to
    // be marked for notification.
    if (IsStatusNotified(notice->status) && entry->notify) {
        alerts_.push_back({entry->name, StatusCodeText(notice->status)});
    }
}

void NoticeBatch::ShowIn(PrinterList& list) const {
    if (changed_.isEmpty()) {
        return;
    }
    // Rows are matched through MacKey, the same form the hash is keyed by, so differently written
    // addresses of one sender still match.
    for (PrinterRow& row : State().rows) {
        const auto shown = changed_.constFind(MacKey(row.mac));
        if (shown != changed_.cend()) {
            row.status = shown->status;
        }
    }
    list.ShowStatuses(changed_);
}

}  // namespace console

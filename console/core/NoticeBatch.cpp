#include "console/core/NoticeBatch.h"

#include "console/core/ConsoleState.h"
#include "console/core/PrintServerTable.h"
#include "console/core/PrinterStatus.h"

namespace console {

void NoticeBatch::Take(const QString& line) {
    const std::optional<TrapNotice> notice = ParseTrapNotice(line);
    PrintServerEntry* entry = notice ? senders_.Find(*notice) : nullptr;
    if (entry == nullptr || !StatusSlot(notice->status)) {
        return;
    }
    entry->status = notice->status;
    changed_.insert(MacKey(entry->mac), {notice->status, entry->category});
    if (IsStatusNotified(notice->status) && entry->notify) {
        alerts_.push_back({entry->name, StatusCodeText(notice->status)});
    }
}

void NoticeBatch::ShowIn(PrinterList& list) const {
    if (changed_.isEmpty()) {
        return;
    }
    for (PrinterRow& row : State().rows) {
        const auto shown = changed_.constFind(MacKey(row.mac));
        if (shown != changed_.cend()) {
            row.status = shown->status;
        }
    }
    list.ShowStatuses(changed_);
}

}  // namespace console

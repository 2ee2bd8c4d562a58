/*
 * Keeps the table of print servers in State().servers, read from the store's adapter key in
 * batches of 500 subkeys. Each reload carries the notify mark and status over from the previous
 * table by address. The rows shown are built from that table, filtered by the display options,
 * given the installed ports and printers, and sorted by one column. Identity and category changes
 * go back to both the table and the store. A wildcard matcher serves the name and address filters.
 */
#include "console/core/PrintServerTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "console/core/PrinterStatus.h"
#include "console/core/QueuePump.h"
#include "console/core/StringTable.h"
#include "platform/store/StoreBatch.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"

namespace console {

namespace {

constexpr int kUnknownName = 305;
constexpr std::uint32_t kCategoryBits = 3;
constexpr std::uint32_t kPerPort = 4;
constexpr std::uint32_t kAddedByHand = 1;
constexpr std::uint32_t kEntriesPerRead = 500;

// The entry's key is the adapter key with the address as its subkey name.
std::string EntryKeyPath(const QString& mac) {
    return std::string(plat::kAdapterOnlyKey) + "\\" + mac.toStdString();
}

template <class Key>
QString Text(const Key& key, const char* name) {
    // A missing text value reads as empty, and every value is trimmed.
    return QString::fromStdString(key.ReadText(name).value_or("")).trimmed();
}

// Missing numbers read as 0, and an empty name is replaced by the loaded unknown-name string.
PrintServerEntry ReadEntry(const plat::StoreSubkeyReader& key) {
    PrintServerEntry entry;
    entry.category = key.ReadNumber("Category").value_or(0);
    entry.preferred = key.ReadNumber("pProtocol").value_or(0);
    entry.protocols = key.ReadNumber("cProtocols").value_or(0);
    entry.detected = key.ReadNumber("Detected").value_or(0);
    entry.ip = Text(key, "IP Address");
    entry.ipx = Text(key, "IPX Address");
    entry.mac = Text(key, "MAC Address");
    entry.name = Text(key, "Print Server Name");
    entry.description = Text(key, "Print Server Description");
    entry.dns = Text(key, "DNS Name");
    if (entry.name.isEmpty()) {
        entry.name = LoadString(kUnknownName);
    }
    return entry;
}

// A print server that still has the name it came with and no IP address counts as added by hand.
bool HasDefaultIdentity(const PrintServerEntry& entry) {
    return entry.name == entry.mac.toLower() + State().makerAbbreviation && entry.ip == "0.0.0.0" &&
           entry.category != kAddedByHand;
}

// The table's next entry, read from the store.
void AddEntry(const PrintServerEntry& entry, const EntryProgress& progress, const EntryRead& read) {
    // Progress is reported only for entries whose Detected value is 1.
    if (entry.detected == 1 && progress) {
        progress(entry.name);
    }
    State().servers.push_back(entry);
    if (HasDefaultIdentity(entry)) {
        // kStatusUnknown makes StoreRecordIO leave the status as it was, and only the low two bits
        // of the stored Category become kAddedByHand.
        StoreRecordIO(entry.mac, entry.name, entry.description, entry.ip, kAddedByHand, kStatusUnknown);
    }
    if (read) {
        // The callback gets the index of the entry just appended.
        read(State().servers.size() - 1);
    }
}

// The hardware address each port of the port map names.
std::vector<QString> PortAdapters() {
    // A missing port map gives an empty list, and a port key that fails to open is skipped. An
    // address appears once for each port that names it, which is what SaveCategory counts.
    std::vector<QString> adapters;
    const auto ports = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kAdapterPortsKey);
    if (!ports) {
        return adapters;
    }
    for (const std::string& port : ports->SubkeyNames()) {
        const auto key = plat::StoreKeyHandle::Open(ports->Get(), port.c_str());
        if (key) {
            adapters.push_back(Text(*key, "MAC Address"));
        }
    }
    return adapters;
}

// Columns 1 to 8 match the list's columns; any other column gives an empty key.
QString SortKey(const PrinterRow& row, int column) {
    switch (column) {
        case 1:
            return row.name;
        case 2:
            return row.description;
        case 3:
            return StatusCodeText(row.status);
        case 4:
            return row.ip;
        case 5:
            return row.ipx;
        case 6:
            return row.mac;
        case 7:
            return row.portName;
        case 8:
            return row.windowsPrinter;
        default:
            return {};
    }
}

// A field that is empty passes whatever the pattern is.
bool EmptyOrMatches(const QString& text, const QString& pattern, Qt::CaseSensitivity sensitivity) {
    return text.isEmpty() || MatchesPattern(text, pattern, sensitivity);
}

// Pattern matching from the given positions, with backtracking over '*'.
bool MatchFrom(const QString& text, qsizetype t, const QString& pattern, qsizetype p,
               Qt::CaseSensitivity cs) {
    while (p < pattern.size()) {
        const QChar wanted = pattern[p];
        if (wanted == '*') {
            for (qsizetype rest = t; rest <= text.size(); ++rest) {
                if (MatchFrom(text, rest, pattern, p + 1, cs)) {
                    return true;
                }
            }
            return false;
        }
        if (t >= text.size()) {
            return false;
        }
        const QChar c = text[t];
        if (wanted == '?') {
            ++p;
        } else if (wanted == '#') {
            if (!c.isDigit()) {
                return false;
            }
            ++p;
        } else if (wanted == '[') {
            const qsizetype close = pattern.indexOf(']', p + 1);
            // A '[' with no closing ']' fails the whole match.
            if (close < 0) {
                return false;
            }
            QString list = pattern.mid(p + 1, close - p - 1);
            const bool negate = list.startsWith('!');
            if (negate) {
                list.remove(0, 1);
            }
            bool inList = false;
            for (qsizetype i = 0; i < list.size(); ++i) {
                // A range needs three characters, as in "a-z". A '-' at the end of the list, as in
                // "a-", is taken literally.
                const bool range = i + 2 < list.size() && list[i + 1] == '-';
                const QChar low = list[i];
                const QChar high = range ? list[i + 2] : low;
                const QChar x = cs == Qt::CaseSensitive ? c : c.toUpper();
                const QChar lo = cs == Qt::CaseSensitive ? low : low.toUpper();
                const QChar hi = cs == Qt::CaseSensitive ? high : high.toUpper();
                inList = inList || (x >= lo && x <= hi);
                i += range ? 2 : 0;
            }
            // The match fails when the character is in a negated set or missing from a plain one.
            if (inList == negate) {
                return false;
            }
            p = close + 1;
        } else {
            if (cs == Qt::CaseSensitive ? c != wanted : c.toCaseFolded() != wanted.toCaseFolded()) {
                return false;
            }
            ++p;
        }
        ++t;
    }
    // The pattern must use up the whole text: "ab" against "abc" fails.
    return t == text.size();
}

// The addresses of a list (separated by blanks or ';') in the form MacKey gives.
QSet<QString> MacSet(const QString& list) {
    QSet<QString> macs;
    // Runs of blanks or ';' separate the addresses, and empty pieces are dropped.
    for (const QString& mac : list.split(QRegularExpression("[\\s;]+"), Qt::SkipEmptyParts)) {
        macs.insert(MacKey(mac));
    }
    return macs;
}

// The filter of the display options, read once for a whole table: the Printer Filter's list of
// chosen addresses may be long.
class RowFilter {
  public:
    explicit RowFilter(const DisplayOptions& options)
        : kind_(options.filterKind), pattern_(options.filterText) {
        // Only the chosen-address filter builds the set. The status number is parsed for every
        // kind but used only by kind 5.
        if (kind_ == kChosenFilter) {
            chosen_ = MacSet(pattern_);
        }
        bool number = false;
        status_ = pattern_.trimmed().toInt(&number);
        statusGiven_ = number;
    }

    bool Passes(const PrinterRow& row) const {
        // Kind 1 has no empty pass, so an empty name must match the pattern itself. Kind 5 passes
        // nothing when the text is not an integer, and unknown kinds pass nothing.
        switch (kind_) {
            case 0:
                return true;
            case 1:
                return MatchesPattern(row.name, pattern_, Qt::CaseSensitive);
            case 2:
                return EmptyOrMatches(row.ip, pattern_, Qt::CaseSensitive);
            case 3:
                return EmptyOrMatches(row.ipx, pattern_, Qt::CaseInsensitive);
            case 4:
                return EmptyOrMatches(row.mac, pattern_, Qt::CaseInsensitive);
            case 5:
                return statusGiven_ && row.status == status_;
            case kChosenFilter:
                return chosen_.contains(MacKey(row.mac));
            default:
                return false;
        }
    }

  private:
    static constexpr int kChosenFilter = 6;
    int kind_;
    QString pattern_;
    QSet<QString> chosen_;
    int status_ = 0;
    bool statusGiven_ = false;
};

// The ports and queues of each print server, by address, for the list's last two columns.
struct InstalledNames {
    QStringList ports;
    QStringList printers;
};
using InstalledByMac = QHash<QString, InstalledNames>;

InstalledByMac InstalledPrinterNames() {
    InstalledByMac names;
    for (const InstalledPrinter& installed : State().installedPrinters) {
        // operator[] creates the address's entry on first use. Ports are kept once each, while
        // printers are listed as often as they occur.
        InstalledNames& found = names[MacKey(installed.mac)];
        if (!found.ports.contains(installed.port)) {
            found.ports << installed.port;
        }
        found.printers << installed.printer;
    }
    return names;
}

PrinterRow MakePrinterRow(const PrintServerEntry& entry, const InstalledByMac& installed) {
    PrinterRow row;
    row.name = entry.name;
    row.description = entry.description;
    row.status = entry.status;
    row.ip = entry.ip;
    row.ipx = entry.ipx;
    row.mac = entry.mac;
    row.category = entry.category;
    row.detected = entry.detected;
    // The lookup is skipped when nothing is installed, and several names are joined with ", ".
    const auto names = installed.isEmpty() ? installed.end() : installed.find(MacKey(entry.mac));
    if (names != installed.end()) {
        row.portName = names->ports.join(", ");
        row.windowsPrinter = names->printers.join(", ");
    }
    return row;
}

}  // namespace

bool MatchesPattern(const QString& text, const QString& pattern, Qt::CaseSensitivity sensitivity) {
    return MatchFrom(text, 0, pattern, 0, sensitivity);
}

bool InMacList(const QString& mac, const QString& list) {
    return MacSet(list).contains(MacKey(mac));
}

void LoadPrintServerTable(const EntryProgress& progress, const EntryRead& read) {
    ConsoleState& state = State();
    // The old table is moved aside so that notify marks and statuses can be carried over once the
    // new one is read.
    const std::vector<PrintServerEntry> before = std::move(state.servers);
    state.servers.clear();
    // The entries come with their values, some hundreds at a time: ten thousand entries read one value
    // at a time took a fifth of a second, and read at once they kept the window unpainted. One batch
    // for the whole walk, so that it reads the store of one moment.
    const plat::StoreBatch batch;
    const auto store = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, plat::kAdapterOnlyKey);
    std::vector<plat::StoreSubkeyValues> subkeys;
    std::string after;
    // Each read asks for up to 500 subkeys after the last name read, and a short read ends the
    // walk. With 1200 entries the reads give 500, 500 and 200; with exactly 1000 a third read
    // returns none. Without the store key the loop runs once with nothing.
    do {
        subkeys = store ? store->Subkeys(after, kEntriesPerRead) : std::vector<plat::StoreSubkeyValues>{};
        for (const plat::StoreSubkeyValues& subkey : subkeys) {
            AddEntry(ReadEntry(plat::StoreSubkeyReader(subkey)), progress, read);
        }
        // After an empty read the position stays where it was.
        after = subkeys.empty() ? after : subkeys.back().name;
        QueuePump::KeepPainted();
    } while (subkeys.size() == kEntriesPerRead);
    // What was known of each print server, by address; of two with one address the later counts.
    QHash<QString, const PrintServerEntry*> known;
    known.reserve(static_cast<qsizetype>(before.size()));
    for (const PrintServerEntry& old : before) {
        known.insert(MacKey(old.mac), &old);
    }
    for (PrintServerEntry& entry : state.servers) {
        // value() gives nullptr for an address that was not known, so new entries keep their
        // default notify and status.
        if (const PrintServerEntry* old = known.value(MacKey(entry.mac))) {
            entry.notify = old->notify;
            entry.status = old->status;
        }
    }
}

void SaveCategory() {
    const std::vector<QString> adapters = PortAdapters();
    for (PrintServerEntry& entry : State().servers) {
        const auto ports = std::count_if(adapters.begin(), adapters.end(),
                                         [&](const QString& mac) { return SameMac(mac, entry.mac); });
        // The low two bits are kept, and 4 is added for each port naming the address. A category
        // of 5 with two ports becomes (5 & 3) + 4*2 = 9.
        const std::uint32_t category =
            (entry.category & kCategoryBits) + kPerPort * static_cast<std::uint32_t>(ports);
        if (category == entry.category) {
            continue;
        }
        entry.category = category;
        // The table's entry is changed even when its store key fails to open.
        if (const auto key = plat::StoreKeyHandle::Open(
                plat::kStoreLocalMachine, EntryKeyPath(entry.mac).c_str(), plat::kStoreReadWrite)) {
            key->WriteNumber("Category", category);
        }
    }
}

void StoreRecordIO(const QString& mac, const QString& name, const QString& description, const QString& ip,
                   std::uint32_t category, std::int32_t status) {
    // In the table, an empty ip keeps the old IP and kStatusUnknown keeps the old status.
    if (PrintServerEntry* entry = FindServer(mac)) {
        entry->name = name;
        entry->description = description;
        entry->ip = ip.isEmpty() ? entry->ip : ip;
        entry->category = category;
        entry->status = status == kStatusUnknown ? entry->status : status;
    }
    const auto key = plat::StoreKeyHandle::Open(plat::kStoreLocalMachine, EntryKeyPath(mac).c_str(),
                                                plat::kStoreReadWrite);
    if (!key) {
        return;
    }
    const std::uint32_t stored = key->ReadNumber("Category").value_or(0);
    // Only the low two bits are replaced, so the port count above them survives. A stored 9 with
    // category 2 becomes (9 & ~3) | 2 = 10.
    key->WriteNumber("Category", (stored & ~kCategoryBits) | (category & kCategoryBits));
    key->WriteText("Print Server Description", description.toStdString());
    key->WriteText("Print Server Name", name.toStdString());
    // The name and description are always written, the IP only when it is given.
    if (!ip.isEmpty()) {
        key->WriteText("IP Address", ip.toStdString());
    }
}

bool MatchesFilter(const PrinterRow& row) {
    // A filter is built anew for every call, which includes parsing the chosen-address list each
    // time.
    return RowFilter(State().options).Passes(row);
}

void BuildPrinterRows() {
    ConsoleState& state = State();
    state.rows.clear();
    // The current row is reset to -1, since the old index no longer fits the rebuilt rows.
    state.currentRow = -1;
    const InstalledByMac installed = InstalledPrinterNames();
    const RowFilter filter(state.options);
    for (const PrintServerEntry& entry : state.servers) {
        PrinterRow row = MakePrinterRow(entry, installed);
        if (filter.Passes(row)) {
            state.rows.push_back(std::move(row));
        }
    }
}

// Each row's key is made once: ten thousand rows are compared some 130,000 times.
void SortPrinterRows() {
    ConsoleState& state = State();
    const int column = state.options.sortColumn;
    // A sort column outside 1 to kColumnCount leaves the rows in table order.
    if (column < 1 || column > static_cast<int>(kColumnCount)) {
        return;
    }
    std::vector<std::pair<QString, std::size_t>> keys;
    keys.reserve(state.rows.size());
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        // Keys are upper-cased so that the order ignores case. The stable sort keeps table order
        // among equal keys, whichever direction is used.
        keys.emplace_back(SortKey(state.rows[i], column).toUpper(), i);
    }
    const bool descending = state.options.sortDescending;
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return descending ? order > 0 : order < 0;
    });
    std::vector<PrinterRow> sorted;
    sorted.reserve(keys.size());
    for (const auto& key : keys) {
        // Rows are moved out by their original index into the sorted order.
        sorted.push_back(std::move(state.rows[key.second]));
    }
    state.rows = std::move(sorted);
}

bool IsPrinterNotified(const QString& mac) {
    const PrintServerEntry* entry = FindServer(mac);
    return entry != nullptr && entry->notify;
}

bool IsStatusNotified(std::int32_t code) {
    const std::optional<std::size_t> slot = StatusSlot(code);
    const QString& flags = State().options.notifyFlags;
    // notifyFlags holds one character per status slot, and only '1' notifies. An unknown status,
    // or a slot past the end of the string, gives false.
    return slot && static_cast<qsizetype>(*slot) < flags.size() &&
           flags[static_cast<qsizetype>(*slot)] == '1';
}

}  // namespace console

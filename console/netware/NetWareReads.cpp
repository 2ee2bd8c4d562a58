/*
 * Turns the NetWare libraries' fixed 8-bit buffers into texts and reads a tree's directory context
 * through the helper library.
 */
#include "console/netware/NetWareReads.h"

#include "console/core/FormHelpers.h"
#include "console/netware/NetWareLibraries.h"

namespace console {

namespace {

constexpr std::uint32_t kContextRoom = 255;

}  // namespace

QString LibraryText(const QByteArray& buffer, std::uint32_t length) {
    // Never reads the last byte: a 256-byte buffer and a returned length of 300 give 255
    // characters.
    const qsizetype room = std::max<qsizetype>(buffer.size() - 1, 0);
    return QString::fromLatin1(buffer.constData(), std::min<qsizetype>(length, room));
}

QStringList NameListRecords(const QString& list) {
    QStringList records;
    NameListReader reader;
    for (bool done = list.isEmpty(); !done;) {
        // Only the first call gets the list; every returned record, even an empty one, is kept.
        records << reader.Next(records.isEmpty() ? list : QString(), done);
    }
    return records;
}

ContextRead ReadContext(QByteArray tree) {
    QByteArray buffer(static_cast<qsizetype>(kContextRoom) + 1, ' ');
    std::uint32_t length = kContextRoom;
    ContextRead read;
    read.result = tessik::NwNdsGetContext(tree.data(), buffer.data(), &length);
    if (read.result == kNwOk) {
        read.context = LibraryText(buffer, length);
    }
    return read;
}

}  // namespace console

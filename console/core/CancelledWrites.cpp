/*
 * Builds the warnings shown after a Cancel. The settings a print server took and the one it may
 * have taken are put into one warning. A cancelled single command is reported only when
 * CancelledCallBegan says its call had begun.
 */
#include "console/core/CancelledWrites.h"

#include "console/cardcalls/CardCalls.h"
#include "console/core/Messages.h"
#include "console/core/StringTable.h"

namespace console {

namespace {

constexpr int kWrittenBeforeCancel = 33002;
constexpr int kPerhapsWritten = 33003;
constexpr int kPerhapsWrittenAlone = 33007;
constexpr int kPerhapsCarriedOut = 33004;

}  // namespace

void TellCancelledWrites(const QStringList& written, const QString& perhaps) {
    QString text;
    if (!written.isEmpty()) {
        // Written {"A", "B"} gives the loaded text followed by "A, B.".
        text = LoadString(kWrittenBeforeCancel) + written.join(", ") + '.';
    }
    // Alone, the perhaps is a sentence of its own; after what was taken, it adds to it.
    if (!perhaps.isEmpty() && text.isEmpty()) {
        text = LoadString(kPerhapsWrittenAlone) + perhaps + '.';
    } else if (!perhaps.isEmpty()) {
        // The leading blank separates this from the sentence before it.
        text += ' ' + LoadString(kPerhapsWritten) + perhaps + '.';
    }
    if (!text.isEmpty()) {
        ShowTextMessage(text, kWarning);
    }
}

void TellCancelledCommand(const QString& command) {
    if (CancelledCallBegan()) {
        ShowTextMessage(LoadString(kPerhapsCarriedOut) + command + '.', kWarning);
    }
}

}  // namespace console

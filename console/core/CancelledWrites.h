#pragma once

#include <QString>
#include <QStringList>

namespace console {

// After a Cancel during a command's writes the person learns which settings the print server already
// took, and which it may have taken as the wait was given up; nothing is said when nothing was sent.
void TellCancelledWrites(const QStringList& written, const QString& perhaps);
// After a Cancel of a command's one write (CallCard answered kCardCallCancelled): when its request
// may already have reached the print server, the person is told that the command may have been
// carried out; nothing is said when it was never sent.
void TellCancelledCommand(const QString& command);

}  // namespace console

#pragma once

#include <QString>
#include <QStringList>

namespace console {

// After a Cancel during a command's writes the person learns which settings the print server already
// took, and which it may have taken as the wait was given up; nothing is said when nothing was sent.
void TellCancelledWrites(const QStringList& written, const QString& perhaps);

}  // namespace console

#pragma once

#include <QString>
#include <QStringList>

namespace console {

// Starts a program the console hands work to (the firmware server, the desktop's printer tool) as its
// own child: in the console's session and process group, so that whatever ends that group (the end of
// the demo that started the console) ends it too; with none of the console's descriptors but the
// standard three, so that it holds no lock the console was given; and reaped once it ends, whether the
// console waits for it or not. `program` is a path. False when it could not be started.
bool StartChildProgram(const QString& program, const QStringList& arguments);

}  // namespace console

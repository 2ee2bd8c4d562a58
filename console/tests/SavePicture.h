#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace consoletest {

// A picture of the form in the build folder, so that anyone can look at what a person sees.
inline void SavePicture(QWidget* form, const QString& name) {
    QDir().mkpath(PICTURE_DIR);
    form->grab().save(QString(PICTURE_DIR) + "/" + name + ".png");
}

}  // namespace consoletest

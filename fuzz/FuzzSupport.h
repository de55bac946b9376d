#pragma once
// What the fuzz targets share: a Qt application on the offscreen platform in
// a throw-away home, and a user who answers every question at once.
#include <QString>

namespace FuzzSupport {

// Once per process: HOME and the XDG folders in a fresh temporary folder,
// the offscreen platform, the C locale, a QApplication and the answering user.
void StartQtOffscreen();

// The temporary home made by StartQtOffscreen.
QString Home();

} // namespace FuzzSupport

/*
 * The constructor saves HOME and three XDG variables, then points them into a fresh temporary
 * folder that gets .config and Documents. The destructor writes the saved values back.
 */
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace fwtest {

// The old values are read in the initializer list, before any qputenv below replaces them.
TestHome::TestHome()
    : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")),
      oldCache_(qgetenv("XDG_CACHE_HOME"))
{
    const QByteArray home = QFile::encodeName(dir_.path());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    // Only .config and Documents are made; the data and cache folders are named in the environment
    // but not created.
    QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    QDir(dir_.path()).mkpath(QStringLiteral("Documents"));
}

TestHome::~TestHome()
{
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("XDG_CACHE_HOME", oldCache_);
}

} // namespace fwtest

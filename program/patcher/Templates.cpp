/*
 * Reads the two document templates out of the program's compiled-in resources as UTF-8 text; a
 * resource that cannot be opened gives an empty string.
 */
#include "program/patcher/Templates.h"

#include <QFile>

static void LoadTemplateResources() { Q_INIT_RESOURCE(templates); }

namespace Templates {

namespace {
QString Read(const QString& resource)
{
    LoadTemplateResources();
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}
} // namespace

QString Appcast() { return Read(QStringLiteral(":/templates/appcast.xml")); }
QString ReleaseNotes() { return Read(QStringLiteral(":/templates/releasenotes.html")); }

} // namespace Templates

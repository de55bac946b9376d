/*
 * Converts between absolute POSIX paths and colon paths rooted at VolumeName(). Inside each name,
 * ':' and '/' are swapped, so that every name maps back exactly.
 */
#include "platform/framework/ColonPath.h"

#include <QDir>
#include <QStringList>

namespace fw::ColonPath {

QString VolumeName() { return QStringLiteral("Root"); }

QString FromPosix(const QString& posixPath, bool isFolder)
{
    if (!posixPath.startsWith(u'/'))
        return {};
    // cleanPath collapses "." and ".." and repeated slashes before the split: "/home//ann/../bob"
    // gives the names home and bob, hence "Root:home:bob".
    const QStringList names = QDir::cleanPath(posixPath).split(u'/', Qt::SkipEmptyParts);
    QString colon = VolumeName() + u':';
    for (const QString& name : names) {
        QString mapped = name;
        colon += mapped.replace(u':', u'/') + u':';
    }
    // The root has no names, so "Root:" keeps its colon even when isFolder is false.
    if (!names.isEmpty() && !isFolder)
        colon.chop(1);
    return colon;
}

std::optional<QString> ToPosix(const QString& colonPath)
{
    const QString volume = VolumeName() + u':';
    // The volume name is matched case-insensitively, so "root:home" is taken as well.
    if (!colonPath.startsWith(volume, Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = colonPath.mid(volume.size());
    if (rest.isEmpty())
        return QStringLiteral("/");
    // Only one trailing ':' is dropped: "Root:home::" leaves "home:", whose empty last name gives
    // nullopt.
    if (rest.endsWith(u':'))
        rest.chop(1);
    QString posix;
    for (QString name : rest.split(u':')) {
        // "." and ".." would name another item on this side; NUL no item.
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0)))
            return std::nullopt;
        // A '/' inside a colon name becomes ':' here: "Root:a/b" gives "/a:b".
        posix += u'/' + name.replace(u'/', u':');
    }
    return posix;
}

} // namespace fw::ColonPath

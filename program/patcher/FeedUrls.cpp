#include "program/patcher/FeedUrls.h"

#include "platform/framework/TextFunctions.h"

#include <QUrl>

namespace FeedUrls {

QString Segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString Base(const QString& urlTemplate, const QString& root, const QString& folder)
{
    QString base = urlTemplate;
    if (!folder.isEmpty())
        base += QString::fromLatin1(QUrl::toPercentEncoding(folder, "/")) + u'/';
    // The template's own "aaa/" comes first, so the root never hits the folder.
    return fw::Replace(base, QStringLiteral("aaa/"), root);
}

QString Appcast(const QString& base, const QString& name) { return base + Segment(name + u".xml"); }

QString ReleaseNotes(const QString& base, const QString& name)
{
    return base + Segment(u"Description" + name + u".html");
}

QString Zip(const QString& base, const QString& name, const QString& version)
{
    return base + Segment(name + u'_' + version + u".zip");
}

} // namespace FeedUrls

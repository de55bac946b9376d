#include "program/patcher/FeedUrls.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace FeedUrls {

namespace {
// Tabs, line breaks and the other characters no address holds; a paste
// often brings a final line break along.
bool IsControl(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The length of the scheme the user typed ("https://"), 0 when there is
// none. "host:8080/" names a port, not a scheme.
qsizetype SchemeLength(const QString& root)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch match = scheme.match(root);
    return match.hasMatch() ? match.capturedLength() : 0;
}

QString WithoutFinalSlashes(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
} // namespace

QString Cleaned(const QString& text)
{
    QString kept = text;
    kept.removeIf(IsControl);
    return kept.trimmed();
}

bool RootIsSet(const QString& root)
{
    const QString cleaned = Cleaned(root);
    // The host is what comes before the first "/" after the scheme.
    return !cleaned.mid(SchemeLength(cleaned)).section(u'/', 0, 0).isEmpty();
}

QString Segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString Base(const QString& urlTemplate, const QString& root, const QString& folder)
{
    const QString typed = Cleaned(root);
    const qsizetype schemeLength = SchemeLength(typed);
    // The template's text before "aaa/" is the scheme given to a root that
    // names none (the whole template when it has no "aaa/"), and its text
    // after "aaa/" follows the root.
    const qsizetype at = urlTemplate.indexOf(QLatin1String("aaa/"), 0, Qt::CaseInsensitive);
    const QString scheme = schemeLength > 0 ? typed.left(schemeLength) : urlTemplate.left(at);
    const QString after = at < 0 ? QString() : urlTemplate.mid(at + 4);
    // An empty root adds no "/" of its own: the folder, or the file, then
    // follows the scheme directly.
    const QString host = WithoutFinalSlashes(typed.mid(schemeLength));
    QString base = scheme + host + (host.isEmpty() ? QString() : QStringLiteral("/")) + after;
    // Exactly one "/" between the folder's segments, and one after the last.
    const QStringList segments = Cleaned(folder).split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : segments)
        base += Segment(segment) + u'/';
    return base;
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

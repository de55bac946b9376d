#include "program/patcher/PlistEdit.h"

#include "program/patcher/Documents.h"
#include "platform/framework/TextFunctions.h"

namespace PlistEdit {

namespace {
// Lines are counted by the text's own line end: LF (which also covers CR LF,
// whose CR then goes with the line it ends), else CR for a file with CR
// alone. Counting by one fixed line end would take a whole CR-only file for
// one line and cut all of it.
QChar LineEndOf(const QString& text)
{
    if (text.contains(u'\n'))
        return u'\n';
    if (text.contains(u'\r'))
        return u'\r';
    return u'\n';
}

// Offset of the first character after the line end that follows from, or
// the text's length when there is none.
qsizetype NextLineStart(const QString& text, qsizetype from, QChar eol)
{
    const qsizetype end = text.indexOf(eol, from);
    return end < 0 ? text.size() : end + 1;
}

// The end of the value element that starts at from after blanks: a
// "<name/>" or a "<name ...>...</name>" (case ignored); -1 when none starts
// there.
qsizetype ValueEnd(const QString& text, qsizetype from)
{
    while (from < text.size() && text.at(from).isSpace())
        ++from;
    if (from >= text.size() || text.at(from) != u'<')
        return -1;
    const qsizetype tagEnd = text.indexOf(u'>', from);
    if (tagEnd < 0)
        return -1;
    if (text.at(tagEnd - 1) == u'/')
        return tagEnd + 1;
    qsizetype nameEnd = from + 1;
    while (nameEnd < tagEnd && !text.at(nameEnd).isSpace())
        ++nameEnd;
    const QString closing = u"</" + text.mid(from + 1, nameEnd - from - 1) + u'>';
    const qsizetype close = text.indexOf(closing, tagEnd, Qt::CaseInsensitive);
    return close < 0 ? -1 : close + closing.size();
}

// Where the "<key>" element around the match at offset match starts and
// where the value after it ends, when the match is the text of such an
// element; false otherwise.
bool KeyAndValueAround(const QString& text, qsizetype match, qsizetype& start, qsizetype& end)
{
    const QString open = QStringLiteral("<key>");
    const QString close = QStringLiteral("</key>");
    start = text.lastIndexOf(open, match, Qt::CaseInsensitive);
    const qsizetype keyEnd = text.indexOf(close, match, Qt::CaseInsensitive);
    if (start < 0 || keyEnd < 0 || text.lastIndexOf(close, match, Qt::CaseInsensitive) > start)
        return false;
    end = ValueEnd(text, keyEnd + close.size());
    return end >= 0;
}
} // namespace

QString CutFeedKey(const QString& text)
{
    const int p = fw::InStr(1, text, QStringLiteral("SUFeedURL"));
    if (p == 0)
        return text;
    const QChar eol = LineEndOf(text);
    const qsizetype match = p - 1;
    const qsizetype lineStart = text.lastIndexOf(eol, match) + 1; // 0 when none
    const qsizetype nextLine = NextLineStart(text, match, eol);

    // A key that shares its line with other elements (a list written on one
    // line, or its value beside it) goes with its value alone: the line and
    // the one after it would take the rest of the list with them.
    const QString line = text.mid(lineStart, nextLine - lineStart).trimmed();
    const bool keyLineAlone = line.startsWith(u"<key>", Qt::CaseInsensitive) &&
                              line.endsWith(u"</key>", Qt::CaseInsensitive) && line.indexOf(u'<', 1) == line.size() - 6;
    qsizetype start = 0;
    qsizetype end = 0;
    if (!keyLineAlone && KeyAndValueAround(text, match, start, end))
        return text.left(start) + text.mid(end);

    return text.left(lineStart) + text.mid(NextLineStart(text, nextLine, eol));
}

QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol)
{
    const QString dict = QStringLiteral("<dict>");
    return fw::Replace(text, dict, dict + eol + keyLine + eol + feedLine);
}

QString FeedLine(const QString& url) { return u"   <string>" + Documents::Escape(url) + u"</string>"; }

} // namespace PlistEdit

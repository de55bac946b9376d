#include "patcher/PlistEdit.h"

#include "patcher/Documents.h"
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
} // namespace

QString CutFeedKey(const QString& text)
{
    const int p = fw::InStr(1, text, QStringLiteral("SUFeedURL"));
    if (p == 0)
        return text;
    const QChar eol = LineEndOf(text);
    const qsizetype match = p - 1;
    const qsizetype lineStart = text.lastIndexOf(eol, match) + 1; // 0 when none
    const qsizetype afterNext = NextLineStart(text, NextLineStart(text, match, eol), eol);
    return text.left(lineStart) + text.mid(afterNext);
}

QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol)
{
    const QString dict = QStringLiteral("<dict>");
    return fw::Replace(text, dict, dict + eol + keyLine + eol + feedLine);
}

QString FeedLine(const QString& url) { return u"   <string>" + Documents::Escape(url) + u"</string>"; }

} // namespace PlistEdit

#include "program/patcher/PlistEdit.h"

#include "program/patcher/Documents.h"
#include "platform/framework/TextFunctions.h"

namespace PlistEdit {

namespace {
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The end of a comment, processing instruction or CDATA section that starts
// at at, or -1 when none starts there; the end of the text when it is open.
qsizetype SkipMarkup(const QString& text, qsizetype at)
{
    static const std::pair<const char16_t*, const char16_t*> kinds[] = {
        {u"<!--", u"-->"}, {u"<![CDATA[", u"]]>"}, {u"<?", u"?>"}};
    for (const auto& [open, close] : kinds) {
        if (QStringView(text).mid(at).startsWith(QStringView(open))) {
            const qsizetype end = text.indexOf(QStringView(close), at + QStringView(open).size());
            return end < 0 ? text.size() : end + QStringView(close).size();
        }
    }
    return -1;
}

// Where the first <key> element whose text is SUFeedURL starts and ends;
// false when there is none. Keys inside comments do not count.
bool FindFeedKey(const QString& text, qsizetype& start, qsizetype& end)
{
    const QString open = QStringLiteral("<key>");
    const QString close = QStringLiteral("</key>");
    qsizetype at = text.indexOf(u'<');
    while (at >= 0) {
        if (const qsizetype skipped = SkipMarkup(text, at); skipped >= 0) {
            at = text.indexOf(u'<', skipped);
            continue;
        }
        if (QStringView(text).mid(at).startsWith(open, Qt::CaseInsensitive)) {
            const qsizetype closing = text.indexOf(close, at + open.size(), Qt::CaseInsensitive);
            if (closing < 0)
                return false;
            const QStringView name = QStringView(text).mid(at + open.size(), closing - at - open.size()).trimmed();
            if (name.compare(u"SUFeedURL", Qt::CaseInsensitive) == 0) {
                start = at;
                end = closing + close.size();
                return true;
            }
            at = text.indexOf(u'<', closing + close.size());
            continue;
        }
        at = text.indexOf(u'<', at + 1);
    }
    return false;
}

// The end of the value element that starts at from after blanks and line
// ends: a "<name/>" or a "<name ...>...</name>" (case ignored, nested
// elements of the same name counted); -1 when none starts there.
qsizetype ValueEnd(const QString& text, qsizetype from)
{
    while (from < text.size() && text.at(from).isSpace())
        ++from;
    if (from >= text.size() || text.at(from) != u'<' || SkipMarkup(text, from) >= 0)
        return -1;
    const qsizetype tagEnd = text.indexOf(u'>', from);
    if (tagEnd < 0)
        return -1;
    if (text.at(tagEnd - 1) == u'/')
        return tagEnd + 1;
    qsizetype nameEnd = from + 1;
    while (nameEnd < tagEnd && !text.at(nameEnd).isSpace())
        ++nameEnd;
    const QString name = text.mid(from + 1, nameEnd - from - 1);
    const QString opening = u'<' + name;
    const QString closing = u"</" + name + u'>';
    int depth = 1;
    qsizetype at = tagEnd + 1;
    while (depth > 0) {
        const qsizetype nextClose = text.indexOf(closing, at, Qt::CaseInsensitive);
        if (nextClose < 0)
            return -1;
        qsizetype nextOpen = text.indexOf(opening, at, Qt::CaseInsensitive);
        while (nextOpen >= 0 && nextOpen < nextClose) {
            const qsizetype openEnd = text.indexOf(u'>', nextOpen);
            const QChar after = nextOpen + opening.size() < text.size() ? text.at(nextOpen + opening.size()) : QChar();
            // Only an element of the very same name, and not one that closes itself.
            if ((after == u'>' || after.isSpace()) && openEnd > 0 && text.at(openEnd - 1) != u'/')
                ++depth;
            nextOpen = text.indexOf(opening, nextOpen + opening.size(), Qt::CaseInsensitive);
        }
        if (--depth > 0)
            at = nextClose + closing.size();
        else
            return nextClose + closing.size();
    }
    return -1;
}
} // namespace

QString CutFeedKey(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = 0;
    if (!FindFeedKey(text, start, end))
        return text;
    if (const qsizetype valueEnd = ValueEnd(text, end); valueEnd >= 0)
        end = valueEnd;

    // The blanks before the key, and the line end before them.
    while (start > 0 && IsBlank(text.at(start - 1)))
        --start;
    if (start > 0 && text.at(start - 1) == u'\n') {
        --start;
        if (start > 0 && text.at(start - 1) == u'\r')
            --start;
    } else if (start > 0 && text.at(start - 1) == u'\r') {
        --start;
    } else if (start == 0) {
        // A key that starts the text takes the blanks and line end after it.
        while (end < text.size() && IsBlank(text.at(end)))
            ++end;
        if (end < text.size() && text.at(end) == u'\r')
            ++end;
        if (end < text.size() && text.at(end) == u'\n')
            ++end;
    }
    return text.left(start) + QStringView(text).mid(end);
}

QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol)
{
    const QString dict = QStringLiteral("<dict>");
    return fw::Replace(text, dict, dict + eol + keyLine + eol + feedLine);
}

QString LineEnd(const QString& text, const QString& fallback)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return fallback;
}

QString FeedLine(const QString& url) { return u"   <string>" + Documents::Escape(url) + u"</string>"; }

} // namespace PlistEdit

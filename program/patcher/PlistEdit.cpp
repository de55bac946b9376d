#include "program/patcher/PlistEdit.h"

#include "program/patcher/Documents.h"

#include <algorithm>
#include <optional>

namespace PlistEdit {

namespace {
bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// White space as XML and a property-list reader take it.
bool IsSpace(QChar c) { return IsBlank(c) || c == u'\r' || c == u'\n'; }

bool StartsAt(const QString& text, qsizetype at, QStringView what)
{
    return QStringView(text).mid(at).startsWith(what);
}

// Where what starts at or after from, passing over double-quoted runs as a
// reader does inside markup; -1 when it does not.
qsizetype FindOutsideQuotes(const QString& text, QStringView what, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text.at(at) == u'"') {
            at = text.indexOf(u'"', at + 1);
            if (at < 0)
                return -1;
        } else if (StartsAt(text, at, what)) {
            return at;
        }
    }
    return -1;
}

// The end of the comment, CDATA section, processing instruction or
// declaration (a DOCTYPE with its internal subset) that starts at at, or -1
// when none starts there; the end of the text when it is open.
qsizetype MarkupEnd(const QString& text, qsizetype at)
{
    const auto endOf = [&text](qsizetype found, qsizetype length) { return found < 0 ? text.size() : found + length; };
    if (StartsAt(text, at, u"<!--"))
        return endOf(text.indexOf(u"-->", at + 4), 3);
    if (StartsAt(text, at, u"<![CDATA["))
        return endOf(text.indexOf(u"]]>", at + 9), 3);
    if (StartsAt(text, at, u"<?"))
        return endOf(FindOutsideQuotes(text, u"?>", at + 1), 2);
    if (!StartsAt(text, at, u"<!"))
        return -1;
    for (qsizetype end = at + 2; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c == u'"' && (end = text.indexOf(u'"', end + 1)) < 0)
            break;
        if (c == u'>')
            return end + 1;
        if (c == u'[')
            return endOf(FindOutsideQuotes(text, u"]>", end + 1), 2);
    }
    return text.size();
}

struct Tag {
    qsizetype start = 0; // its "<"
    qsizetype end = 0;   // after its ">"
    QStringView name;    // an end tag's begins with "/"
    bool empty = false;  // <name/>
    bool Closing() const { return name.startsWith(u'/'); }
};

// The tag that starts at at, a "<" that starts no other markup; none where
// the text breaks off, or another "<" comes, before its ">".
std::optional<Tag> ReadTag(const QString& text, qsizetype at)
{
    qsizetype nameEnd = at + 1;
    while (nameEnd < text.size() && !IsSpace(text.at(nameEnd)) && text.at(nameEnd) != u'<' && text.at(nameEnd) != u'>')
        ++nameEnd;
    qsizetype close = nameEnd;
    while (close < text.size() && text.at(close) != u'>') {
        if (text.at(close) == u'<')
            return std::nullopt;
        if (text.at(close) == u'"' && (close = text.indexOf(u'"', close + 1)) < 0)
            return std::nullopt;
        ++close;
    }
    if (close >= text.size())
        return std::nullopt;
    Tag tag{at, close + 1, QStringView(text).mid(at + 1, nameEnd - at - 1), text.at(close - 1) == u'/'};
    if (tag.empty && nameEnd == close)
        tag.name.chop(1);
    return tag;
}

// The next tag at or after from, past text and the markup that holds no
// elements; none at the end of the text or where a tag breaks off.
std::optional<Tag> NextTag(const QString& text, qsizetype from)
{
    qsizetype at = text.indexOf(u'<', from);
    while (at >= 0) {
        const qsizetype markupEnd = MarkupEnd(text, at);
        if (markupEnd < 0)
            return ReadTag(text, at);
        at = text.indexOf(u'<', markupEnd);
    }
    return std::nullopt;
}

// The end of the element that tag starts (elements of the same name inside
// it counted), or -1 when it is not closed.
qsizetype ElementEnd(const QString& text, const Tag& tag)
{
    if (tag.empty)
        return tag.end;
    qsizetype depth = 1;
    qsizetype at = tag.end;
    while (const auto next = NextTag(text, at)) {
        if (next->name == tag.name && !next->empty)
            ++depth;
        else if (next->Closing() && next->name.mid(1) == tag.name && --depth == 0)
            return next->end;
        at = next->end;
    }
    return -1;
}

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9'   ? u - u'0'
                      : u >= u'a' && u <= u'f' ? u - u'a' + 10
                      : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                               : base;
    return value < base ? value : -1;
}

// The character that a reference names ("amp", "#70", "#x53" ...), or none.
std::optional<QString> Referenced(QStringView name)
{
    static const std::pair<const char16_t*, char16_t> predefined[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (const auto& [entity, character] : predefined) {
        if (name == QStringView(entity))
            return QString(QChar(character));
    }
    const int base = name.startsWith(u"#x") ? 16 : 10;
    const QStringView digits = name.mid(base == 16 ? 2 : 1);
    if (!name.startsWith(u'#') || digits.isEmpty())
        return std::nullopt;
    char32_t code = 0;
    for (const QChar digit : digits) {
        const int value = DigitValue(digit, base);
        if (value < 0 || (code = code * char32_t(base) + char32_t(value)) > 0x10FFFF)
            return std::nullopt;
    }
    if (code == 0)
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

struct KeyText {
    QString text;
    bool read = true;  // false when a reference in it names no character
    qsizetype end = 0; // after the key's end tag
};

// The text of the key element that tag starts, as a reader gathers it:
// references decoded, CDATA sections as they stand, comments left out; none
// where the element does not end as a key's text does.
std::optional<KeyText> ReadKeyText(const QString& text, const Tag& tag)
{
    KeyText key{QString(), true, tag.end};
    if (tag.empty)
        return key;
    qsizetype at = tag.end;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'&') {
            qsizetype semicolon = at + 1;
            while (semicolon < text.size() && (text.at(semicolon).isLetterOrNumber() || text.at(semicolon) == u'#'))
                ++semicolon;
            const auto character = semicolon < text.size() && text.at(semicolon) == u';'
                                       ? Referenced(QStringView(text).mid(at + 1, semicolon - at - 1))
                                       : std::nullopt;
            if (character) {
                key.text += *character;
                at = semicolon + 1;
            } else {
                key.read = false;
                ++at;
            }
        } else if (c != u'<') {
            key.text += c;
            ++at;
        } else if (StartsAt(text, at, u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", at + 4);
            if (end < 0)
                return std::nullopt;
            at = end + 3;
        } else if (StartsAt(text, at, u"<![CDATA[")) {
            const qsizetype end = text.indexOf(u"]]>", at + 9);
            if (end < 0)
                return std::nullopt;
            key.text += QStringView(text).mid(at + 9, end - at - 9);
            at = end + 3;
        } else {
            const auto close = ReadTag(text, at);
            if (!close || close->name != u"/key")
                return std::nullopt;
            key.end = close->end;
            return key;
        }
    }
    return std::nullopt;
}

// The start tag of the dictionary a reader takes as the list: the first
// element, or the first inside <plist>; none when that is no dictionary.
std::optional<Tag> TopDictionary(const QString& text)
{
    auto tag = NextTag(text, 0);
    while (tag && tag->name == u"plist" && !tag->empty)
        tag = NextTag(text, tag->end);
    if (tag && tag->name == u"dict" && !tag->empty)
        return tag;
    return std::nullopt;
}

// The element a reader takes as the value of the key that ends at from: the
// next one after white space, comments and processing instructions; none
// when anything else comes first.
std::optional<Tag> ValueAfter(const QString& text, qsizetype from)
{
    qsizetype at = from;
    for (;;) {
        while (at < text.size() && IsSpace(text.at(at)))
            ++at;
        if (at >= text.size() || text.at(at) != u'<' || StartsAt(text, at, u"<![CDATA["))
            return std::nullopt;
        const qsizetype markupEnd = MarkupEnd(text, at);
        if (markupEnd < 0)
            break;
        at = markupEnd;
    }
    const auto tag = ReadTag(text, at);
    if (!tag || tag->Closing())
        return std::nullopt;
    return tag;
}

// Where a cut of the element at start begins: the blanks before it and the
// one line end before them go with it.
qsizetype LeadStart(const QString& text, qsizetype start)
{
    while (start > 0 && IsBlank(text.at(start - 1)))
        --start;
    if (start > 0 && text.at(start - 1) == u'\n') {
        --start;
        if (start > 0 && text.at(start - 1) == u'\r')
            --start;
    } else if (start > 0 && text.at(start - 1) == u'\r') {
        --start;
    }
    return start;
}
} // namespace

QString CutFeedKey(const QString& text)
{
    const auto dict = TopDictionary(text);
    if (!dict)
        return text;
    QString kept;
    qsizetype keptFrom = 0;
    bool cut = false;
    // A reader pairs each key with the element after it, whatever that is.
    bool valueDue = false;
    qsizetype at = dict->end;
    while (const auto child = NextTag(text, at)) {
        if (child->Closing())
            break;
        if (valueDue || child->name != u"key") {
            at = ElementEnd(text, *child);
            if (at < 0)
                break;
            valueDue = false;
            continue;
        }
        const auto key = ReadKeyText(text, *child);
        if (!key)
            break;
        at = key->end;
        if (!key->read || key->text != u"SUFeedURL") {
            valueDue = true;
            continue;
        }
        if (const auto value = ValueAfter(text, key->end)) {
            if (const qsizetype valueEnd = ElementEnd(text, *value); valueEnd >= 0)
                at = valueEnd;
        }
        const qsizetype start = std::max(LeadStart(text, child->start), keptFrom);
        kept += QStringView(text).mid(keptFrom, start - keptFrom);
        keptFrom = at;
        cut = true;
    }
    return cut ? kept + QStringView(text).mid(keptFrom) : text;
}

QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol)
{
    // The key goes where a reader looks for it: into the dictionary the cut
    // reads, right after its start tag as written. In a usual Info.plist that
    // tag is the text's first "<dict>"; one in a comment, the DOCTYPE or a
    // nested dictionary is passed over.
    const auto dict = TopDictionary(text);
    if (!dict)
        return text;
    return text.left(dict->end) + eol + keyLine + eol + feedLine + QStringView(text).mid(dict->end);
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

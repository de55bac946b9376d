// The Info.plist cut and key insertion on any text: the cut takes out
// stretches and keeps every other character, each stretch a <key> element up
// to the end of a tag with the one line end and blanks that lead to it; a
// list the kit reads is read after the cut as the same dictionary without
// SUFeedURL, and after the insertion as the same dictionary with SUFeedURL
// holding the URL given; a second cut finds nothing more; a key the
// insertion put in goes with exactly what it added; the insertion adds
// exactly the two lines right after a tag, after the first <dict> of a usual
// list, and the feed line reads back, as XML, as the URL it was given.
#include "program/patcher/PlistEdit.h"
#include "platform/kit/PropertyList.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "plist edit: %s\n", what);
        abort();
    }
}

QString Take(FuzzedDataProvider& in, size_t max) { return QString::fromStdString(in.ConsumeRandomLengthString(max)); }

// Characters an XML document can carry as they are (CR is read as LF).
bool XmlSafe(const QString& s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

bool Blank(QChar c) { return c == u' ' || c == u'\t'; }

// Where a stretch that starts at at has its <key> tag: after one line end
// and blanks; -1 when no key tag comes there.
qsizetype KeyTagOfStretch(const QString& text, qsizetype at)
{
    if (QStringView(text).mid(at).startsWith(u"\r\n"))
        at += 2;
    else if (at < text.size() && (text.at(at) == u'\n' || text.at(at) == u'\r'))
        ++at;
    while (at < text.size() && Blank(text.at(at)))
        ++at;
    if (!QStringView(text).mid(at).startsWith(u"<key") || at + 4 >= text.size())
        return -1;
    const QChar after = text.at(at + 4);
    if (after == u'>' || after == u'/' || Blank(after) || after == u'\r' || after == u'\n')
        return at;
    return -1;
}

// Whether cut is text with stretches taken out, each from a line end and
// blanks before a <key> tag to the end of a tag. Repeated text can leave
// several places a stretch may have come from: one way must fit, and the
// ways already found not to are remembered.
class Stretches {
public:
    Stretches(const QString& text, const QString& cut) : text_(text), cut_(cut) {}

    bool Fit(qsizetype i, qsizetype j)
    {
        std::vector<qint64> tried;
        for (;; ++i, ++j) {
            if (i == text_.size())
                return j == cut_.size();
            const qint64 state = (qint64(i) << 32) | qint64(j);
            if (failed_.count(state))
                break;
            tried.push_back(state);
            if (const qsizetype key = KeyTagOfStretch(text_, i); key >= 0) {
                // Whatever stays after the stretch must still fit in what is left.
                const qsizetype last = text_.size() - (cut_.size() - j);
                for (qsizetype end = text_.indexOf(u'>', key); end >= 0 && end < last;
                     end = text_.indexOf(u'>', end + 1)) {
                    if (Fit(end + 1, j))
                        return true;
                }
            }
            if (j == cut_.size() || text_.at(i) != cut_.at(j))
                break;
        }
        failed_.insert(tried.begin(), tried.end());
        return false;
    }

private:
    const QString& text_;
    const QString& cut_;
    std::unordered_set<qint64> failed_;
};

struct AsRead {
    bool dictionary = false;
    bool feed = false;     // it holds SUFeedURL
    QString feedUrl;       // its value, when it is a string
    QByteArrayList others; // every other entry: its key, then its value as XML
};

QByteArray Xml(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return text;
}

// The text's list as the kit reads it (with libplist).
AsRead ReadByTheKit(const QString& text)
{
    AsRead read;
    const kit::PropertyList list = kit::PropertyList::FromBytes(text.toUtf8());
    if (list.IsNull() || plist_get_node_type(list.Root()) != PLIST_DICT)
        return read;
    read.dictionary = true;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(list.Root(), &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(list.Root(), iter, &key, &value);
        if (!key)
            break;
        if (qstrcmp(key, "SUFeedURL") == 0) {
            read.feed = true;
            if (plist_get_node_type(value) == PLIST_STRING) {
                char* url = nullptr;
                plist_get_string_val(value, &url);
                read.feedUrl = QString::fromUtf8(url);
                std::free(url);
            }
        } else
            read.others << QByteArray(key) << Xml(value);
        std::free(key);
    }
    std::free(iter);
    return read;
}

// Where the kit's reader and the XML the cut reads part ways, no claim is
// made: a NUL ends the reader's strings, it takes references XML has not
// (&#x0x53;, &# 83;), fills a <dict/> at the top with what follows it, and
// reads a dictionary of CF$UID alone as another kind of value.
bool ReadTheSameWay(const QString& text)
{
    static const QRegularExpression oddReference(QStringLiteral("&#(?![0-9]+;|x[0-9A-Fa-f]+;)"));
    static const QRegularExpression emptyDict(QStringLiteral("<dict[^<>]*/>"));
    return !text.contains(QChar(0)) && !text.contains(oddReference) && !text.contains(emptyDict) &&
           !text.contains(QStringLiteral("CF$UID"));
}

void CheckCut(const QString& text)
{
    const QString cut = PlistEdit::CutFeedKey(text);
    Check(PlistEdit::CutFeedKey(cut) == cut, "a second cut found more to cut");
    if (ReadTheSameWay(text)) {
        const AsRead before = ReadByTheKit(text);
        if (before.dictionary) {
            const AsRead after = ReadByTheKit(cut);
            Check(after.dictionary, "the cut list is no dictionary the kit reads");
            Check(!after.feed, "the cut list still holds SUFeedURL");
            Check(after.others == before.others, "the cut changed another entry of the list");
        }
    }
    if (cut == text)
        return;
    Check(cut.size() < text.size(), "the cut added characters");
    Check(Stretches(text, cut).Fit(0, 0), "the cut is not key elements with the blanks that lead to them");
}

// The two lines go in at one place, right after a tag; where the first
// <dict> is the list's top dictionary, after no more than an XML
// declaration, a DOCTYPE and <plist>, that place is right after it, so a
// usual Info.plist gets what the plain replacement gives.
void CheckInsert(const QString& text, const QString& key, const QString& feed, const QString& eol)
{
    const QString out = PlistEdit::InsertFeedKey(text, key, feed, eol);
    static const QRegularExpression prolog(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([ \t\r\n]*(<\?[^<>"]*("[^"]*"[^<>"]*)*\?>[ \t\r\n]*)?)"
                       R"((<!DOCTYPE[^<>\[\]"]*("[^"]*"[^<>\[\]"]*)*>[ \t\r\n]*)?)"
                       R"((<plist([ \t\r\n][^<>"/]*("[^"]*"[^<>"/]*)*)?>[ \t\r\n]*)?)")));
    const QString added = eol + key + eol + feed;
    const qsizetype dict = text.indexOf(QStringLiteral("<dict>"), 0, Qt::CaseInsensitive);
    if (dict >= 0 && QStringView(text).mid(dict, 6) == u"<dict>" && prolog.match(text.left(dict)).hasMatch()) {
        Check(out == text.left(dict + 6) + added + text.mid(dict + 6),
              "a usual list did not get the two lines after its first <dict>");
        return;
    }
    if (out == text)
        return;
    Check(out.size() == text.size() + added.size(), "the insertion is not exactly the two lines");
    qsizetype prefix = 0;
    while (prefix < text.size() && out.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < text.size() && out.at(out.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    bool placed = false;
    for (qsizetype at = std::max<qsizetype>(1, text.size() - suffix); at <= prefix && !placed; ++at)
        placed = text.at(at - 1) == u'>' && QStringView(out).mid(at, added.size()) == added;
    Check(placed, "the two lines are not inserted whole right after a tag");
}

// A list the kit reads as a dictionary gets the key where the kit reads it:
// after the cut and the insertion it holds SUFeedURL with the URL given and
// every other entry as it was; and the key the insertion put in is cut with
// exactly what it added, so a list patched again keeps every other character.
void CheckRoundTrip(const QString& text, const QString& url, const QString& eol)
{
    if (!ReadTheSameWay(text))
        return;
    const AsRead before = ReadByTheKit(text);
    if (!before.dictionary)
        return;
    const QString key = QStringLiteral("   <key>SUFeedURL</key>");
    const QString feed = PlistEdit::FeedLine(url);
    const QString cut = PlistEdit::CutFeedKey(text);
    const QString once = PlistEdit::InsertFeedKey(cut, key, feed, eol);
    Check(once != cut, "a list the kit reads as a dictionary got no key");
    if (XmlSafe(url)) {
        const AsRead after = ReadByTheKit(once);
        Check(after.dictionary, "the patched list is no dictionary the kit reads");
        Check(after.feedUrl == url, "the kit does not read the key inserted as the URL given");
        Check(after.others == before.others, "the insertion changed another entry of the list");
    }
    Check(PlistEdit::CutFeedKey(once) == cut, "the inserted key is not cut with exactly what it added");
}

void CheckFeedLine(const QString& url)
{
    const QString line = PlistEdit::FeedLine(url);
    if (!XmlSafe(url))
        return;
    QXmlStreamReader xml(QStringLiteral("<r>") + line + QStringLiteral("</r>"));
    Check(xml.readNextStartElement() && xml.readNextStartElement(), "the feed line is not an element");
    Check(xml.name() == u"string", "the feed line is not a <string>");
    const QString read = xml.readElementText();
    Check(!xml.hasError(), "the feed line is not well-formed XML");
    Check(read == url, "the feed line does not read back as its URL");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString url = Take(in, 200);
    const QString key = Take(in, 40);
    static const QString eols[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")};
    const QString eol = eols[in.ConsumeIntegralInRange<int>(0, 2)];
    const QString text = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    CheckCut(text);
    CheckFeedLine(url);
    const QString feed = PlistEdit::FeedLine(url);
    CheckInsert(text, key, feed, eol);
    CheckInsert(PlistEdit::CutFeedKey(text), key, feed, eol);
    CheckRoundTrip(text, url, eol);
    return 0;
}

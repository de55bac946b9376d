// The Info.plist cut and key insertion on any text: the cut removes one
// stretch, a SUFeedURL key element with its value and the blanks and line
// ends that lead to it, and keeps every other character; a key the
// insertion put in goes with exactly what it added; the
// insertion adds exactly the two lines after the first <dict>, and the feed
// line reads back, as XML, as the URL it was given.
#include "program/patcher/PlistEdit.h"

#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

void CheckCut(const QString& text)
{
    const QString cut = PlistEdit::CutFeedKey(text);
    if (cut == text)
        return;
    Check(cut.size() < text.size(), "the cut added characters");
    // cut is text with one stretch taken out. Repeated text can leave several
    // places the stretch may have come from: one of them must fit.
    const qsizetype removed = text.size() - cut.size();
    qsizetype prefix = 0;
    while (prefix < cut.size() && cut.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < cut.size() && cut.at(cut.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    Check(prefix + suffix >= cut.size(), "the cut changed what it kept");
    bool fits = false;
    for (qsizetype head = cut.size() - suffix; head <= prefix && !fits; ++head) {
        QStringView stretch = QStringView(text).mid(head, removed);
        // One line end and blanks before the key, or blanks and one line
        // end after its value; then the key element named SUFeedURL, up to
        // the end of an element.
        if (stretch.startsWith(u"\r\n"))
            stretch = stretch.mid(2);
        else if (stretch.startsWith(u'\n') || stretch.startsWith(u'\r'))
            stretch = stretch.mid(1);
        while (!stretch.isEmpty() && Blank(stretch.front()))
            stretch = stretch.mid(1);
        if (stretch.endsWith(u"\r\n"))
            stretch.chop(2);
        else if (stretch.endsWith(u'\n') || stretch.endsWith(u'\r'))
            stretch.chop(1);
        while (!stretch.isEmpty() && Blank(stretch.back()))
            stretch.chop(1);
        const qsizetype keyEnd = stretch.indexOf(u"</key>", 0, Qt::CaseInsensitive);
        fits = stretch.startsWith(u"<key>", Qt::CaseInsensitive) && stretch.endsWith(u'>') && keyEnd > 0 &&
               stretch.mid(5, keyEnd - 5).trimmed().compare(u"SUFeedURL", Qt::CaseInsensitive) == 0;
    }
    Check(fits, "the cut is not a SUFeedURL key element with its value and the blanks around it");
}

// A key the insertion put in is cut with exactly what it added, so a list
// patched again keeps every other character.
void CheckRoundTrip(const QString& text, const QString& feed, const QString& eol)
{
    const qsizetype dict = text.indexOf(QStringLiteral("<dict>"), 0, Qt::CaseInsensitive);
    if (dict < 0 || text.contains(QStringLiteral("SUFeedURL"), Qt::CaseInsensitive))
        return;
    const QStringView before = QStringView(text).left(dict);
    if (before.contains(u"<key", Qt::CaseInsensitive) || before.contains(u"<!") || before.contains(u"<?"))
        return;
    const QString once = PlistEdit::InsertFeedKey(text, QStringLiteral("   <key>SUFeedURL</key>"), feed, eol);
    const QString expected = text.left(dict) + u"<dict>" + text.mid(dict + 6);
    Check(PlistEdit::CutFeedKey(once) == expected, "the inserted key is not cut with exactly what it added");
}

void CheckInsert(const QString& text, const QString& key, const QString& feed, const QString& eol)
{
    const QString out = PlistEdit::InsertFeedKey(text, key, feed, eol);
    const qsizetype dict = text.indexOf(QStringLiteral("<dict>"), 0, Qt::CaseInsensitive);
    if (dict < 0) {
        Check(out == text, "a text without <dict> changed");
        return;
    }
    // The tag found is written back as "<dict>", as the framework's Replace
    // does with any spelling of it.
    const QString added = QStringLiteral("<dict>") + eol + key + eol + feed;
    Check(out == text.left(dict) + added + text.mid(dict + 6),
          "the insertion is not the two lines after the first <dict>");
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
    CheckRoundTrip(text, feed, eol);
    return 0;
}

// The Info.plist cut and key insertion on any text: the cut removes one
// stretch around the first feed key (its line and the next, or the key
// element and its value) and keeps every other character, the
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

void CheckCut(const QString& text)
{
    const QString cut = PlistEdit::CutFeedKey(text);
    const qsizetype match = text.indexOf(QStringLiteral("SUFeedURL"), 0, Qt::CaseInsensitive);
    if (match < 0) {
        Check(cut == text, "a text without the key changed");
        return;
    }
    Check(cut.size() < text.size(), "the cut removed nothing");
    // cut is text with one stretch taken out, a stretch of at most two lines
    // that holds the key. Repeated text can leave several places the stretch
    // may have come from: one of them must fit.
    const qsizetype removed = text.size() - cut.size();
    qsizetype prefix = 0;
    while (prefix < cut.size() && cut.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < cut.size() && cut.at(cut.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    Check(prefix + suffix >= cut.size(), "the cut changed what it kept");
    // Lines end at LF, or at CR in a text without LF.
    const QChar eol = text.contains(u'\n') ? u'\n' : u'\r';
    bool fits = false;
    for (qsizetype head = std::max(cut.size() - suffix, match + 9 - removed); head <= std::min(prefix, match) && !fits;
         ++head) {
        const QStringView stretch = QStringView(text).mid(head, removed);
        // The key's line and the next, or a key element and its value.
        fits = stretch.count(eol) <= 2 || (stretch.startsWith(u"<key>", Qt::CaseInsensitive) && stretch.endsWith(u'>'));
    }
    Check(fits, "the cut is neither the key's line and the next nor the key and its value");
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
    return 0;
}

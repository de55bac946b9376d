// The Info.plist cut and key insertion on any text: the cut removes one
// stretch around the first feed key and keeps every other character, the
// insertion adds exactly the two lines after the first <dict>, and the feed
// line reads back, as XML, as the URL it was given.
#include "patcher/PlistEdit.h"

#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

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

QString Take(FuzzedDataProvider& in, size_t max)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(max));
}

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
    // cut is text with one stretch taken out, and the stretch held the key.
    qsizetype head = 0;
    while (head < cut.size() && cut.at(head) == text.at(head))
        ++head;
    head = std::min(head, match);
    const qsizetype removed = text.size() - cut.size();
    Check(QStringView(text).mid(head + removed) == QStringView(cut).mid(head), "the cut changed what it kept");
    Check(head <= match && match + 9 <= head + removed, "the cut kept the key");
    const QStringView stretch = QStringView(text).mid(head, removed);
    Check(stretch.count(u'\n') <= 2 && (stretch.count(u'\n') > 0 || stretch.count(u'\r') <= 2),
          "the cut took more than two lines");
}

void CheckInsert(const QString& text, const QString& key, const QString& feed, const QString& eol)
{
    const QString out = PlistEdit::InsertFeedKey(text, key, feed, eol);
    const qsizetype dict = text.indexOf(QStringLiteral("<dict>"), 0, Qt::CaseInsensitive);
    if (dict < 0) {
        Check(out == text, "a text without <dict> changed");
        return;
    }
    const qsizetype at = dict + 6;
    const QString added = eol + key + eol + feed;
    Check(out == text.left(at) + added + text.mid(at), "the insertion is not the two lines after the first <dict>");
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

/*
 * Tests PropertyList::FromBytes on lists made to pass its depth and size bounds, and on lists just
 * inside them. XML helpers nest arrays behind markup whose tag-like text a plain count of tags
 * would misread. Binary helpers use cftest::BinaryPlist to build lists whose shared references, or
 * whose XML form, grow far beyond the input. A refused list must be null, carry a Refusal reason
 * and give no XML, and CFDictionaryMBS and InfoPlistText must refuse it as well. Accepted lists
 * are compared with what libplist writes for them, through LibraryXml.
 */
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"
#include "BinaryPlist.h"
#include "CFTestSupport.h"
#include <QList>
#include <gtest/gtest.h>

namespace {

using kit::PropertyList;

// This is far enough past MaxDepth that a refusal cannot come from an off-by-one at the bound.
constexpr int TooDeep = PropertyList::MaxDepth + 44;

QByteArray Header()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n"
           R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"
           "\n";
}

// An Info.plist {"k": body}, with `before` ahead of the plist element.
QByteArray XmlDictionary(const QByteArray& body, const QByteArray& before = {})
{
    return Header() + before + R"(<plist version="1.0"><dict><key>k</key>)" + body + "</dict></plist>\n";
}

// For example, Closings(2) is "</array></array>". It closes Nested and also serves as decoy end
// tags inside markup the parser skips.
QByteArray Closings(int n) { return QByteArray("</array>").repeated(n); }

// `n` arrays nested in one another, opened with `open`.
QByteArray Nested(int n, const QByteArray& open = "<array>") { return open.repeated(n) + Closings(n); }

// The XML form libplist itself writes for a list it reads.
QByteArray LibraryXml(const QByteArray& bytes)
{
    // The libplist reader is chosen by the same IsBinary test, and unreadable input gives an empty
    // result.
    plist_t root = nullptr;
    if (PropertyList::IsBinary(bytes))
        plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return {};
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &raw, &length);
    plist_free(root);
    // The buffer belongs to libplist, so it is copied into the QByteArray before plist_to_xml_free
    // releases it.
    const QByteArray xml(raw, static_cast<qsizetype>(length));
    plist_to_xml_free(raw);
    return xml;
}

// A binary {"k": value}, the value being the last object added.
QByteArray BinaryDictionary(cftest::BinaryPlist& plist)
{
    // Add returns the new object's index, so the object added just before the key string sits one
    // index lower; key is the string's own index.
    const int value = plist.Add(plist.String("k")) - 1;
    const int key = value + 1;
    // Bytes is given the dictionary's index, which is the last object added.
    return plist.Bytes(plist.Add(plist.Dict({key}, {value})));
}

// {"k": [[[x × fan] × fan] × fan]}: fan³ references to one value.
QByteArray BinaryFanOut(const QByteArray& value, int fan)
{
    cftest::BinaryPlist plist(1);
    int level = plist.Add(value);
    // There are three levels of fan-wide arrays, each slot referring to the level below. With fan
    // 64 the file holds four container objects, yet expanding them reaches 64³ = 262,144 values.
    // With fan 16 and a 4096-byte string, 4096 references make about 16 MiB of text.
    for (int i = 0; i < 3; ++i)
        level = plist.Add(plist.Array(QList<int>(fan, level)));
    return BinaryDictionary(plist);
}

// {"k": [[...[true × width]...]]}, the wide array `depth` arrays down.
QByteArray BinaryWideAtDepth(int width, int depth)
{
    cftest::BinaryPlist plist(2);
    int level = plist.Add(cftest::BinaryPlist::True());
    // A single array holds width references to one true, and it is wrapped in depth − 1
    // one-element arrays. With 60,000 and 200, every true's XML line is indented about 200 levels
    // deep, so the indentation alone adds roughly 12 million bytes.
    level = plist.Add(plist.Array(QList<int>(width, level)));
    for (int i = 1; i < depth; ++i)
        level = plist.Add(plist.Array({level}));
    return BinaryDictionary(plist);
}

// This gives a binary {"k": object}. The object is added first, so BinaryDictionary takes it as
// the value.
QByteArray BinaryValue(const QByteArray& object)
{
    cftest::BinaryPlist plist(1);
    plist.Add(object);
    return BinaryDictionary(plist);
}

TEST(PropertyListTest, HostileListsAreRefusedWhole)
{
    const cftest::BinaryPlist writer(1);
    // The first four XML cases hide end tags inside a comment, a CDATA section, a processing
    // instruction and a DOCTYPE entity, so counting tags as text would see the nesting closed. Two
    // more cases put "/>" in a quoted attribute or a NUL after the name. The quadratic cases use
    // text that decodes from, or escapes to, a long run of "&amp;". The binary cases pass the
    // bound through shared references or through the size of their XML form.
    const struct {
        const char* name;
        QByteArray bytes;
        PropertyList::Refusal why;
    } cases[] = {
        {"XML nesting behind end tags in a comment", XmlDictionary(Nested(TooDeep), "<!--" + Closings(TooDeep) + "-->"),
         PropertyList::Refusal::TooDeep},
        {"XML nesting behind end tags in a CDATA section",
         XmlDictionary("<string><![CDATA[" + Closings(TooDeep) + "]]></string><key>j</key>" + Nested(TooDeep)),
         PropertyList::Refusal::TooDeep},
        {"XML nesting behind end tags in a processing instruction",
         XmlDictionary(Nested(TooDeep), "<?note " + Closings(TooDeep) + "?>"), PropertyList::Refusal::TooDeep},
        {"XML nesting behind end tags in a DOCTYPE internal subset",
         XmlDictionary(Nested(TooDeep), "<!DOCTYPE plist [ <!ENTITY e \"" + Closings(TooDeep) + "\"> ]>"),
         PropertyList::Refusal::TooDeep},
        {"XML nesting in start tags whose quoted attribute holds />",
         XmlDictionary(Nested(TooDeep, R"(<array a="/>">)")), PropertyList::Refusal::TooDeep},
        {"XML nesting in start tags with a NUL after the name",
         XmlDictionary(Nested(TooDeep, QByteArray("<array\0>", 8))), PropertyList::Refusal::TooDeep},
        {"XML text of entities the parser decodes in quadratic time",
         XmlDictionary("<string>" + QByteArray("&amp;").repeated(100'000) + "</string>"),
         PropertyList::Refusal::TooLarge},
        {"binary references reaching more values than the bound", BinaryFanOut(cftest::BinaryPlist::True(), 64),
         PropertyList::Refusal::TooLarge},
        {"binary references reaching megabytes of text", BinaryFanOut(writer.String(QByteArray(4096, 'x')), 16),
         PropertyList::Refusal::TooLarge},
        {"binary list whose XML form passes the bound by its indentation", BinaryWideAtDepth(60'000, 200),
         PropertyList::Refusal::TooLarge},
        {"binary text whose XML form would decode in quadratic time",
         BinaryValue(writer.String(QByteArray(100'000, '&'))), PropertyList::Refusal::TooLarge},
        {"binary data whose XML form passes the bound", BinaryValue(writer.Data(QByteArray(6'200'000, '\1'))),
         PropertyList::Refusal::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyList list = PropertyList::FromBytes(c.bytes);
        EXPECT_TRUE(list.IsNull());
        EXPECT_EQ(list.Why(), c.why);
        EXPECT_TRUE(list.ToXml().isEmpty());
        EXPECT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(c.bytes), nullptr);
        // Only binary input is tried through InfoPlistText, because it takes text files as stored
        // and does not parse them.
        if (PropertyList::IsBinary(c.bytes)) {
            const auto text = kit::InfoPlistText::FromFileBytes(c.bytes);
            EXPECT_FALSE(text.Ok());
            EXPECT_TRUE(text.Text().isEmpty());
        }
    }
}

TEST(PropertyListTest, MarkupTheParserSkipsLeavesTheListAsItWas)
{
    // The stock Info.plist is decorated with a processing instruction, comments, an internal
    // DOCTYPE subset, CDATA and an attribute holding '>', each containing tag-like text. The
    // parser must skip all of it and read the same entries, and the CDATA "AP" followed by "PL"
    // must still join to APPL.
    QByteArray decorated = cftest::XmlInfoPlist();
    decorated.replace("<plist version=\"1.0\">",
                      "<?note a=\"?>\" </array>?>\n<!-- </dict></array> -->\n<plist version=\"1.0\" note=\"a>b\">");
    decorated.replace("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\" [\n"
                      "  <!ENTITY e \"</array>\">\n]>");
    decorated.replace("<string>APPL</string>", "<string><![CDATA[AP]]><!-- </dict> -->PL</string>");
    decorated.replace("<key>LSUIElement</key>", "<!-- <array> --><key>LSUIElement</key>");
    ASSERT_NE(decorated, cftest::XmlInfoPlist());

    // The decorated list is also run through ToBinary, and in every form ToXml must equal
    // libplist's own XML.
    for (const QByteArray& bytes : {cftest::XmlInfoPlist(), decorated, cftest::ToBinary(decorated)}) {
        const auto dictionary = kit::CFDictionaryMBS::FromPropertyListBytes(bytes);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(cftest::EntriesOf(*dictionary), cftest::XmlInfoPlistEntries());
        EXPECT_EQ(PropertyList::FromBytes(bytes).ToXml(), LibraryXml(bytes));
    }
}

TEST(PropertyListTest, ListsAtTheBoundsAreReadWholeAndReadBack)
{
    const cftest::BinaryPlist writer(1);
    // The dictionary is level 1, so the arrays reach MaxDepth.
    const int deepest = PropertyList::MaxDepth - 1;
    // Each case pairs a list right at a bound with one just past it. 6,000,000 data bytes stay
    // within MaxXmlBytes once written as XML, while 6,200,000 pass it, the same size refused in
    // HostileListsAreRefusedWhole.
    const struct {
        const char* name;
        QByteArray within;
        QByteArray beyond;
    } cases[] = {
        {"XML depth", cftest::NestedXml(deepest), cftest::NestedXml(deepest + 1)},
        {"binary depth", cftest::NestedBinary(deepest), cftest::NestedBinary(deepest + 1)},
        {"binary XML length", BinaryValue(writer.Data(QByteArray(6'000'000, '\1'))),
         BinaryValue(writer.Data(QByteArray(6'200'000, '\1')))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyList list = PropertyList::FromBytes(c.within);
        ASSERT_FALSE(list.IsNull());
        const QByteArray xml = list.ToXml();
        EXPECT_EQ(xml, LibraryXml(c.within));
        // The accepted list's XML must itself fit the bound and read back, so writing out an
        // accepted list never gives something the reader would refuse.
        EXPECT_LE(xml.size(), PropertyList::MaxXmlBytes);
        EXPECT_FALSE(PropertyList::FromBytes(xml).IsNull());
        EXPECT_EQ(list.Why(), PropertyList::Refusal::None);
        EXPECT_TRUE(PropertyList::FromBytes(c.beyond).IsNull());
    }
}

} // namespace

/*
 * Feeds byte content to TextInputStream and checks how ReadLine splits lines, what it returns once
 * the input is used up, and how ReadAll hands over the rest unchanged. It also checks that bytes
 * which are not UTF-8 survive a round trip through StoredText, and that a very long line comes
 * back whole. Most checks go through ReadLines, which reads until AtEnd.
 */
#include "platform/framework/StoredText.h"
#include "platform/framework/TextInputStream.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

// Collects lines until AtEnd turns true. A last line without a break is still included, and empty
// content gives an empty list.
QStringList ReadLines(const QByteArray& content)
{
    TextInputStream in(content);
    QStringList lines;
    while (!in.AtEnd())
        lines << in.ReadLine();
    return lines;
}

TEST(TextInputStream, ReadLine_SplitsAtLfCrlfAndCr)
{
    struct Case {
        QByteArray content;
        QStringList lines;
    };
    // Each break ends one line, and a trailing break adds no empty line after it. In "a\r\r\nb" a
    // lone CR followed by CRLF counts as two breaks, which leaves an empty line between a and b.
    const Case cases[] = {
        {"a\nb\n", {u"a"_s, u"b"_s}},
        {"a\r\nb\r\n", {u"a"_s, u"b"_s}},
        {"a\rb\r", {u"a"_s, u"b"_s}},
        {"a\nb", {u"a"_s, u"b"_s}},
        {"a\n\nb", {u"a"_s, QString(), u"b"_s}},
        {"a\r\r\nb", {u"a"_s, QString(), u"b"_s}},
        {"\n", {QString()}},
        {"", {}},
        {"caf\xc3\xa9\r\n\xe6\x97\xa5", {u"café"_s, u"日"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLines(c.content), c.lines) << c.content.toStdString();
}

TEST(TextInputStream, ReadLine_AtEndGivesEmptyText)
{
    TextInputStream in("only");
    EXPECT_EQ(in.ReadLine(), u"only"_s);
    EXPECT_TRUE(in.AtEnd());
    // Reading past the end is not an error: each further call returns an empty QString.
    EXPECT_EQ(in.ReadLine(), QString());
    EXPECT_EQ(in.ReadLine(), QString());
}

TEST(TextInputStream, ReadAll_GivesTheRestAsStored)
{
    TextInputStream in("first\r\nsecond\rthird\n");
    EXPECT_EQ(in.ReadLine(), u"first"_s);
    // After one ReadLine, ReadAll returns the remaining text with its CR and LF kept as stored,
    // not split or normalized.
    EXPECT_EQ(in.ReadAll(), u"second\rthird\n"_s);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadAll(), QString());
}

// Bytes that are not UTF-8 (Latin-1 letters, a cut sequence, an encoded
// surrogate, an overlong form) are read as stored and written back the same,
// with the text around them read as text.
TEST(TextInputStream, InvalidUtf8_IsReadAsStoredWithTheTextAroundIt_AndWritesBackTheSameBytes)
{
    const QByteArray line("ok\xff\xfe\xc3 \xed\xa0\x80 \xc0\xaf Soci\xe9t\xe9 \xc3\xa9\xf0\x9f\x98\x80 end");
    TextInputStream in(line + "\nnext");
    const QString read = in.ReadLine();
    EXPECT_TRUE(read.startsWith(u"ok"_s));
    EXPECT_TRUE(read.endsWith(u" \u00e9\U0001F600 end"_s));
    EXPECT_FALSE(read.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(StoredText::HoldsRawBytes(read));
    EXPECT_EQ(StoredText::Encode(read), line);
    EXPECT_EQ(in.ReadLine(), u"next"_s);

    // Valid text, supplementary characters whose low half looks like a raw
    // byte included, holds none.
    const QString valid = StoredText::Decode("\xf0\x90\x82\x80 plain \xc3\xa9");
    EXPECT_FALSE(StoredText::HoldsRawBytes(valid));
    EXPECT_EQ(valid, u"\U00010080 plain \u00e9"_s);
}

TEST(TextInputStream, TenMegabyteLine_IsReadWhole)
{
    QByteArray content(10 * 1024 * 1024, 'x');
    content += "\r\nafter";
    TextInputStream in(content);
    EXPECT_EQ(in.ReadLine().size(), 10 * 1024 * 1024);
    EXPECT_EQ(in.ReadLine(), u"after"_s);
}

} // namespace

/*
 * Checks InfoPlistText::FromFileBytes on both stored forms of an Info.plist. Text bytes pass
 * through unchanged. Binary bytes come back as XML text, and that text, reread through
 * CFDictionaryMBS, gives the source's entries. Binary bytes that cannot be read give an empty text
 * with Ok false, while WasBinary stays true.
 */
#include "platform/kit/InfoPlistText.h"
#include "CFTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(InfoPlistTextTest, TextFileIsTakenAsStored)
{
    // Carriage returns in place of newlines show that the text is kept byte for byte, not
    // rewritten.
    const QByteArray stored = cftest::XmlInfoPlist().replace('\n', '\r');
    const auto text = kit::InfoPlistText::FromFileBytes(stored);
    EXPECT_FALSE(text.WasBinary());
    EXPECT_TRUE(text.Ok());
    EXPECT_EQ(text.Text(), QString::fromUtf8(stored));
}

TEST(InfoPlistTextTest, BinaryFileBecomesXmlWithTheSameEntries)
{
    const auto text = kit::InfoPlistText::FromFileBytes(cftest::ToBinary(cftest::XmlInfoPlist()));
    EXPECT_TRUE(text.WasBinary());
    EXPECT_TRUE(text.Ok());
    EXPECT_TRUE(text.Text().startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(text.Text().contains(QStringLiteral("<dict>")));

    const auto reread = kit::CFDictionaryMBS::FromPropertyListBytes(text.Text().toUtf8());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(cftest::EntriesOf(*reread), cftest::XmlInfoPlistEntries());
}

TEST(InfoPlistTextTest, UnreadableBinaryFileGivesNoText)
{
    const QByteArray binary = cftest::ToBinary(cftest::XmlInfoPlist());
    // The cases are a bare header, a valid list cut short by one byte, and a header followed by 64
    // 0xFF bytes.
    for (const QByteArray& bad : {QByteArray("bplist00"), binary.left(binary.size() - 1),
                                  QByteArray(QByteArray("bplist00") + QByteArray(64, '\xFF'))}) {
        const auto text = kit::InfoPlistText::FromFileBytes(bad);
        EXPECT_TRUE(text.WasBinary());
        EXPECT_FALSE(text.Ok());
        EXPECT_TRUE(text.Text().isEmpty());
    }
}

} // namespace

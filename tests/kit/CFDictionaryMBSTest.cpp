/*
 * Gives malformed and hostile property list bytes straight to
 * CFDictionaryMBS::FromPropertyListBytes and expects null for each. It then checks that ordinary
 * nesting, shared values and UTF-16 strings are still read. Hand-made binary shapes come from
 * BinaryPlist, whose Bytes argument names the root object's index.
 */
#include "platform/kit/CFDictionaryMBS.h"
#include "BinaryPlist.h"
#include "CFTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(CFDictionaryMBSTest, EveryTruncationGivesNilAndNeverCrashes)
{
    const QByteArray xml = cftest::XmlInfoPlist();
    const qsizetype lastDict = xml.lastIndexOf("</dict>");
    // Each XML prefix stops before the full closing dict tag, so none holds a complete root
    // dictionary; n = 0 covers empty input.
    for (qsizetype n = 0; n <= lastDict; ++n)
        ASSERT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(xml.left(n)), nullptr) << n;

    const QByteArray binary = cftest::ToBinary(xml);
    // Every binary prefix shorter than the whole file, the empty one included, must be refused.
    for (qsizetype n = 0; n < binary.size(); ++n)
        ASSERT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(binary.left(n)), nullptr) << n;
}

TEST(CFDictionaryMBSTest, HostileShapesGiveNil)
{
    // The dict at index 1 maps key 0 to array 2, which lists itself, so following references never
    // ends.
    cftest::BinaryPlist cyclic(1);
    cyclic.Add(cyclic.String("k"));
    cyclic.Add(cyclic.Dict({0}, {2}));
    cyclic.Add(cyclic.Array({2}));

    // Each array holds the next one twice: 2^60 nodes once expanded.
    constexpr int doublings = 60;
    // Array 2+i holds array 3+i twice, so the last array, at index 61, holds the string x at index
    // 62 twice.
    cftest::BinaryPlist exponential(1);
    exponential.Add(exponential.String("k"));
    exponential.Add(exponential.Dict({0}, {2}));
    for (int i = 0; i < doublings; ++i)
        exponential.Add(exponential.Array({3 + i, 3 + i}));
    exponential.Add(exponential.String("x"));

    cftest::BinaryPlist outOfRange(1);
    outOfRange.Add(outOfRange.String("k"));
    // Only two objects exist, so value reference 9 points past the last one.
    outOfRange.Add(outOfRange.Dict({0}, {9}));

    // The parser takes it, then aborts when the key is read back.
    cftest::BinaryPlist nulKey(1);
    nulKey.Add(QByteArray("\x62\x00a\x00\x00", 5)); // UTF-16 "a\0"
    nulKey.Add(nulKey.String("v"));
    nulKey.Add(nulKey.Dict({0}, {1}));

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"XML nested a million deep", cftest::NestedXml(1'000'000)},
        {"binary nested a million deep", cftest::NestedBinary(1'000'000)},
        {"binary array holding itself", cyclic.Bytes(1)},
        {"binary references doubling at every level", exponential.Bytes(1)},
        {"binary reference past the last object", outOfRange.Bytes(1)},
        {"binary UTF-16 key holding a NUL", nulKey.Bytes(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(c.bytes), nullptr);
    }
}

TEST(CFDictionaryMBSTest, OrdinaryNestingAndSharedValuesAreRead)
{
    // Both values refer to the one string at index 2; a shared object is not a cycle, and both
    // must read as "same".
    cftest::BinaryPlist shared(1);
    const int a = shared.Add(shared.String("a"));
    const int b = shared.Add(shared.String("b"));
    const int value = shared.Add(shared.String("same"));
    const int root = shared.Add(shared.Dict({a, b}, {value, value}));

    cftest::BinaryPlist utf16(1);
    utf16.Add(QByteArray("\x61\x00\xe9", 3)); // UTF-16 "é"
    utf16.Add(QByteArray("\x61\x00\x00", 3)); // a value may hold a NUL
    utf16.Add(utf16.Dict({0}, {1}));

    // An array value shows as empty text through St, so both nested cases expect the single entry
    // ("k", "").
    const struct {
        const char* name;
        QByteArray bytes;
        cftest::Entries expected;
    } cases[] = {
        {"XML nested 100 deep", cftest::NestedXml(100), {{QStringLiteral("k"), QString()}}},
        {"binary nested 100 deep", cftest::NestedBinary(100), {{QStringLiteral("k"), QString()}}},
        {"binary values sharing one string",
         shared.Bytes(root),
         {{QStringLiteral("a"), QStringLiteral("same")}, {QStringLiteral("b"), QStringLiteral("same")}}},
        {"binary UTF-16 key", utf16.Bytes(2), {{QString(QChar(0xE9)), QString(QChar(0))}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dictionary = kit::CFDictionaryMBS::FromPropertyListBytes(c.bytes);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(cftest::EntriesOf(*dictionary), c.expected);
    }
}

} // namespace

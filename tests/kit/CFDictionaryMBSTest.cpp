#include "CFTestSupport.h"
#include "platform/kit/CFDictionaryMBS.h"
#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A binary property list put together object by object, for shapes that no
// writer makes: references are refSize bytes wide, offsets four.
class BinaryPlist {
public:
    explicit BinaryPlist(int refSize) : refSize_(refSize) {}

    int Add(const QByteArray& object)
    {
        objects_.append(object);
        return static_cast<int>(objects_.size()) - 1;
    }
    QByteArray String(const QByteArray& ascii) const
    {
        return Marker(0x5, ascii.size()) + ascii;
    }
    QByteArray Array(const QList<int>& refs) const { return Marker(0xA, refs.size()) + Refs(refs); }
    QByteArray Dict(const QList<int>& keys, const QList<int>& values) const
    {
        return Marker(0xD, keys.size()) + Refs(keys) + Refs(values);
    }

    QByteArray Bytes(int root) const
    {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& object : objects_) {
            offsets.append(static_cast<quint64>(out.size()));
            out += object;
        }
        const auto table = static_cast<quint64>(out.size());
        for (const quint64 offset : offsets)
            out += BigEndian(offset, 4);
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(refSize_);
        out += BigEndian(static_cast<quint64>(objects_.size()), 8);
        out += BigEndian(static_cast<quint64>(root), 8);
        out += BigEndian(table, 8);
        return out;
    }

private:
    static QByteArray BigEndian(quint64 value, int width)
    {
        QByteArray bytes(width, '\0');
        for (int k = width - 1; k >= 0; --k, value >>= 8)
            bytes[k] = char(value & 0xFF);
        return bytes;
    }
    static QByteArray Marker(int kind, qsizetype count)
    {
        if (count < 15)
            return QByteArray(1, char((kind << 4) | int(count)));
        return QByteArray(1, char((kind << 4) | 0xF)) + char(0x12) + BigEndian(quint64(count), 4);
    }
    QByteArray Refs(const QList<int>& refs) const
    {
        QByteArray bytes;
        for (const int ref : refs)
            bytes += BigEndian(static_cast<quint64>(ref), refSize_);
        return bytes;
    }

    int refSize_;
    QList<QByteArray> objects_;
};

// A dictionary {"k": <chain>} whose value is `levels` arrays, each holding
// the next.
QByteArray NestedBinary(int levels)
{
    BinaryPlist plist(4);
    const int key = plist.Add(plist.String("k"));
    const int root = key + 1;
    plist.Add(plist.Dict({key}, {root + 1}));
    for (int i = 1; i <= levels; ++i)
        plist.Add(i < levels ? plist.Array({root + i + 1}) : plist.Array({}));
    return plist.Bytes(root);
}

QByteArray NestedXml(int levels)
{
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>k</key>)"
        + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
        + "</dict></plist>";
}

TEST(CFDictionaryMBSTest, EveryTruncationGivesNilAndNeverCrashes)
{
    const QByteArray xml = cftest::XmlInfoPlist();
    const qsizetype lastDict = xml.lastIndexOf("</dict>");
    for (qsizetype n = 0; n <= lastDict; ++n)
        ASSERT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(xml.left(n)), nullptr) << n;

    const QByteArray binary = cftest::ToBinary(xml);
    for (qsizetype n = 0; n < binary.size(); ++n)
        ASSERT_EQ(kit::CFDictionaryMBS::FromPropertyListBytes(binary.left(n)), nullptr) << n;
}

TEST(CFDictionaryMBSTest, HostileShapesGiveNil)
{
    BinaryPlist cyclic(1);
    cyclic.Add(cyclic.String("k"));
    cyclic.Add(cyclic.Dict({0}, {2}));
    cyclic.Add(cyclic.Array({2}));

    // Each array holds the next one twice: 2^60 nodes once expanded.
    constexpr int doublings = 60;
    BinaryPlist exponential(1);
    exponential.Add(exponential.String("k"));
    exponential.Add(exponential.Dict({0}, {2}));
    for (int i = 0; i < doublings; ++i)
        exponential.Add(exponential.Array({3 + i, 3 + i}));
    exponential.Add(exponential.String("x"));

    BinaryPlist outOfRange(1);
    outOfRange.Add(outOfRange.String("k"));
    outOfRange.Add(outOfRange.Dict({0}, {9}));

    // The parser takes it, then aborts when the key is read back.
    BinaryPlist nulKey(1);
    nulKey.Add(QByteArray("\x62\x00a\x00\x00", 5)); // UTF-16 "a\0"
    nulKey.Add(nulKey.String("v"));
    nulKey.Add(nulKey.Dict({0}, {1}));

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"XML nested a million deep", NestedXml(1'000'000)},
        {"binary nested a million deep", NestedBinary(1'000'000)},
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
    BinaryPlist shared(1);
    const int a = shared.Add(shared.String("a"));
    const int b = shared.Add(shared.String("b"));
    const int value = shared.Add(shared.String("same"));
    const int root = shared.Add(shared.Dict({a, b}, {value, value}));

    BinaryPlist utf16(1);
    utf16.Add(QByteArray("\x61\x00\xe9", 3)); // UTF-16 "é"
    utf16.Add(QByteArray("\x61\x00\x00", 3)); // a value may hold a NUL
    utf16.Add(utf16.Dict({0}, {1}));

    const struct {
        const char* name;
        QByteArray bytes;
        cftest::Entries expected;
    } cases[] = {
        {"XML nested 100 deep", NestedXml(100), {{QStringLiteral("k"), QString()}}},
        {"binary nested 100 deep", NestedBinary(100), {{QStringLiteral("k"), QString()}}},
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

/*
 * Checks how a bundle folder's Contents/Info.plist becomes a dictionary through the calls the
 * program makes: a file URL, then a bundle from it, then its info dictionary. Each test writes a
 * bundle under a fresh temporary folder and reads it back with ReadInfoDictionary. It then
 * compares the entries with those of the shared XML Info.plist, or expects nullopt. Where a bundle
 * is still made, the test also checks the refusal reason it reports.
 */
#include "platform/kit/CFBundleMBS.h"
#include "platform/kit/CFURLMBS.h"
#include "BinaryPlist.h"
#include "CFTestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using cftest::Entries;

// The program's chain of calls; nullopt when any step gives nil.
std::optional<Entries> ReadInfoDictionary(const QString& path)
{
    // A null at any step ends the chain, so the result cannot tell which step failed; the refusal
    // test asks the bundle separately.
    const auto url = kit::NewCFURLMBSFile(path);
    const auto bundle = kit::CreateBundleMBS(url);
    if (!bundle)
        return std::nullopt;
    const auto dictionary = bundle->GetInfoDictionary();
    if (!dictionary)
        return std::nullopt;
    return cftest::EntriesOf(*dictionary);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Counts as written only if every byte went out, so a short write fails the calling assertion.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class CFBundleMBSTest : public testing::Test {
protected:
    // Stops each test early when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    QString Bundle() const { return temp_.filePath(QStringLiteral("Some App.app")); }
    QString InfoPlist() const { return Bundle() + QStringLiteral("/Contents/Info.plist"); }

    void MakeBundle(const QByteArray& infoPlist)
    {
        ASSERT_TRUE(QDir().mkpath(Bundle() + QStringLiteral("/Contents")));
        ASSERT_TRUE(WriteFile(InfoPlist(), infoPlist));
    }

    QTemporaryDir temp_;
};

TEST_F(CFBundleMBSTest, XmlAndBinaryInfoPlistGiveTheSameEntriesInFileOrder)
{
    const QByteArray xml = cftest::XmlInfoPlist();
    // The binary form is made from the same XML by the plist library, so both forms must give
    // identical entries in file order.
    for (const QByteArray& form : {xml, cftest::ToBinary(xml)}) {
        // The first eight bytes label each pass in the trace: the XML declaration's start, or
        // bplist00.
        SCOPED_TRACE(form.left(8).toStdString());
        MakeBundle(form);
        const auto entries = ReadInfoDictionary(Bundle());
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(*entries, cftest::XmlInfoPlistEntries());
    }
}

TEST_F(CFBundleMBSTest, OutOfRangeEntriesAreNil)
{
    MakeBundle(cftest::XmlInfoPlist());
    // Index -1 and index Count both lie outside the list and must give null rather than an entry.
    const auto list = kit::CreateBundleMBS(kit::NewCFURLMBSFile(Bundle()))->GetInfoDictionary()->List();
    EXPECT_EQ(list->Key(-1), nullptr);
    EXPECT_EQ(list->Value(-1), nullptr);
    EXPECT_EQ(list->Key(list->Count()), nullptr);
    EXPECT_EQ(list->Value(list->Count()), nullptr);
}

TEST_F(CFBundleMBSTest, EmptyPathOrNullUrlGiveNoBundle)
{
    EXPECT_EQ(kit::NewCFURLMBSFile(QString()), nullptr);
    EXPECT_EQ(kit::CreateBundleMBS(nullptr), nullptr);
}

TEST_F(CFBundleMBSTest, ItemsWithoutAReadableInfoDictionaryGiveNil)
{
    const QByteArray xml = cftest::XmlInfoPlist();
    const QByteArray binary = cftest::ToBinary(xml);
    // Returns a setUp that writes the given bytes as Info.plist inside a complete bundle folder.
    const auto infoPlistOf = [this](const QByteArray& bytes) { return [this, bytes] { MakeBundle(bytes); }; };
    using Why = kit::PropertyList::Refusal;
    const struct {
        const char* name;
        std::function<void()> setUp;
        // Reason expected whenever a bundle is still made; only the size and depth cases expect
        // anything but NotAList.
        Why why = Why::NotAList;
    } cases[] = {
        {"missing item", [] {}},
        {"plain file", [this] { ASSERT_TRUE(WriteFile(Bundle(), cftest::XmlInfoPlist())); }},
        {"folder without Contents", [this] { ASSERT_TRUE(QDir().mkpath(Bundle())); }},
        {"Info.plist is a folder", [this] { ASSERT_TRUE(QDir().mkpath(InfoPlist())); }},
        {"empty Info.plist", infoPlistOf({})},
        {"not a property list", infoPlistOf("Just some text.\n")},
        {"truncated XML", infoPlistOf(xml.left(xml.size() / 2))},
        {"XML without its closing tags", infoPlistOf(xml.left(xml.lastIndexOf("</dict>")))},
        {"truncated binary", infoPlistOf(binary.left(binary.size() - 10))},
        {"binary header only", infoPlistOf("bplist00")},
        {"root is an array",
         infoPlistOf(R"(<?xml version="1.0"?><plist version="1.0"><array><string>APPL</string></array></plist>)")},
        {"root is a string", infoPlistOf(R"(<?xml version="1.0"?><plist version="1.0"><string>APPL</string></plist>)")},
        {"larger than the kit reads",
         [this] {
             MakeBundle(cftest::XmlInfoPlist());
             QFile file(InfoPlist());
             // Growing the file to 300 MiB goes past the size the kit reads and yields TooLarge
             // without writing the content.
             ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024)); // sparse: nothing is written
         },
         Why::TooLarge},
        {"nested deeper than the kit reads", infoPlistOf(cftest::NestedXml(kit::PropertyList::MaxDepth)), Why::TooDeep},
        {"UTF-16 mark before text that is not UTF-16", infoPlistOf("\xFF\xFE" + xml)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing and remaking the folder gives every case an empty start, so files from one case
        // cannot satisfy the next.
        ASSERT_TRUE(QDir(temp_.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(temp_.path()));
        c.setUp();
        EXPECT_EQ(ReadInfoDictionary(Bundle()), std::nullopt);
        // Some cases make no bundle at all; the reason is checked only when one is made.
        if (const auto bundle = kit::CreateBundleMBS(kit::NewCFURLMBSFile(Bundle()))) {
            EXPECT_EQ(bundle->InfoDictionaryRefusal(), c.why);
        }
    }
}

TEST_F(CFBundleMBSTest, AnInfoPlistWithAByteOrderMarkIsReadInTheEncodingItNames)
{
    QByteArray xml = cftest::XmlInfoPlist();
    // The declaration is made to name UTF-16 so the text agrees with the encoding it is then
    // written in.
    const QString utf16 = QString::fromUtf8(xml.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\""));
    QByteArray little = "\xFF\xFE";
    QByteArray big = "\xFE\xFF";
    // Each UTF-16 code unit goes low byte first into the little-endian copy and high byte first
    // into the big-endian one, after the matching mark.
    for (const QChar c : utf16) {
        little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    // The UTF-8 case keeps its UTF-8 declaration after the mark; all three forms must give the
    // same entries and report no refusal.
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF" + cftest::XmlInfoPlist()), little, big}) {
        SCOPED_TRACE(bytes.left(2).toHex().toStdString());
        MakeBundle(bytes);
        EXPECT_EQ(ReadInfoDictionary(Bundle()), cftest::XmlInfoPlistEntries());
        EXPECT_EQ(kit::CreateBundleMBS(kit::NewCFURLMBSFile(Bundle()))->InfoDictionaryRefusal(),
                  kit::PropertyList::Refusal::None);
    }
}

TEST_F(CFBundleMBSTest, ATwentyMegabyteInfoPlistIsReadWhole)
{
    // Each filler line is over 110 bytes, so 200,000 of them pass 20 MB, as the ASSERT_GT below
    // confirms.
    constexpr int fillers = 200'000;
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                     "\n";
    const QByteArray padding(80, 'x');
    for (int i = 0; i < fillers; ++i)
        xml += "<key>Filler" + QByteArray::number(i) + "</key><string>" + padding + "</string>\n";
    xml += "<key>CFBundlePackageType</key><string>APPL</string>\n</dict></plist>\n";
    ASSERT_GT(xml.size(), 20 * 1000 * 1000);
    MakeBundle(xml);

    const auto entries = ReadInfoDictionary(Bundle());
    ASSERT_TRUE(entries.has_value());
    // The count is the fillers plus CFBundlePackageType, and that key must come last, so the read
    // reached the end of the file.
    ASSERT_EQ(entries->size(), fillers + 1);
    EXPECT_EQ(entries->back(), qMakePair(QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")));
}

} // namespace

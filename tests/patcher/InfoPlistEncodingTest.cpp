// Info.plist files the system reads though they are not plain UTF-8: a
// byte-order mark, UTF-16, a declared encoding with a byte it lacks. Each is
// taken as an application, shown in its letters and saved in its own form;
// one too large or too deep to read says so.
#include "PatchRoad.h"

#include <QStringDecoder>

using namespace patchroad;
using namespace Qt::StringLiterals;

namespace {

// The units function for files whose markup bytes are single-byte: the text is searched as it
// stands.
QByteArray Itself(const QByteArray& ascii) { return ascii; }

// Each ASCII byte becomes one little-endian UTF-16 unit with a zero high byte; "<d" becomes
// '<',0,'d',0. This only holds for ASCII input, and it lets "<dict>" be found in the UTF-16 file.
QByteArray Utf16LE(const QByteArray& ascii)
{
    QByteArray units;
    for (const char c : ascii)
        units.append(c).append('\0');
    return units;
}

// As Utf16LE, but with the zero byte first, for big-endian files.
QByteArray Utf16BE(const QByteArray& ascii)
{
    QByteArray units;
    for (const char c : ascii)
        units.append('\0').append(c);
    return units;
}

// The byte-order mark comes first (FF FE for little-endian, FE FF for big-endian), then each
// UTF-16 unit as two bytes in that order. For example, '©' (U+00A9) gives A9 00 in little-endian.
// Characters beyond 16 bits are already surrogate pairs in the QString, so they pass through unit
// by unit.
QByteArray InUtf16(QStringView text, bool little)
{
    QByteArray bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
}

// The list as UTF-8, the form libplist reads.
QByteArray AsUtf8(const QByteArray& bytes, const char* encoding)
{
    // The decoder is chosen by encoding name. The decoded text is encoded again as UTF-8 so that
    // PlistString sees the bytes the system would have read.
    QStringDecoder decoder(encoding);
    return QString(decoder(bytes)).toUtf8();
}

TEST_F(PatchRoadTest, InfoPlistsTheSystemReads_AreApplications_ShownInTheirLetters_AndSavedInTheirOwnForm)
{
    const QByteArray info = "\t<key>NSHumanReadableCopyright</key>\r\n\t<string>@</string>\r\n";
    // Builds the case's list with CRLF line ends and puts the given name into the XML declaration
    // in place of UTF-8.
    const auto plist = [&info](const QByteArray& encoding, const QByteArray& copyright) {
        QByteArray xml = PlistXml("1.0", QByteArray(info).replace("@", copyright)).replace("\n", "\r\n");
        return xml.replace("encoding=\"UTF-8\"", QByteArray("encoding=\"" + encoding + '"'));
    };
    // Both UTF-16 cases start from one QString, decoded from UTF-8 bytes that already declare
    // UTF-16. They differ only in byte order when InUtf16 writes them.
    const QString utf16 = QString::fromUtf8(plist("UTF-16", "\xC2\xA9 Soci\xC3\xA9t\xC3\xA9"));
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown;
        const char* encoding; // what the system reads the file in
        // Only the UTF-16 cases give their own units function; the others search raw bytes.
        QByteArray (*units)(const QByteArray& ascii) = Itself;
    } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + plist("UTF-8", "\xC2\xA9 Soci\xC3\xA9t\xC3\xA9"),
         u"© Société"_s, "UTF-8"},
        {"UTF-16, little-endian", InUtf16(utf16, true), u"© Société"_s, "UTF-16LE", Utf16LE},
        {"UTF-16, big-endian", InUtf16(utf16, false), u"© Société"_s, "UTF-16BE", Utf16BE},
        {"windows-1255 with a byte it lacks", plist("windows-1255", "\xF9\xEC\xE5\xED \xFF"), u"שלום \xDCFF"_s,
         "windows-1255"},
    };
    // Each case gets its own bundle, Form0 to Form3, and so its own feed URL.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = u"Form" + QString::number(n++);
        const QString bundle = MakeBundle(name + u".app", c.bytes);
        Open(bundle);
        EXPECT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
        EXPECT_TRUE(MW().EditField1->Text().contains(u"<string>" + c.shown + u"</string>"))
            << MW().EditField1->Text().left(600).toStdString();

        MW().PBSave_Action();
        const QByteArray url = "http://www.example.com/apps/" + name.toLatin1() + '/' + name.toLatin1() + ".xml";
        QByteArray expected = c.bytes;
        // The expected file is the original with the key's two CRLF lines inserted right after
        // "<dict>", in the file's own units. Everything else, including the byte-order mark and
        // the byte the encoding lacks, stays byte for byte. In the windows-1255 case, that byte is
        // shown as the unit U+DCFF and saved back as the original byte.
        expected.replace(c.units("<dict>"),
                         c.units("<dict>\r\n   <key>SUFeedURL</key>\r\n   <string>" + url + "</string>"));
        const QByteArray saved = ReadFile(bundle + u"/Contents/Info.plist");
        EXPECT_EQ(saved, expected);
        // The saved file is also read back through its encoding and libplist, so the new key must
        // be a real string value, not just the expected bytes.
        EXPECT_EQ(PlistString(AsUtf8(saved, c.encoding), "SUFeedURL"), url.toStdString());
    }
}

TEST_F(PatchRoadTest, TextTypedIntoAnInfoPlistOfADeclaredEncoding_IsSavedInThatEncoding)
{
    const QByteArray plist =
        PlistXml("1.0", "\t<key>NSHumanReadableCopyright</key>\n\t<string>\xF9\xEC\xE5\xED \xFF</string>\n")
            .replace("UTF-8", "windows-1255");
    const QString bundle = MakeBundle(u"Typed.app"_s, plist);
    Open(bundle);
    // Typed where the file shows its letters: a letter of the encoding and
    // one it lacks.
    MW().EditField1->SetText(MW().EditField1->Text().replace(u"שלום"_s, u"שלום € \U0001F600"_s));
    MW().PBSave_Action();

    QByteArray expected = plist;
    expected.replace(QByteArray("<dict>"), QByteArray("<dict>\n   <key>SUFeedURL</key>\n   "
                                                      "<string>http://www.example.com/apps/Typed/Typed.xml</string>"));
    // The character the encoding has is saved as its byte 0x80. The one it lacks becomes the
    // numeric character reference &#x1F600;, so the file stays valid in its declared encoding.
    expected.replace(QByteArray("\xF9\xEC\xE5\xED"), QByteArray("\xF9\xEC\xE5\xED \x80 &#x1F600;"));
    EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), expected);
}

// Whatever keeps an item from being opened as an application is said after
// its name, in the interface's language.
TEST_F(PatchRoadTest, AnItemThatIsNoApplication_SaysWhyAfterTheName)
{
    // 300 nested arrays inside one key, for the message that the list is too deep.
    QByteArray deep = PlistXml("1.0", "\t<key>Deep</key>\n" + QByteArray("<array>").repeated(300) +
                                          QByteArray("</array>").repeated(300) + "\n");
    const struct {
        const char* what;
        QString name;
        QByteArray plist;
        qint64 size; // when not 0, the file is made this large
        QString message;
    } cases[] = {
        {"too deep", u"Deep.app"_s, deep, 0, u"Deep.app: "_s + Verbaline::StrInfoPlistTooDeep},
        {"too large", u"Large.app"_s, PlistXml("1.0"), qint64(300) * 1024 * 1024,
         u"Large.app: "_s + Verbaline::StrInfoPlistTooLarge},
        {"a framework's package type", u"Kit.app"_s, PlistXml("1.0").replace("APPL", "FMWK"), 0,
         u"Kit.app: "_s + Verbaline::StrNotAnApplication + u" (FMWK)."_s},
        {"no package type", u"Plain.app"_s,
         PlistXml("1.0").replace("\t<key>CFBundlePackageType</key>\n\t<string>APPL</string>\n", ""), 0,
         u"Plain.app: "_s + Verbaline::StrNoPackageType},
        {"an empty package type", u"Blank.app"_s, PlistXml("1.0").replace("<string>APPL</string>", "<string/>"), 0,
         u"Blank.app: "_s + Verbaline::StrNotAnApplication + u'.'},
        {"not a property list", u"Text.app"_s, "Just some text.\n", 0,
         u"Text.app: "_s + Verbaline::StrInfoPlistNotAList},
        {"no Info.plist", u"Empty.app"_s, QByteArray(), 0, u"Empty.app: "_s + Verbaline::StrNotABundle},
        {"a file, not a folder", u"File.app"_s, QByteArray(), 0, u"File.app: "_s + Verbaline::StrNotABundle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString bundle = apps + u'/' + c.name;
        // File.app is a plain file. A null plist makes a Contents/MacOS folder with no Info.plist.
        // Only the other cases go through MakeBundle.
        if (c.name == u"File.app")
            WriteFile(bundle, "not a bundle");
        else if (c.plist.isNull())
            QDir().mkpath(bundle + u"/Contents/MacOS");
        else
            bundle = MakeBundle(c.name, c.plist);
        if (c.size != 0) {
            QFile file(bundle + u"/Contents/Info.plist");
            // The file is grown to 300 MiB without writing data, so the size check is reached
            // without filling the disk.
            ASSERT_TRUE(file.resize(c.size)); // sparse: nothing is written
        }
        Open(bundle);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_FALSE(MW().PBSave->Enabled());
        // No refused item gets the framework copied into it.
        EXPECT_FALSE(QFileInfo::exists(bundle + u"/Contents/MacOS/Sparkle.framework"));
    }
}

} // namespace

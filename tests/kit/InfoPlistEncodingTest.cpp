// An XML Info.plist is read and saved as stored: its own encoding for the
// letters shown, and the same bytes back for everything nobody edited.
#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Plist(const QByteArray& declaration, const QByteArray& info)
{
    return "<?xml version=\"1.0\"" + declaration +
           "?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
           "\t<key>CFBundlePackageType</key>\r\n\t<string>APPL</string>\r\n"
           "\t<key>CFBundleGetInfoString</key>\r\n\t<string>" +
           info + "</string>\r\n</dict>\r\n</plist>\r\n";
}

TEST(InfoPlistEncoding, EveryFileComesBackByteForByteAndShowsItsLetters)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown; // the information string as the editor shows it
    } cases[] = {
        {"Latin-1 declared", Plist(" encoding=\"ISO-8859-1\"", "\xA9 Soci\xE9t\xE9"), u"© Société"_s},
        {"Windows-1252 declared", Plist(" encoding='windows-1252'", "\x80 \xA9 Soci\xE9t\xE9"), u"€ © Société"_s},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF" + Plist(" encoding=\"UTF-8\"", "\xC2\xA9 Soci\xC3\xA9t\xC3\xA9"), u"© Société"_s},
        {"UTF-8 declared, Latin-1 bytes", Plist(" encoding=\"UTF-8\"", "\xA9 Soci\xE9t\xE9"), QString()},
        {"no declaration, cut UTF-8 sequence", Plist("", "caf\xC3"), QString()},
        {"unknown encoding", Plist(" encoding=\"x-no-such-thing\"", "\xA9\xFF\xFE"), QString()},
        {"a two-byte encoding declared in one-byte text", Plist(" encoding=\"windows-1201\"", "ab"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = kit::InfoPlistText::FromFileBytes(c.bytes);
        ASSERT_TRUE(text.Ok());
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(text.Text().contains(c.shown)) << text.Text().toStdString();
        }
        EXPECT_EQ(kit::InfoPlistText::ToFileBytes(text.Text()), c.bytes);

        // A key put in by the editor is the only difference in the bytes.
        QString edited = text.Text();
        edited.replace(u"<dict>"_s, u"<dict>\r\n   <key>SUFeedURL</key>\r\n   <string>http://h/a.xml</string>"_s);
        QByteArray expected = c.bytes;
        expected.replace("<dict>", "<dict>\r\n   <key>SUFeedURL</key>\r\n   <string>http://h/a.xml</string>");
        EXPECT_EQ(kit::InfoPlistText::ToFileBytes(edited), expected);
        EXPECT_EQ(kit::InfoPlistText::IsDictionary(expected), kit::InfoPlistText::IsDictionary(c.bytes));
    }
}

TEST(InfoPlistEncoding, ALetterTheDeclaredEncodingLacksIsWrittenAsACharacterReference)
{
    const QByteArray latin1 = Plist(" encoding=\"ISO-8859-1\"", "Soci\xE9t\xE9");
    QString text = kit::InfoPlistText::FromFileBytes(latin1).Text();
    text.replace(u"Société"_s, u"Société € \U0001F600"_s);
    const QByteArray saved = kit::InfoPlistText::ToFileBytes(text);
    EXPECT_TRUE(saved.contains("Soci\xE9t\xE9 &#x20AC; &#x1F600;")) << saved.toStdString();
    EXPECT_TRUE(kit::InfoPlistText::IsDictionary(saved));
}

TEST(InfoPlistEncoding, AFileLargerThanAnyListIsNoText)
{
    QByteArray huge = Plist("", "x");
    huge.insert(huge.indexOf("</string>"), QByteArray(kit::PropertyList::MaxBytes, 'x'));
    const auto text = kit::InfoPlistText::FromFileBytes(huge);
    EXPECT_FALSE(text.Ok());
    EXPECT_TRUE(text.Text().isEmpty());
}

TEST(InfoPlistEncoding, OnlyADictionaryCountsAsAnInfoPlist)
{
    EXPECT_TRUE(kit::InfoPlistText::IsDictionary(Plist("", "x")));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\n"), QByteArray("<plist version=\"1.0\"><array/></plist>"),
          QByteArray("<plist version=\"1.0\"><string>a</string></plist>"), Plist("", "x").left(120),
          QByteArray("not a list at all")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(kit::InfoPlistText::IsDictionary(bytes));
    }
}

} // namespace

// An XML Info.plist is read and saved as stored: its own encoding for the
// letters shown, and the same bytes back for everything nobody edited.
#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"

#include <QStringList>
#include <QStringView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an XML Info.plist with CRLF line ends, the given declaration text after the version, and
// info as the CFBundleGetInfoString value, so tests can compare exact bytes.
QByteArray Plist(const QByteArray& declaration, const QByteArray& info)
{
    return "<?xml version=\"1.0\"" + declaration +
           "?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
           "\t<key>CFBundlePackageType</key>\r\n\t<string>APPL</string>\r\n"
           "\t<key>CFBundleGetInfoString</key>\r\n\t<string>" +
           info + "</string>\r\n</dict>\r\n</plist>\r\n";
}

// ASCII text as its code units in a file: itself, or UTF-16 in either order.
QByteArray Itself(const QByteArray& ascii) { return ascii; }

// Each ASCII byte followed by a zero byte, as that text appears in a UTF-16 little-endian file.
QByteArray Utf16LE(const QByteArray& ascii)
{
    QByteArray units;
    for (const char c : ascii)
        units += QByteArray(1, c) + '\0';
    return units;
}

QByteArray Utf16BE(const QByteArray& ascii)
{
    QByteArray units;
    for (const char c : ascii)
        units += QByteArray(1, '\0') + c;
    return units;
}

// Writes the mark, then each UTF-16 code unit of text in the chosen byte order; an emoji passes
// through as its two surrogate units.
QByteArray InUtf16(QStringView text, bool little)
{
    QByteArray bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
}

// Builds the template around a placeholder and swaps in info afterwards, so info may hold letters
// Latin-1 lacks, such as the emoji.
QString PlistText(const QString& declaration, const QString& info)
{
    return QString::fromLatin1(Plist(declaration.toLatin1(), "@")).replace(u"@"_s, info);
}

TEST(InfoPlistEncoding, EveryFileComesBackByteForByteAndShowsItsLetters)
{
    // The declaration names UTF-16 to match the bytes InUtf16 makes from this text.
    const QString utf16Plist = PlistText(u" encoding=\"UTF-16\""_s, u"© Société \U0001F600"_s);
    // A byte the declared encoding lacks is expected as U+DC00 plus that byte, as \xFF becomes
    // \xDCFF. Cases with an empty shown string skip the letter check.
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown; // the information string as the editor shows it
        bool isList;   // whether the system reads it as a property list
        // Rewrites the ASCII markup in the file's own code units, so the expected edit can be
        // built by replacing bytes.
        QByteArray (*units)(const QByteArray& ascii) = Itself;
    } cases[] = {
        {"Latin-1 declared", Plist(" encoding=\"ISO-8859-1\"", "\xA9 Soci\xE9t\xE9"), u"© Société"_s, true},
        {"Windows-1252 declared", Plist(" encoding='windows-1252'", "\x80 \xA9 Soci\xE9t\xE9"), u"€ © Société"_s, true},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF" + Plist(" encoding=\"UTF-8\"", "\xC2\xA9 Soci\xC3\xA9t\xC3\xA9"), u"© Société"_s, true},
        {"UTF-8 with a byte-order mark, no declaration",
         "\xEF\xBB\xBF" + Plist("", "\xC2\xA9 Soci\xC3\xA9t\xC3\xA9").sliced(23), u"© Société"_s, true},
        {"UTF-16 little-endian with its mark", InUtf16(utf16Plist, true), u"© Société \U0001F600"_s, true, Utf16LE},
        {"UTF-16 big-endian with its mark", InUtf16(utf16Plist, false), u"© Société \U0001F600"_s, true, Utf16BE},
        {"UTF-16 mark, odd length", InUtf16(utf16Plist, true) + 'x', QString(), false},
        {"UTF-16 mark, lone surrogate", InUtf16(utf16Plist, false).replace(QByteArray("\xD8\x3D"), "\xD8\x3D\xD8\x3D"),
         QString(), false},
        {"windows-1255, one byte it lacks", Plist(" encoding=\"windows-1255\"", "\xF9\xEC\xE5\xED \xFF!"),
         u"שלום \xDCFF!"_s, true},
        {"Shift_JIS, one byte it lacks", Plist(" encoding=\"Shift_JIS\"", "\x93\xFA\x96\x7B\xFF\x8C\xEA \x81"),
         u"日本\xDCFF語 \xDC81"_s, true},
        {"Shift_JIS, a byte it lacks beside control codes it moves",
         Plist(" encoding=\"Shift_JIS\"", "\x93\xFA\x7F\x1A\xFF"), u"日\x7F\x1A\xDCFF"_s, true},
        {"UTF-8 declared, Latin-1 bytes", Plist(" encoding=\"UTF-8\"", "\xA9 Soci\xE9t\xE9"), QString(), true},
        {"no declaration, cut UTF-8 sequence", Plist("", "caf\xC3"), QString(), true},
        {"unknown encoding", Plist(" encoding=\"x-no-such-thing\"", "\xA9\xFF\xFE"), QString(), true},
        {"a two-byte encoding declared in one-byte text", Plist(" encoding=\"windows-1201\"", "ab"), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = kit::InfoPlistText::FromFileBytes(c.bytes);
        // Every case, unreadable encodings included, must give text; only the size-limit test
        // expects Ok to be false.
        ASSERT_TRUE(text.Ok());
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(text.Text().contains(u"<string>" + c.shown + u"</string>"))
                << text.Text().left(400).toStdString();
            // Starting with < shows that any byte-order mark was kept out of the text and held in
            // Mark instead.
            EXPECT_TRUE(text.Text().startsWith(u"<"_s));
        }
        // Writing back with the same mark must reproduce the input exactly, even bytes no encoding
        // could read.
        EXPECT_EQ(kit::InfoPlistText::ToFileBytes(text.Text(), text.Mark()), c.bytes);
        // Only the two UTF-16 cases with an odd length or a doubled high surrogate are not lists;
        // every other case is.
        EXPECT_EQ(kit::InfoPlistText::IsDictionary(c.bytes), c.isList);
        if (!c.isList)
            continue; // nothing the patcher edits

        // A key put in by the editor is the only difference in the bytes.
        QString edited = text.Text();
        // Inserts a key after <dict> the way the editor would; the expected bytes get the same
        // insertion in the file's code units.
        edited.replace(u"<dict>"_s, u"<dict>\r\n   <key>SUFeedURL</key>\r\n   <string>http://h/a.xml</string>"_s);
        QByteArray expected = c.bytes;
        expected.replace(c.units("<dict>"),
                         c.units("<dict>\r\n   <key>SUFeedURL</key>\r\n   <string>http://h/a.xml</string>"));
        // Fails if <dict> was not found in those units, which would leave expected unchanged and
        // the next check meaningless.
        ASSERT_NE(expected, c.bytes);
        EXPECT_EQ(kit::InfoPlistText::ToFileBytes(edited, text.Mark()), expected);
        // The edited file must still read as a dictionary.
        EXPECT_EQ(kit::InfoPlistText::IsDictionary(expected), c.isList);
    }
}

TEST(InfoPlistEncoding, TypedTextIsWrittenInTheDeclaredEncodingAndWhatItLacksAsACharacterReference)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString word;
        QByteArray wordBytes;
        QByteArray typedBytes; // " é ש 本 😀" as the file writes it
    } cases[] = {
        {"Latin-1", Plist(" encoding=\"ISO-8859-1\"", "Soci\xE9t\xE9"), u"Société"_s, "Soci\xE9t\xE9",
         " \xE9 &#x5E9; &#x672C; &#x1F600;"},
        {"windows-1255 with a byte it lacks", Plist(" encoding=\"windows-1255\"", "\xF9\xEC\xE5\xED \xFF"), u"שלום"_s,
         "\xF9\xEC\xE5\xED", " &#xE9; \xF9 &#x672C; &#x1F600;"},
        {"Shift_JIS with a byte it lacks", Plist(" encoding=\"Shift_JIS\"", "\x93\xFA\x96\x7B \xFF"), u"日本"_s,
         "\x93\xFA\x96\x7B", " &#xE9; &#x5E9; \x96\x7B &#x1F600;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = kit::InfoPlistText::FromFileBytes(c.bytes);
        QString text = read.Text();
        ASSERT_TRUE(text.contains(c.word)) << text.toStdString();
        // Appends letters from several scripts and an emoji after the word known to be in the
        // file.
        text.replace(c.word, c.word + u" é ש 本 \U0001F600"_s);
        QByteArray expected = c.bytes;
        // Each typed letter the encoding holds goes in as its own bytes; the rest become
        // hexadecimal character references, as typedBytes lists.
        expected.replace(c.wordBytes, QByteArray(c.wordBytes + c.typedBytes));
        const QByteArray saved = kit::InfoPlistText::ToFileBytes(text, read.Mark());
        EXPECT_EQ(saved, expected);
        // Character references keep the saved file a readable dictionary.
        EXPECT_TRUE(kit::InfoPlistText::IsDictionary(saved));
    }
}

TEST(InfoPlistEncoding, AFileLargerThanAnyListIsNoText)
{
    QByteArray huge = Plist("", "x");
    // MaxBytes of filler inside the string makes the whole file larger than MaxBytes.
    huge.insert(huge.indexOf("</string>"), QByteArray(kit::PropertyList::MaxBytes, 'x'));
    const auto text = kit::InfoPlistText::FromFileBytes(huge);
    // A file over the limit gives no text at all rather than a partial one.
    EXPECT_FALSE(text.Ok());
    EXPECT_TRUE(text.Text().isEmpty());
}

TEST(InfoPlistEncoding, OnlyADictionaryCountsAsAnInfoPlist)
{
    EXPECT_TRUE(kit::InfoPlistText::IsDictionary(Plist("", "x")));
    // Empty input, a lone newline, array and string roots, a cut file and plain text must all
    // fail; only a dictionary root counts.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\n"), QByteArray("<plist version=\"1.0\"><array/></plist>"),
          QByteArray("<plist version=\"1.0\"><string>a</string></plist>"), Plist("", "x").left(120),
          QByteArray("not a list at all")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(kit::InfoPlistText::IsDictionary(bytes));
    }
}

} // namespace

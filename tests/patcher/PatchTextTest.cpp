/*
 * Tests pin the text the patcher produces. FeedUrls builds a base URL from a root and a folder,
 * then derives the appcast, release-notes and zip addresses from that base. PlistEdit cuts the
 * feed key out of property-list text and inserts it again. Documents fills placeholder templates.
 * Each test walks a table of cases under SCOPED_TRACE, so a failure names the row it came from,
 * and the plist tests check that cutting and inserting again reproduces the first patch exactly.
 */
#include "program/patcher/Documents.h"
#include "program/patcher/FeedUrls.h"
#include "program/patcher/PlistEdit.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

const QString Template = QStringLiteral("http://aaa/");

// One row of inputs with the four URLs it must produce; what labels the row in failure traces.
struct UrlCase {
    const char* what;
    QString root, folder, name, version;
    QString base, appcast, notes, zip;
};

TEST(FeedUrlsTest, ComposesTheFourUrlsFromRootFolderNameAndVersion)
{
    const UrlCase cases[] = {
        {"plain", u"www.example.com/"_qs, u"Foo"_qs, u"Foo"_qs, u"1.2.3"_qs, u"http://www.example.com/Foo/"_qs,
         u"http://www.example.com/Foo/Foo.xml"_qs, u"http://www.example.com/Foo/DescriptionFoo.html"_qs,
         u"http://www.example.com/Foo/Foo_1.2.3.zip"_qs},
        {"empty folder: directly under the root", u"www.example.com/"_qs, u""_qs, u"Foo"_qs, u"1.2."_qs,
         u"http://www.example.com/"_qs, u"http://www.example.com/Foo.xml"_qs,
         u"http://www.example.com/DescriptionFoo.html"_qs, u"http://www.example.com/Foo_1.2..zip"_qs},
        {"blanks, & and # are encoded; the folder keeps its slashes", u"h.org/a&b/"_qs, u"My Apps/2024"_qs,
         u"R&D Tool#1"_qs, u"1.0."_qs, u"http://h.org/a&b/My%20Apps/2024/"_qs,
         u"http://h.org/a&b/My%20Apps/2024/R%26D%20Tool%231.xml"_qs,
         u"http://h.org/a&b/My%20Apps/2024/DescriptionR%26D%20Tool%231.html"_qs,
         u"http://h.org/a&b/My%20Apps/2024/R%26D%20Tool%231_1.0..zip"_qs},
        {"non-ASCII letters as UTF-8; a slash in a name is encoded", u"h.org/"_qs, u"aaa"_qs, u"Été/x"_qs, u"2"_qs,
         u"http://h.org/aaa/"_qs, u"http://h.org/aaa/%C3%89t%C3%A9%2Fx.xml"_qs,
         u"http://h.org/aaa/Description%C3%89t%C3%A9%2Fx.html"_qs, u"http://h.org/aaa/%C3%89t%C3%A9%2Fx_2.zip"_qs},
        {"root without a slash gets one", u"www.example.com"_qs, u"Foo"_qs, u"Foo"_qs, u"1"_qs,
         u"http://www.example.com/Foo/"_qs, u"http://www.example.com/Foo/Foo.xml"_qs,
         u"http://www.example.com/Foo/DescriptionFoo.html"_qs, u"http://www.example.com/Foo/Foo_1.zip"_qs},
        {"root without a slash, empty folder", u"www.example.com/apps"_qs, u""_qs, u"Foo"_qs, u"1"_qs,
         u"http://www.example.com/apps/"_qs, u"http://www.example.com/apps/Foo.xml"_qs,
         u"http://www.example.com/apps/DescriptionFoo.html"_qs, u"http://www.example.com/apps/Foo_1.zip"_qs},
        // No host: the folder follows the scheme, and Save 1 asks for a root.
        {"empty root", u""_qs, u"Foo"_qs, u"Foo"_qs, u"1"_qs, u"http://Foo/"_qs, u"http://Foo/Foo.xml"_qs,
         u"http://Foo/DescriptionFoo.html"_qs, u"http://Foo/Foo_1.zip"_qs},
        {"empty root and folder, nothing opened", u""_qs, u""_qs, u""_qs, u""_qs, u"http://"_qs, u"http://.xml"_qs,
         u"http://Description.html"_qs, u"http://_.zip"_qs},
    };
    // SCOPED_TRACE adds the row's label to every failure reported inside this iteration.
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The base is computed once and handed to the other three builders, which take it as their
        // first argument, so a wrong base fails all four checks of its row.
        const QString base = FeedUrls::Base(Template, c.root, c.folder);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(FeedUrls::Appcast(base, c.name), c.appcast);
        EXPECT_EQ(FeedUrls::ReleaseNotes(base, c.name), c.notes);
        EXPECT_EQ(FeedUrls::Zip(base, c.name, c.version), c.zip);
    }
}

TEST(FeedUrlsTest, OneSlashJoinsRootAndFolder_WithoutBlanksControlCharactersOrASecondScheme)
{
    struct BaseCase {
        const char* what;
        QString root, folder, base;
    };
    const BaseCase cases[] = {
        {"folder with slashes around it", u"h.org/"_qs, u"/apps/"_qs, u"http://h.org/apps/"_qs},
        {"inner slashes stay, empty segments go", u"h.org"_qs, u"//a/b//c/"_qs, u"http://h.org/a/b/c/"_qs},
        {"folder of slashes only", u"h.org/"_qs, u"///"_qs, u"http://h.org/"_qs},
        {"root with several final slashes", u"h.org/x//"_qs, u"apps"_qs, u"http://h.org/x/apps/"_qs},
        {"blanks around both", u"  h.org/x  "_qs, u" My Apps "_qs, u"http://h.org/x/My%20Apps/"_qs},
        {"pasted line breaks", u"h.org/x/\r\n"_qs, u"apps\n"_qs, u"http://h.org/x/apps/"_qs},
        {"control characters inside", u"h.o\trg/\x7f"_qs, u"ap\u0085ps\u2028"_qs, u"http://h.org/apps/"_qs},
        {"a typed scheme is kept", u"https://h.org/apps/"_qs, u"Foo"_qs, u"https://h.org/apps/Foo/"_qs},
        {"a typed scheme keeps its letters", u" HTTP://h.org"_qs, u""_qs, u"HTTP://h.org/"_qs},
        {"a port is no scheme", u"localhost:8080/"_qs, u""_qs, u"http://localhost:8080/"_qs},
        {"only a scheme", u"https://"_qs, u"a"_qs, u"https://a/"_qs},
        {"only slashes", u"//"_qs, u""_qs, u"http://"_qs},
    };
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FeedUrls::Base(Template, c.root, c.folder), c.base);
    }
}

TEST(FeedUrlsTest, ARootIsSetOnlyWhenItNamesAHost)
{
    const struct {
        QString root;
        bool set;
    } cases[] = {
        {u"www.example.com/"_qs, true},
        {u"https://h.org"_qs, true},
        {u"h"_qs, true},
        {u""_qs, false},
        {u" \r\n\t "_qs, false},
        {u"http://"_qs, false},
        {u" https:// \n"_qs, false},
        {u"/"_qs, false},
        {u"/apps/"_qs, false},
        {u"ftp:///apps"_qs, false},
    };
    // These rows carry no label, so the root text itself is the trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root.toStdString());
        EXPECT_EQ(FeedUrls::RootIsSet(c.root), c.set);
    }
}

// Input text and the text expected after the cut.
struct CutCase {
    const char* what;
    QString before, after;
};

// The expectations say a key matches only as an XML reader reads its text. References and CDATA
// are resolved, while case and inner blanks count. Only keys in key position of the top dictionary
// go, each with its one following value, the line break and indent before the key, and any
// comments or processing instructions between key and value. A key with no value goes alone. An
// invalid reference like &#0; leaves that key but does not stop later keys from being cut. Nested
// dictionaries, keys that serve as values, and keys outside any dictionary stay.
TEST(PlistEditTest, CutRemovesEveryFeedKeyOfTheTopDictionaryWithItsValue_AsAReaderReadsThem)
{
    const CutCase cases[] = {
        {"key in the middle",
         u"<dict>\n\t<key>A</key>\n\t<string>a</string>\n\t<key>SUFeedURL</key>\n\t<string>old</string>\n\t<key>B</key>\n</dict>\n"_qs,
         u"<dict>\n\t<key>A</key>\n\t<string>a</string>\n\t<key>B</key>\n</dict>\n"_qs},
        {"the last thing in the text", u"<dict>\n<key>SUFeedURL</key>\n<string>x</string>"_qs, u"<dict>"_qs},
        {"key without a value goes alone", u"<dict>\n<key>A</key>\n<true/>\n<key>SUFeedURL</key>\n</dict>"_qs,
         u"<dict>\n<key>A</key>\n<true/>\n</dict>"_qs},
        {"CR LF lines", u"<dict>\r\n<key>SUFeedURL</key>\r\n<string>x</string>\r\n</dict>\r\n"_qs,
         u"<dict>\r\n</dict>\r\n"_qs},
        {"CR lines", u"<dict>\r<key>SUFeedURL</key>\r<string>x</string>\r</dict>\r"_qs, u"<dict>\r</dict>\r"_qs},
        {"no key: unchanged", u"<dict>\n<key>A</key>\n</dict>\n"_qs, u"<dict>\n<key>A</key>\n</dict>\n"_qs},
        {"the name elsewhere is no key",
         u"<dict>\n<!-- <key>SUFeedURL</key> -->\n<key>X</key><string>SUFeedURL</string>\n</dict>"_qs,
         u"<dict>\n<!-- <key>SUFeedURL</key> -->\n<key>X</key><string>SUFeedURL</string>\n</dict>"_qs},
        {"a comment holding the key before the real one",
         u"<dict>\n<!-- <key>SUFeedURL</key> -->\n<key>SUFeedURL</key>\n<string>old</string>\n</dict>"_qs,
         u"<dict>\n<!-- <key>SUFeedURL</key> -->\n</dict>"_qs},
        {"a list on one line",
         u"<plist><dict><key>A</key><string>a</string><key>SUFeedURL</key><string>old</string><key>B</key><true/></dict></plist>"_qs,
         u"<plist><dict><key>A</key><string>a</string><key>B</key><true/></dict></plist>"_qs},
        {"key and value on one line", u"<dict>\n\t<key>SUFeedURL</key><string>old</string>\n\t<key>A</key>\n</dict>"_qs,
         u"<dict>\n\t<key>A</key>\n</dict>"_qs},
        {"value spread over lines, nested",
         u"<dict>\n<key>SUFeedURL</key>\n<array>\n<array><string/></array>\n</array>\n<key>A</key></dict>"_qs,
         u"<dict>\n<key>A</key></dict>"_qs},
        {"a comment between key and value",
         u"<dict>\n\t<key>SUFeedURL</key> <!-- old feed -->\n\t<string>old</string>\n\t<key>A</key>\n\t<true/>\n</dict>"_qs,
         u"<dict>\n\t<key>A</key>\n\t<true/>\n</dict>"_qs},
        {"markup that holds a key, between key and value",
         u"<dict>\n<key>SUFeedURL</key><?pi <key>A</key>?>\n<!-- <key>B</key> -->\n<string>old</string>\n<key>A</key><true/>\n</dict>"_qs,
         u"<dict>\n<key>A</key><true/>\n</dict>"_qs},
        {"blanks inside the key make another key",
         u"<dict>\n<key> SUFeedURL </key>\n<string>kept</string>\n<key>SUFeedURL</key>\n<string>old</string>\n</dict>"_qs,
         u"<dict>\n<key> SUFeedURL </key>\n<string>kept</string>\n</dict>"_qs},
        {"letter case makes another key",
         u"<dict>\n<key>sufeedurl</key>\n<string>kept</string>\n<key>SUFeedURL</key>\n<string>old</string>\n</dict>"_qs,
         u"<dict>\n<key>sufeedurl</key>\n<string>kept</string>\n</dict>"_qs},
        {"references in the key are read as the characters they name",
         u"<dict>\n<key>SU&#70;eedURL</key>\n<string>a</string>\n<key>A</key><true/>\n<key>&#x53;UFeedURL</key>\n<string>b</string>\n<key>SUFeed<![CDATA[URL]]></key><string>c</string>\n</dict>"_qs,
         u"<dict>\n<key>A</key><true/>\n</dict>"_qs},
        {"a reference that names nothing makes another key, and the keys after it still count",
         u"<dict>\n<key>SU&#0;FeedURL</key>\n<string>kept</string>\n<key>SUFeedURL</key>\n<string>old</string>\n</dict>"_qs,
         u"<dict>\n<key>SU&#0;FeedURL</key>\n<string>kept</string>\n</dict>"_qs},
        {"every key of the top dictionary goes, the last one too",
         u"<plist>\n<dict>\n<key>SUFeedURL</key>\n<string>1</string>\n<key>A</key>\n<true/>\n<key>SUFeedURL</key>\n<string>2</string>\n</dict>\n</plist>"_qs,
         u"<plist>\n<dict>\n<key>A</key>\n<true/>\n</dict>\n</plist>"_qs},
        {"keys of nested dictionaries stay",
         u"<plist>\n<dict>\n<key>Sub</key>\n<dict>\n<key>SUFeedURL</key>\n<string>in</string>\n</dict>\n<key>List</key>\n<array><dict><key>SUFeedURL</key><string/></dict></array>\n</dict>\n</plist>"_qs,
         u"<plist>\n<dict>\n<key>Sub</key>\n<dict>\n<key>SUFeedURL</key>\n<string>in</string>\n</dict>\n<key>List</key>\n<array><dict><key>SUFeedURL</key><string/></dict></array>\n</dict>\n</plist>"_qs},
        {"a key that is another key's value stays", u"<dict>\n<key>A</key>\n<key>SUFeedURL</key>\n</dict>"_qs,
         u"<dict>\n<key>A</key>\n<key>SUFeedURL</key>\n</dict>"_qs},
        {"a key outside any dictionary stays", u"<key>SUFeedURL</key>\n<string>x</string>\nrest\n"_qs,
         u"<key>SUFeedURL</key>\n<string>x</string>\nrest\n"_qs},
    };
    // Unchanged text must come back exactly, so the no-key rows test that nothing is touched.
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlistEdit::CutFeedKey(c.before), c.after);
    }
}

// A list patched again and again keeps every byte but the key it is given.
TEST(PlistEditTest, PatchingAgain_GivesBackTheFirstPatchByteForByte_InTheFilesOwnLineEnds)
{
    // Three-space indent, the same text the insert test uses.
    const QString key = QStringLiteral("   <key>SUFeedURL</key>");
    // FeedLine wraps the URL in an indented, escaped string element, as the insert test shows.
    const QString feed = PlistEdit::FeedLine(QStringLiteral("http://h/F.xml"));
    const QString lists[] = {
        u"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>A</key><string>a</string></dict></plist>"_qs,
        u"<plist>\r\n<dict>\r\n\t<key>A</key>\r\n\t<true/>\r\n</dict>\r\n</plist>\r\n"_qs,
        u"<plist>\r<dict>\r\t<key>A</key>\r\t<true/>\r</dict>\r</plist>\r"_qs,
        u"<plist>\n<dict>\n\t<key>A</key>\n\t<true/>\n</dict>\n</plist>\n"_qs,
    };
    for (const QString& list : lists) {
        SCOPED_TRACE(list.toStdString());
        // The list's own line end is used, so patched CR and CR LF files keep theirs. The one-line
        // list has no break and falls back to the second argument.
        const QString eol = PlistEdit::LineEnd(list, u"\n"_qs);
        const QString once = PlistEdit::InsertFeedKey(list, key, feed, eol);
        // Both lines follow the dictionary's start tag, each preceded by the chosen line end.
        EXPECT_TRUE(once.contains(u"<dict>" + eol + key + eol + feed)) << once.toStdString();
        // Cutting must undo the insert exactly, restoring the original list.
        EXPECT_EQ(PlistEdit::CutFeedKey(once), list);
        // Three more cut-then-insert passes must leave the first patch unchanged, so repeated
        // patching never grows the file.
        QString again = once;
        for (int pass = 0; pass < 3; ++pass)
            again = PlistEdit::InsertFeedKey(PlistEdit::CutFeedKey(again), key, feed, eol);
        EXPECT_EQ(again, once);
    }
    // The first break in the text decides: a CR followed by LF gives CR LF.
    EXPECT_EQ(PlistEdit::LineEnd(u"a\r\nb"_qs, u"\n"_qs), u"\r\n"_qs);
    // Here the first break is a lone CR, so the later LF does not matter.
    EXPECT_EQ(PlistEdit::LineEnd(u"a\rb\n"_qs, u"\n"_qs), u"\r"_qs);
    // No break at all, so the fallback is returned.
    EXPECT_EQ(PlistEdit::LineEnd(u"ab"_qs, u"\r"_qs), u"\r"_qs);
}

// Each list marks with "@" where the two lines go: right after the start tag
// of the dictionary a reader takes as the list, as that tag is written.
TEST(PlistEditTest, InsertPutsTheKeyRightAfterTheTopDictionarysStartTag_AndEscapesTheUrl)
{
    const QString key = QStringLiteral("   <key>SUFeedURL</key>");
    const QString feed = PlistEdit::FeedLine(QStringLiteral("http://h/a&b/<x>.xml"));
    // FeedLine escapes &, < and > as entities and keeps the three-space indent.
    EXPECT_EQ(feed, u"   <string>http://h/a&amp;b/&lt;x&gt;.xml</string>"_qs);
    // The top dictionary is the first dict element a reader sees under the root. Tag-like text in
    // comments, processing instructions, CDATA, a DOCTYPE internal subset or an attribute value
    // does not count. Insertion follows the start tag's closing >, even when the tag holds a blank
    // or a line break. Upper-case DICT is no dictionary. Rows without @ expect the list unchanged,
    // as when there is no top dictionary or it is written as <dict/>.
    const struct {
        const char* what;
        QString list;
    } cases[] = {
        {"the usual list",
         u"<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>@\n<key>A</key>\n</dict>\n</plist>"_qs},
        {"a comment before <plist> holding <dict>",
         u"<!-- from the <dict> template -->\n<plist>\n<dict>@\n<key>A</key><true/>\n</dict>\n</plist>"_qs},
        {"a comment in the DOCTYPE's internal subset",
         u"<!DOCTYPE plist [\n<!-- <dict> -->\n<!ENTITY e \"<dict>\">\n]>\n<plist><dict>@<key>A</key><true/></dict></plist>"_qs},
        {"a processing instruction and CDATA before the list",
         u"<?pi <dict>?><![CDATA[<dict>]]><plist><dict>@</dict></plist>"_qs},
        {"a top tag with a blank, then a nested dictionary",
         u"<plist>\n<dict >@\n<key>Sub</key>\n<dict>\n<key>B</key><true/>\n</dict>\n</dict>\n</plist>"_qs},
        {"a top tag broken over two lines",
         u"<plist>\r\n<dict\r\n>@\r\n<key>Sub</key><dict><key>B</key><true/></dict>\r\n</dict>\r\n</plist>"_qs},
        {"a top tag with an attribute that holds <dict>",
         u"<plist><dict a=\"<dict>\">@<key>A</key><true/></dict></plist>"_qs},
        {"no dictionary at the top", u"<plist>\n<array>\n<dict>\n</dict>\n</array>\n</plist>"_qs},
        {"a tag a reader takes for no dictionary", u"<plist>\n<DICT>\n<dict>\n</dict></DICT>"_qs},
        {"an empty dictionary", u"<plist><dict/></plist>"_qs},
        {"no dictionary at all", u"<plist><string>x</string></plist>"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is the row with its marker removed.
        QString list = c.list;
        list.remove(u'@');
        // The expected text puts a line end, the key, a line end and the feed line where @ stood.
        QString expected = c.list;
        expected.replace(u'@', u"\n"_qs + key + u"\n"_qs + feed);
        EXPECT_EQ(PlistEdit::InsertFeedKey(list, key, feed, u"\n"_qs), expected);
    }
}

// The expected result shows the mapping. XXXXXX takes the name, VVVVVV the version line, DDDDDD
// the notes URL, YYYYYY the appcast URL, ZZZZZZ the zip URL and LLLLLL the length. Only the first
// XXXXXX is filled; the one in <again> stays. Substituted text is never scanned again, so the
// LLLLLL inside the name survives. Every value is escaped for &, <, >, double and single quotes,
// which turns the & in the appcast URL into &amp;.
TEST(DocumentsTest, AppcastIsFilledInOnePassWithEscapedValues)
{
    const QString tpl = QStringLiteral("<t>XXXXXX</t><v>VVVVVV</v><d>DDDDDD</d><y>YYYYYY</y>"
                                       "<e url=\"ZZZZZZ\" length=\"LLLLLL\"/><again>XXXXXX</again>");
    // A name holding later placeholders' letters must not be hit by them.
    const QString name = QStringLiteral("vvvvvv & <LLLLLL> \"q\" 'a'");
    const QString filled = Documents::Appcast(tpl, name, name + u" Version 1.0.", u"http://h/D.html"_qs,
                                              u"http://h/a?b&c.xml"_qs, u"http://h/z.zip"_qs, u"1234"_qs);
    const QString escaped = QStringLiteral("vvvvvv &amp; &lt;LLLLLL&gt; &quot;q&quot; &#39;a&#39;");
    EXPECT_EQ(filled, u"<t>"_qs + escaped + u"</t><v>"_qs + escaped +
                          u" Version 1.0.</v><d>http://h/D.html</d><y>http://h/a?b&amp;c.xml</y>"
                          u"<e url=\"http://h/z.zip\" length=\"1234\"/><again>XXXXXX</again>"_qs);
}

// Matching ignores case: lower-case pppppp is replaced too. Each hit becomes the escaped name
// followed by (Version 1.2.3). The PPPPPP inside the name is not replaced again, which shows the
// inserted text is never scanned again.
TEST(DocumentsTest, ReleaseNotesReplaceEveryPlaceholderWithTheEscapedName)
{
    EXPECT_EQ(Documents::ReleaseNotes(u"a PPPPPP b pppppp."_qs, u"<PPPPPP&>"_qs, u"1.2.3"_qs),
              u"a &lt;PPPPPP&amp;&gt; (Version 1.2.3) b &lt;PPPPPP&amp;&gt; (Version 1.2.3)."_qs);
}

} // namespace

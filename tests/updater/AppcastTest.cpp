/*
 * These tests feed bytes to updater::Appcast::Parse and check where each item's version comes
 * from, which item counts as newest, which link becomes pageUrl, and what error text a broken feed
 * gives. Feed wraps item XML in a fixed RSS 2.0 channel that declares the sparkle: prefix, so each
 * case lists only its items. The first test uses the full generated feed from the fixture header
 * instead.
 */
#include "platform/updater/Appcast.h"

#include "tests/updater/FixtureBundle.h"

#include <gtest/gtest.h>

namespace {

using updater::Appcast;

// The channel's title and link are fixed, and the items go just before the closing channel tag, so
// Feed("") is a valid channel with no items.
QByteArray Feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel><title>Foo</title><link>http://example.com/Foo.xml</link>\n" +
           items + "</channel></rss>\n";
}

TEST(Appcast, ReadsTheVersionFromTheZipNameOfFeedwrightsOwnAppcast)
{
    const QByteArray feed = updatertest::FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.4"),
                                                           QStringLiteral("http://www.example.com/Foo/"));
    const Appcast appcast = Appcast::Parse(feed);
    ASSERT_EQ(appcast.Error(), QString());
    ASSERT_EQ(appcast.Items().size(), 1u);
    // The generated item has no version element or attribute, so 1.2.4 has to come from the
    // enclosure's file name, Foo_1.2.4.zip.
    EXPECT_EQ(appcast.Items()[0].version, QStringLiteral("1.2.4"));
    EXPECT_EQ(appcast.Items()[0].pageUrl, QStringLiteral("http://www.example.com/Foo/Foo_1.2.4.zip"));
}

TEST(Appcast, PrefersTheEnclosureAttributeThenTheElementThenTheUrl)
{
    const Appcast appcast =
        Appcast::Parse(Feed("<item><sparkle:version>5</sparkle:version>"
                            "<enclosure url=\"http://h/Foo_1.zip\" sparkle:version=\"7\"/></item>\n"
                            "<item><sparkle:version>6</sparkle:version><enclosure url=\"http://h/Foo_1.zip\"/></item>\n"
                            "<item><enclosure url=\"http://h/Foo_2.0b1.tar.gz\"/></item>\n"));
    ASSERT_EQ(appcast.Error(), QString());
    ASSERT_EQ(appcast.Items().size(), 3u);
    // Item 1 carries both the attribute 7 and the element 5, and the attribute wins. Item 2 has
    // only the element, and item 3 has neither, so its version comes from the URL.
    EXPECT_EQ(appcast.Items()[0].version, QStringLiteral("7"));
    EXPECT_EQ(appcast.Items()[1].version, QStringLiteral("6"));
    // In Foo_2.0b1.tar.gz the part after the underscore is 2.0b1.tar.gz, and removing only .gz
    // leaves 2.0b1.tar.
    EXPECT_EQ(appcast.Items()[2].version, QStringLiteral("2.0b1.tar")); // one extension only
}

TEST(Appcast, NewestIsTheHighestVersionByTheComparator)
{
    const Appcast appcast = Appcast::Parse(Feed("<item><enclosure url=\"http://h/Foo_1.9.zip\"/></item>"
                                                "<item><enclosure url=\"http://h/Foo_1.10.zip\"/></item>"
                                                "<item><enclosure url=\"http://h/Foo_1.10b3.zip\"/></item>"));
    ASSERT_NE(appcast.Newest(), nullptr);
    // 1.10 ranks above 1.9 because 10 > 9 as numbers, and above 1.10b3, which the comparator
    // orders before the release it leads to.
    EXPECT_EQ(appcast.Newest()->version, QStringLiteral("1.10"));
}

TEST(Appcast, HandsOnlyWebPagesToTheBrowser)
{
    struct Case {
        QByteArray item;
        QString expected;
    };
    const Case cases[] = {
        {"<link>https://h/notes.html</link><enclosure url=\"http://h/Foo_2.zip\"/>",
         QStringLiteral("https://h/notes.html")},
        {"<sparkle:releaseNotesLink>http://h/n.html</sparkle:releaseNotesLink><enclosure "
         "url=\"http://h/Foo_2.zip\"/>",
         QStringLiteral("http://h/n.html")},
        {"<link>file:///etc/passwd</link><enclosure url=\"http://h/Foo_2.zip\"/>",
         QStringLiteral("http://h/Foo_2.zip")},
        {"<link>javascript:alert(1)</link><enclosure url=\"ftp://h/Foo_2.zip\"/>", QString()},
        {"<enclosure url=\"Foo_2.zip\"/>",
         QStringLiteral("http://example.com/feeds/Foo_2.zip")}, // relative to the feed
    };
    for (const Case& c : cases) {
        // The second argument gives the feed's own address, which is the base for resolving a
        // relative enclosure.
        const Appcast appcast = Appcast::Parse(Feed("<item>" + c.item + "</item>"),
                                               QUrl(QStringLiteral("http://example.com/feeds/Foo.xml")));
        ASSERT_EQ(appcast.Items().size(), 1u) << c.item.constData();
        EXPECT_EQ(appcast.Items()[0].pageUrl, c.expected) << c.item.constData();
    }
}

TEST(Appcast, RejectsFeedsThatCannotBeUsed)
{
    struct Case {
        QByteArray data;
        const char* errorPart;
    };
    // Empty input and an unclosed rss element both count as invalid XML, and HTML parses but has
    // no channel. Items are numbered from 1 in the errors. Foo.zip gives no version, and neither
    // does my_apps/Foo.zip, because the underscore in the folder name does not count.
    const Case cases[] = {
        {"this is not XML", "not valid XML"},
        {"", "not valid XML"},
        {"<rss><channel><item><enclosure url=\"http://h/Foo_1.zip\"/></item>", "not valid XML"},
        {"<html><body>Not here</body></html>", "no RSS channel"},
        {Feed(""), "lists no versions"},
        {Feed("<item><enclosure url=\"http://h/Foo_2.zip\"/></item><item><title>News</title></item>"),
         "item 2 gives no version"},
        {Feed("<item><enclosure url=\"http://h/my_apps/Foo.zip\"/></item>"), "item 1 gives no version"},
        {Feed("<item><enclosure url=\"http://h/Foo.zip\"/></item>"), "item 1 gives no version"},
    };
    for (const Case& c : cases) {
        const Appcast appcast = Appcast::Parse(c.data);
        EXPECT_TRUE(appcast.Error().contains(QString::fromUtf8(c.errorPart)))
            << c.data.constData() << " -> " << appcast.Error().toStdString();
        // A failed parse must leave no newest item behind.
        EXPECT_EQ(appcast.Newest(), nullptr) << c.data.constData();
    }
}

} // namespace

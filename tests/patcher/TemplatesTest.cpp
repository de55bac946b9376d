/*
 * Checks that the appcast and release-notes templates built into resources are byte-exact. Each
 * expected text is built line by line from an indent and a text, with the same line end after
 * every line. It is then compared with the resource read through Qt's resource system, together
 * with its length and the absence of any LF. The resources are registered once per suite before
 * any test reads them.
 */
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

// The templates live in a static library, whose resources must be registered
// by hand, from outside any namespace.
static void InitTemplates() { Q_INIT_RESOURCE(templates); }

namespace {

// A resource that cannot be opened gives an empty array. A missing template then fails on the size
// checks instead of stopping the test.
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Each line becomes indent spaces, its text and then end, and end follows the last line too. For
// example, {4, "<channel>"} with " \r" gives four spaces, "<channel>", a space and a CR.
QByteArray Joined(std::initializer_list<std::pair<int, const char*>> lines, const QByteArray& end)
{
    QByteArray all;
    for (const auto& [indent, text] : lines)
        all += QByteArray(indent, ' ') + QByteArray(text) + end;
    return all;
}

class TemplatesTest : public testing::Test {
protected:
    // SetUpTestSuite runs once before the suite's first test, so both templates can be read.
    static void SetUpTestSuite() { InitTemplates(); }
};

TEST_F(TemplatesTest, AppcastTemplateIsByteExactWithBlankAndCrLineEnds)
{
    // Every appcast line ends in a blank and a bare CR. The sparkle namespace URL is split over
    // two lines, and the test holds the template to that break.
    const QByteArray expected = Joined(
        {
            {0, R"(<?xml version="1.0" encoding="utf-8"?>)"},
            {0, R"(<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:sparkle="http://)"},
            {0, R"(www.andymatuschak.org/xml-namespaces/sparkle">)"},
            {4, "<channel>"},
            {8, "<title>XXXXXX Changelog</title>"},
            {8, "<link>YYYYYY</link>"},
            {8, "<description>Most recent changes with links to updates.</description>"},
            {8, "<language>en</language>"},
            {8, "<item>"},
            {12, "<title>VVVVVV</title>"},
            {12, "<description>DDDDDD</description>"},
            {12, "<pubDate>Wed, 20 Jan 2009 22:20:11 +0000</pubDate>"},
            {12, R"(<enclosure url="ZZZZZZ" length="LLLLLL" type="application/octet-stream"/>)"},
            {8, "</item>"},
            {4, "</channel>"},
            {0, "</rss>"},
        },
        QByteArray(" \r"));

    const QByteArray actual = ReadResource(QStringLiteral(":/templates/appcast.xml"));
    // Checking the expected size guards the expected text itself, not only the template.
    EXPECT_EQ(expected.size(), 662);
    EXPECT_EQ(actual.size(), 662);
    EXPECT_EQ(actual, expected);
    EXPECT_FALSE(actual.contains('\n'));
}

TEST_F(TemplatesTest, ReleaseNotesTemplateIsByteExactUtf8WithCrLineEnds)
{
    // Release-notes lines end in a bare CR only. One line has a tab before its CR, and the French
    // line holds a two-byte UTF-8 sequence written as escapes.
    const QByteArray expected = Joined(
        {
            {0, R"(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">)"},
            {0, "<html>"},
            {0, "<head>"},
            {2, R"(<meta content="text/html; charset=UTF-8")"},
            {2, R"(http-equiv="content-type">)"},
            {2, "<title></title>"},
            {0, "</head>"},
            {0, R"(<body style="direction: ltr; background-color: rgb(200, 250, 250);">)"},
            {0, ""},
            {0, "This is the new version of PPPPPP.<br>"},
            {0, "First release.<br><br>"},
            {0, "Ceci est la nouvelle version de PPPPPP.<br>"},
            {0, "Premi\xC3\xA8re version<br><br>"},
            {0, "Dies ist die neue Version von PPPPPP.<br>\t"},
            {0, "Erste Version"},
            {0, "<br>"},
            {0, "</body>"},
            {0, "</html>"},
        },
        QByteArray("\r"));

    const QByteArray actual = ReadResource(QStringLiteral(":/templates/releasenotes.html"));
    // As for the appcast, the fixed size catches a change in the expected text as well as in the
    // resource.
    EXPECT_EQ(expected.size(), 456);
    EXPECT_EQ(actual.size(), 456);
    EXPECT_EQ(actual, expected);
    EXPECT_FALSE(actual.contains('\n'));
}

} // namespace

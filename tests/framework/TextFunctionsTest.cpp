/*
 * Runs table tests for fw's text helpers, which use one-based positions and ignore case. Covered
 * are InStr, Replace and ReplaceAll, CountFields and NthField, Str, Val, CDbl and IsNumeric,
 * Format, ToInt32, Equals and EndOfLine. Each case row holds the inputs with the expected result,
 * and a failure prints the inputs. Format is also run under a German default locale, to show that
 * its output keeps a point and reads back through CDbl.
 */
#include "platform/framework/TextFunctions.h"

#include <QLocale>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

TEST(TextFunctions, InStr_FindsIgnoringCaseFromOne)
{
    struct Case {
        int start;
        const char* s;
        const char* find;
        int expected;
    };
    // Positions are 1-based, and 0 means not found. A start of 0 acts like 1, and a start past the
    // end gives 0. An empty search text is found at the start position in non-empty text, but not
    // in empty text.
    const Case cases[] = {
        {1, "Hello", "LL", 3},
        {1, "Foo.APP.app", ".app", 4},
        {5, "Foo.APP.app", ".app", 8},
        {4, "hello", "l", 4},
        {5, "hello", "l", 0},
        {1, "abc", "d", 0},
        {1, "", "x", 0},
        {1, "abc", "", 1},
        {2, "abc", "", 2},
        {1, "", "", 0},
        {0, "abc", "a", 1},
        {9, "abc", "a", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InStr(c.start, QString::fromUtf8(c.s), QString::fromUtf8(c.find)), c.expected)
            << c.start << " " << c.s << " " << c.find;
    // Case is folded one letter at a time: ß does not match "SS", so each position in the text
    // maps onto one position in the match.
    EXPECT_EQ(InStr(u"Straße"_s, u"SSE"_s), 0); // no multi-letter folding: positions stay exact
    EXPECT_EQ(InStr(u"ÉCOLE"_s, u"école"_s), 1);
}

TEST(TextFunctions, Replace_IgnoresCaseAndNeverRescansInsertedText)
{
    // Replace changes only the first match. ".App" is found regardless of case and replaced, so
    // the final ".app" stays.
    EXPECT_EQ(Replace(u"Foo.App.app"_s, u".APP"_s, u"_1.2"_s), u"Foo_1.2.app"_s);
    EXPECT_EQ(Replace(u"abc"_s, u"x"_s, u"y"_s), u"abc"_s);
    EXPECT_EQ(Replace(u"abc"_s, QString(), u"y"_s), u"abc"_s);
    // Inserted text is never searched again. Each "%name%" is replaced once, giving exactly two
    // copies.
    EXPECT_EQ(ReplaceAll(u"%Name% and %NAME%"_s, u"%name%"_s, u"%name%%name%"_s), u"%name%%name% and %name%%name%"_s);
    // Matches do not overlap: "aa" at position 1 is replaced, and the last "a" is left.
    EXPECT_EQ(ReplaceAll(u"aaa"_s, u"aa"_s, u"b"_s), u"ba"_s);
    EXPECT_EQ(ReplaceAll(u"abc"_s, QString(), u"y"_s), u"abc"_s);
}

TEST(TextFunctions, Fields_CountEmptyFieldsAndIgnoreCase)
{
    struct Case {
        const char* s;
        const char* sep;
        int count;
    };
    // The count is the number of separators plus one, with empty fields counted: "::" gives 3 and
    // "" gives 1. An empty separator leaves the whole text as one field, and "x" also splits at
    // "X".
    const Case cases[] = {{"a:", ":", 2},     {"", ":", 1},   {"Root:home:ann:Foo.app:", ":", 5},
                          {"aXbxc", "x", 3},  {"abc", "", 1}, {"::", ":", 3},
                          {"1.2.3.4", ".", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(CountFields(QString::fromUtf8(c.s), QString::fromUtf8(c.sep)), c.count) << c.s;

    // Fields are 1-based. An index of 0 or past the last field gives an empty string, and "a:" has
    // an empty second field.
    EXPECT_EQ(NthField(u"1.2.3.4"_s, u"."_s, 3), u"3"_s);
    EXPECT_EQ(NthField(u"1.2"_s, u"."_s, 3), QString());
    EXPECT_EQ(NthField(u"a:"_s, u":"_s, 2), QString());
    EXPECT_EQ(NthField(u"aXbxc"_s, u"x"_s, 2), u"b"_s);
    EXPECT_EQ(NthField(u"abc"_s, u"."_s, 1), u"abc"_s);
    EXPECT_EQ(NthField(u"abc"_s, u"."_s, 0), QString());
    EXPECT_EQ(NthField(u"abc"_s, QString(), 1), u"abc"_s);
}

TEST(TextFunctions, Str_WritesWholeNumbersAndShortestDoubles)
{
    EXPECT_EQ(Str(42), u"42"_s);
    EXPECT_EQ(Str(qsizetype(-1)), u"-1"_s);
    // qint64's maximum must print all 19 digits, not a rounded double.
    EXPECT_EQ(Str(std::numeric_limits<qint64>::max()), u"9223372036854775807"_s);
    EXPECT_EQ(Str(0.1), u"0.1"_s);
    // Doubles print in their shortest form, and a whole value has no trailing ".0".
    EXPECT_EQ(Str(135.0), u"135"_s);
}

TEST(TextFunctions, Val_ReadsTheLeadingNumber)
{
    struct Case {
        const char* s;
        double expected;
    };
    // Val reads the leading number and stops at the first character that cannot continue it.
    // "2.5.1" gives 2.5, "1e" gives 1 because the exponent has no digits, and "1,5" gives 1.
    // Leading blanks and tabs are skipped, and a non-ASCII digit counts as no number.
    const Case cases[] = {
        {"12abc", 12}, {" 7", 7}, {"abc", 0},     {"", 0},     {"-3", -3},     {"+4", 4}, {"2147483647", 2147483647.0},
        {"1e3", 1000}, {"1e", 1}, {"2.5.1", 2.5}, {".5", 0.5}, {"-.5x", -0.5}, {"5.", 5}, {"1,5", 1},
        {"-", 0},      {".", 0},  {"\t-1", -1},   {"٣", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Val(QString::fromUtf8(c.s)), c.expected) << c.s;
}

TEST(TextFunctions, CDbl_TakesCommaOrPointAndAgreesWithIsNumeric)
{
    struct Case {
        const char* s;
        double expected;
    };
    // CDbl accepts a comma as the decimal mark and trims blanks. "2222e2221", beyond double range,
    // gives 0, just as unreadable text does.
    const Case cases[] = {{"135.00000", 135}, {"1,5", 1.5}, {"", 0},      {" 3 ", 3},      {"-1.5", -1.5},
                          {".5", 0.5},        {"abc", 0},   {"2e2", 200}, {"2222e2221", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CDbl(QString::fromUtf8(c.s)), c.expected) << c.s;

    const char* numeric[] = {"12", "-1.5", "1,5", " 3 ", "+2", ".5", "5.", "1e-3", "0"};
    for (const char* s : numeric) {
        EXPECT_TRUE(IsNumeric(QString::fromUtf8(s))) << s;
        EXPECT_EQ(CDbl(QString::fromUtf8(s)), QString::fromUtf8(s).trimmed().replace(u',', u'.').toDouble()) << s;
    }
    // IsNumeric rejects trailing junk, a second point, an inner blank, a bare sign or point, and
    // an exponent with no digits.
    const char* notNumeric[] = {"", " ", "abc", "1.2.3", "12a", ".", "-", "1,2.3", "1e", "1 2", "٣"};
    for (const char* s : notNumeric)
        EXPECT_FALSE(IsNumeric(QString::fromUtf8(s))) << s;
}

TEST(TextFunctions, Format_FollowsThePatternAndRoundsHalfAwayFromZero)
{
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // Halves round away from zero: 3.25 gives 3.3, -3.25 gives -3.3 and 2.5 gives 3. 0.15 gives
    // ".2" even though its stored value lies just below. "#" drops leading zeros (0.5 gives ".5"),
    // while "0" pads (7 gives "007.00"). A negative that rounds to zero loses its sign (-0.01
    // gives ".0").
    const Case cases[] = {
        {135.0, "###.00000", "135.00000"},
        {0.5, "###.0", ".5"},
        {200, "###.0", "200.0"},
        {-3.25, "###.0", "-3.3"},
        {3.25, "###.0", "3.3"},
        {1234.5, "###.0", "1234.5"},
        {0, "###.0", ".0"},
        {9.96, "###.0", "10.0"},
        {0.15, "###.0", ".2"},
        {-0.01, "###.0", ".0"},
        {2.5, "###", "3"},
        {7, "000.00", "007.00"},
        {1.5, "#.##", "1.5"},
        {1e20, "###.0", "100000000000000000000.0"},
        {0.000004, "###.00000", ".00000"},
        {0.000005, "###.00000", ".00001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

TEST(TextFunctions, Format_ReadsBackThroughCDblUnderAnyLocale)
{
    const QLocale previous;
    // German writes a comma as its decimal mark, yet Format must still write a point here (1.5
    // gives "1.5").
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (double x : {135.0, 0.00001, 123456.78901, 50.0, 199.99999, 0.1, 1.0 / 3.0, -42.5}) {
        const QString text = Format(x, u"###.00000"_s);
        EXPECT_TRUE(IsNumeric(text)) << text.toStdString();
        // The tolerance of 0.000005 is half of the last place that "###.00000" keeps.
        EXPECT_NEAR(CDbl(text), x, 0.000005) << text.toStdString();
    }
    EXPECT_EQ(Format(1.5, u"###.0"_s), u"1.5"_s);
    // The previous default is always restored for later tests, because none of the checks above
    // abort the test.
    QLocale::setDefault(previous);
}

TEST(TextFunctions, ToInt32_CutsTowardZeroAndClamps)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // ToInt32 cuts toward zero (2.9 gives 2, -2.9 gives -2) and turns NaN into 0. Finite values or
    // infinities beyond the 32-bit range clamp to its ends.
    EXPECT_EQ(ToInt32(2.9), 2);
    EXPECT_EQ(ToInt32(-2.9), -2);
    EXPECT_EQ(ToInt32(std::nan("")), 0);
    EXPECT_EQ(ToInt32(1e12), std::numeric_limits<qint32>::max());
    EXPECT_EQ(ToInt32(-1e12), std::numeric_limits<qint32>::min());
    EXPECT_EQ(ToInt32(inf), std::numeric_limits<qint32>::max());
    EXPECT_EQ(ToInt32(-inf), std::numeric_limits<qint32>::min());
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
}

TEST(TextFunctions, EqualsIgnoresCaseAndEndOfLineIsLF)
{
    EXPECT_TRUE(Equals(u"CFBundleVersion"_s, u"cfbundleversion"_s));
    EXPECT_FALSE(Equals(u"a"_s, u"ab"_s));
    // End of line is a single LF.
    EXPECT_EQ(EndOfLine(), u"\n"_s);
}

} // namespace

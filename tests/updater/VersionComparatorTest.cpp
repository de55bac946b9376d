/*
 * Checks VersionComparator::Compare against tables of version pairs, calling it in both argument
 * orders so that a result ignoring order fails. The first test demands a strict order and the
 * second demands zero, including when trailing or leading zeros, a dash suffix or a comma
 * separator differ.
 */
#include "platform/updater/VersionComparator.h"

#include <gtest/gtest.h>

namespace {

using updater::VersionComparator;

// In the equality test, both fields hold versions expected to compare equal, despite their names.
struct Case {
    const char* older;
    const char* newer;
};

TEST(VersionComparator, OrdersVersionsAsSparkleDoes)
{
    // Both components in the long pair are beyond the 64-bit integer range, so Compare must order
    // those digit runs without overflow.
    const Case cases[] = {
        {"1.9", "1.10"}, // numbers by value, not by text
        {"1.2.3", "1.2.4"},  {"1.2.9", "1.3"},
        {"1.0", "1.0.1"},    {"1.0b1", "1.0"}, // letters mark a pre-release
        {"1.0b1", "1.0b2"},  {"1.0a2", "1.0b1"},
        {"1.0b9", "1.0rc1"}, {"1.0.0b1", "1.0"},
        {"1.0b", "1.0.1"},   {"9", "10"},
        {"2.0", "10.0"},     {"1.99999999999999999999", "1.100000000000000000000"},
        {"45", "46"},        {"", "1"},
    };
    for (const Case& c : cases) {
        const QString older = QString::fromUtf8(c.older);
        const QString newer = QString::fromUtf8(c.newer);
        EXPECT_LT(VersionComparator::Compare(older, newer), 0) << c.older << " < " << c.newer;
        EXPECT_GT(VersionComparator::Compare(newer, older), 0) << c.newer << " > " << c.older;
    }
}

TEST(VersionComparator, TreatsTrailingZerosLeadingZerosAndDashSuffixesAsEqual)
{
    // The comma pair expects "," to act as a component separator like ".".
    const Case cases[] = {
        {"1.0", "1.0"},      {"1.0", "1.0.0"},      {"1", "1.0.0.0"}, {"1.02", "1.2"},
        {"1.0-beta", "1.0"}, {"1.2.3-45", "1.2.3"}, {"1.0", "1,0"},   {"2.0-", "2"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.older);
        const QString b = QString::fromUtf8(c.newer);
        EXPECT_EQ(VersionComparator::Compare(a, b), 0) << c.older << " == " << c.newer;
        EXPECT_EQ(VersionComparator::Compare(b, a), 0) << c.newer << " == " << c.older;
    }
}

} // namespace

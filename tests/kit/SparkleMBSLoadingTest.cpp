/*
 * Tests that SparkleMBS loads its engine from a framework folder. When it cannot, it must stay
 * uninitialised and throw NSExceptionMBS from every check. Each case in the first test builds a
 * FixtureBundle and breaks the framework folder in a different way, from no path at all to an
 * engine that refuses to start. Two more tests use the built test engine: one loads it through a
 * path with a trailing slash, and one checks which intervals CheckWithInterval accepts.
 */
#include "platform/kit/NSExceptionMBS.h"
#include "platform/kit/SparkleMBS.h"

#include "tests/updater/FixtureBundle.h"
#include "tests/updater/TestEventLoop.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using kit::NSExceptionMBS;
using kit::SparkleMBS;
using updatertest::FixtureBundle;

// Each of the three checks must throw an NSExceptionMBS saying the framework could not be loaded,
// and returning normally counts as a failure. UpdateInProgress must already be false before any
// check is tried.
void ExpectEveryCheckRefused(SparkleMBS& sparkle, const std::string& label)
{
    EXPECT_FALSE(sparkle.Initialized()) << label;
    EXPECT_FALSE(sparkle.UpdateInProgress()) << label;
    for (const auto& call : std::initializer_list<std::function<void()>>{[&] { sparkle.CheckStatus(); },
                                                                         [&] { sparkle.CheckForUpdates(true); },
                                                                         [&] { sparkle.CheckWithInterval(3600); }}) {
        try {
            call();
            ADD_FAILURE() << label << ": no NSExceptionMBS";
        } catch (const NSExceptionMBS& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("could not be loaded"))) << e.what();
        }
    }
}

TEST(SparkleMBSLoading, UnusableFrameworkFoldersLeaveTheCheckerUninitialised)
{
    updatertest::EnsureApplication();
    // No case gets as far as fetching this feed, because every check is refused first.
    const QString feed = QStringLiteral("http://127.0.0.1:9/Foo.xml");
    const QString version = QStringLiteral("1.0");

    {
        SparkleMBS sparkle;
        ExpectEveryCheckRefused(sparkle, "no framework given");
    }
    {
        SparkleMBS sparkle(QString{});
        ExpectEveryCheckRefused(sparkle, "empty path");
    }
    {
        // This case uses the bundle alone, with no framework folder created.
        const FixtureBundle bundle(feed, version);
        SparkleMBS sparkle(bundle.FrameworkFolder());
        ExpectEveryCheckRefused(sparkle, "no folder");
    }
    {
        const FixtureBundle bundle(feed, version);
        QDir().mkpath(bundle.FrameworkFolder());
        SparkleMBS sparkle(bundle.FrameworkFolder());
        ExpectEveryCheckRefused(sparkle, "folder without library");
    }
    {
        const FixtureBundle bundle(feed, version);
        QDir().mkpath(bundle.FrameworkFolder());
        // A file is placed where the library belongs, but its bytes are not a loadable library.
        QFile library(bundle.FrameworkFolder() + QStringLiteral("/Sparkle"));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("\xCF\xFA\xED\xFE not a library for this system");
        library.close();
        SparkleMBS sparkle(bundle.FrameworkFolder());
        ExpectEveryCheckRefused(sparkle, "foreign file");
    }
    {
        const FixtureBundle bundle(feed, version);
        // This engine and the next are built for the tests: one lacks the entry point, and the
        // other refuses to start.
        bundle.InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE_WITHOUT_ENTRY));
        SparkleMBS sparkle(bundle.FrameworkFolder());
        ExpectEveryCheckRefused(sparkle, "library without entry point");
    }
    {
        const FixtureBundle bundle(feed, version);
        bundle.InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE_REFUSING));
        SparkleMBS sparkle(bundle.FrameworkFolder());
        ExpectEveryCheckRefused(sparkle, "engine that refuses to start");
    }
}

TEST(SparkleMBSLoading, TheBuiltEngineLoadsFromAFrameworkFolder)
{
    updatertest::EnsureApplication();
    const FixtureBundle bundle(QStringLiteral("http://127.0.0.1:9/Foo.xml"), QStringLiteral("1.0"));
    bundle.InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE));
    // The folder as the program names it, with a trailing slash.
    SparkleMBS sparkle(bundle.FrameworkFolder() + u'/');
    EXPECT_TRUE(sparkle.Initialized());
    EXPECT_FALSE(sparkle.UpdateInProgress());
}

TEST(SparkleMBSLoading, CheckWithIntervalRejectsANonsenseInterval)
{
    updatertest::EnsureApplication();
    const FixtureBundle bundle(QStringLiteral("http://127.0.0.1:9/Foo.xml"), QStringLiteral("1.0"));
    bundle.InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE));
    SparkleMBS sparkle(bundle.FrameworkFolder());
    ASSERT_TRUE(sparkle.Initialized());
    // Zero, a negative value and NaN must all throw. NaN is included because it compares false
    // against any bound.
    for (double interval : {0.0, -5.0, std::nan("")})
        EXPECT_THROW(sparkle.CheckWithInterval(interval), NSExceptionMBS) << interval;
    // A day in seconds is accepted.
    EXPECT_NO_THROW(sparkle.CheckWithInterval(86400));
    EXPECT_FALSE(sparkle.UpdateInProgress()); // the first scheduled check waits one interval
}

} // namespace

/*
 * These tests run updater::UpdateChecker end to end against LocalFeedServer. Each check writes a
 * temporary bundle whose Info.plist names the feed URL and the bundle version, starts the checker,
 * and runs the event loop until the callback fires. The cases cover the generated appcast, version
 * comparison, redirects, the error text for each failure, and that a checker answers at most once
 * and never after it is destroyed. server_ is a fixture member, so each test sets its routes
 * before it calls Check.
 */
#include "platform/updater/UpdateChecker.h"

#include "tests/updater/FixtureBundle.h"
#include "tests/updater/LocalFeedServer.h"
#include "tests/updater/TestEventLoop.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using updater::CheckResult;
using updater::UpdateChecker;
using namespace updatertest;

class UpdateCheckerTest : public ::testing::Test {
protected:
    // server_'s constructor has already made the application, so this call returns early.
    void SetUp() override { EnsureApplication(); }

    // Only a server that never answers should meet the time limit.
    CheckResult Check(const QString& feedUrl, const QString& version = QStringLiteral("1.2.3"),
                      std::chrono::milliseconds timeLimit = std::chrono::seconds(10))
    {
        // The bundle and its temporary folder last only for this call, so the check has to finish
        // before Check returns.
        const FixtureBundle bundle(feedUrl, version);
        UpdateChecker checker(bundle.Path());
        checker.SetTimeLimit(timeLimit);
        std::optional<CheckResult> result;
        EXPECT_TRUE(checker.Start([&](const CheckResult& r) { result = r; }));
        // The callback must not run inside Start, even for a failure found from the bundle alone,
        // such as a missing SUFeedURL.
        EXPECT_FALSE(result.has_value()) << "the result must come from the event loop";
        EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(checker.InProgress());
        // If the loop timed out, value_or gives a default CheckResult, so the caller's
        // expectations fail instead of the test crashing.
        return result.value_or(CheckResult{});
    }

    LocalFeedServer server_;
};

TEST_F(UpdateCheckerTest, FindsTheNewerVersionInFeedwrightsOwnAppcast)
{
    // The base is the server's own /Foo/ address, so the enclosure, and with it pageUrl, points
    // back at 127.0.0.1.
    server_.Feed("/Foo/Foo.xml", FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.4"),
                                                   server_.Url(QStringLiteral("/Foo/"))));
    const CheckResult result = Check(server_.Url(QStringLiteral("/Foo/Foo.xml")));
    EXPECT_EQ(result.outcome, CheckResult::Outcome::Newer) << result.errorText.toStdString();
    EXPECT_EQ(result.foundVersion, QStringLiteral("1.2.4"));
    EXPECT_EQ(result.bundleVersion, QStringLiteral("1.2.3"));
    EXPECT_EQ(result.appName, QStringLiteral("Foo"));
    EXPECT_EQ(result.pageUrl, server_.Url(QStringLiteral("/Foo/Foo_1.2.4.zip")));
}

TEST_F(UpdateCheckerTest, ComparesTheHighestItemWithTheBundleVersion)
{
    server_.Feed("/feed.xml",
                 "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                 "<channel><item><enclosure url=\"http://h/a.zip\" sparkle:version=\"1.10\"/></item>"
                 "<item><enclosure url=\"http://h/b.zip\" sparkle:version=\"1.9\"/></item>"
                 "</channel></rss>");
    struct Case {
        const char* bundleVersion;
        CheckResult::Outcome expected;
    };
    // The feed's highest item is 1.10 even though it is listed first. Bundles 1.9 and 1.10b2 are
    // older, so the outcome is Newer. 1.10 and 1.10.0 count as not older, and 1.11 is above 1.10,
    // so those give UpToDate.
    for (const Case c : {Case{"1.9", CheckResult::Outcome::Newer}, Case{"1.10", CheckResult::Outcome::UpToDate},
                         Case{"1.10.0", CheckResult::Outcome::UpToDate}, Case{"1.10b2", CheckResult::Outcome::Newer},
                         Case{"1.11", CheckResult::Outcome::UpToDate}}) {
        const CheckResult result = Check(server_.Url(QStringLiteral("/feed.xml")), QString::fromUtf8(c.bundleVersion));
        EXPECT_EQ(result.outcome, c.expected) << c.bundleVersion;
        // foundVersion is the feed's highest item even when the bundle is newer than it.
        EXPECT_EQ(result.foundVersion, QStringLiteral("1.10")) << c.bundleVersion;
    }
}

TEST_F(UpdateCheckerTest, FollowsRedirects)
{
    // A 301 with an empty body whose Location is the server's /new.xml.
    server_.Route("/old.xml", {301, {}, server_.Url(QStringLiteral("/new.xml")).toUtf8(), false});
    server_.Feed("/new.xml",
                 FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("2.0"), QStringLiteral("http://h/")));
    const CheckResult result = Check(server_.Url(QStringLiteral("/old.xml")));
    EXPECT_EQ(result.outcome, CheckResult::Outcome::Newer) << result.errorText.toStdString();
    EXPECT_EQ(result.foundVersion, QStringLiteral("2.0"));
}

TEST_F(UpdateCheckerTest, ExplainsEachFailureInWords)
{
    // The unclosed HTML is served with status 200 but cannot be read as an appcast.
    server_.Feed("/junk.xml", "<html>Moved somewhere</html");
    server_.Feed("/empty.xml", "<rss version=\"2.0\"><channel><title>Foo</title></channel></rss>");
    server_.Route("/silent.xml", {200, {}, {}, true});
    // A port that was free a moment ago: nobody listens there.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/Foo.xml").arg(closed.serverPort());
    // Closing the listener frees the port that refused now names.
    closed.close();

    struct Case {
        QString feedUrl;
        QString version;
        const char* errorPart;
        std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
    };
    const QString v = QStringLiteral("1.2.3");
    // The junk feed appears twice. Without a bundle version the version error is reported, and
    // with one the parse error is. The 300 ms limit is what the expected "0.3 seconds" text
    // states.
    const Case cases[] = {
        {QString(), v, "no SUFeedURL"},
        {server_.Url(QStringLiteral("/junk.xml")), QString(), "no CFBundleVersion"},
        {QStringLiteral("file:///etc/passwd"), v, "not an http or https web address"},
        {server_.Url(QStringLiteral("/junk.xml")), v, "not an appcast"},
        {server_.Url(QStringLiteral("/empty.xml")), v, "lists no versions"},
        {server_.Url(QStringLiteral("/missing.xml")), v, "HTTP 404 Not Found"},
        {server_.Url(QStringLiteral("/silent.xml")), v, "did not answer within 0.3 seconds",
         std::chrono::milliseconds(300)},
        {refused, v, "refused the connection"},
    };
    // Check builds a new bundle and checker for each case.
    for (const Case& c : cases) {
        const CheckResult result = Check(c.feedUrl, c.version, c.timeLimit);
        EXPECT_EQ(result.outcome, CheckResult::Outcome::Failed) << c.errorPart;
        EXPECT_TRUE(result.errorText.contains(QString::fromUtf8(c.errorPart)))
            << c.errorPart << " in: " << result.errorText.toStdString();
        EXPECT_TRUE(result.foundVersion.isEmpty()) << c.errorPart;
    }
}

TEST_F(UpdateCheckerTest, AnswersEachCheckOnceAndNothingAfterDestruction)
{
    // The silent route keeps the request open, so the checker is destroyed while the request is
    // still in flight.
    server_.Route("/silent.xml", {200, {}, {}, true});
    const FixtureBundle bundle(server_.Url(QStringLiteral("/silent.xml")), QStringLiteral("1.2.3"));
    int calls = 0;
    {
        UpdateChecker checker(bundle.Path());
        ASSERT_TRUE(checker.Start([&](const CheckResult&) { ++calls; }));
        EXPECT_TRUE(checker.InProgress());
        // A second Start during a check is refused, and its callback must never run; adding 100
        // would show up in calls.
        EXPECT_FALSE(checker.Start([&](const CheckResult&) { calls += 100; }));
        // The loop runs only until the request reaches the server, not until any answer.
        ASSERT_TRUE(RunUntil([&] { return server_.Hits("/silent.xml") == 1; }));
    }
    // Anything the checker had queued would run here.
    QCoreApplication::sendPostedEvents();
    // Posted events are first sent and then processed, so any callback queued before destruction
    // would have run by now. calls must therefore stay 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace

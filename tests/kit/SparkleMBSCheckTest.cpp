/*
 * Drives SparkleMBS update checks against a LocalFeedServer and a FixtureBundle at version 1.2.3.
 * A RecordingUser is installed as the fw::Interaction, so every message box and opened URL is
 * captured. CheckStatus reports through FoundVersion, which RecordingSparkle records, while
 * CheckForUpdates speaks only through message boxes and ShowURL. Checks finish asynchronously: a
 * test starts one, then calls Settled, which spins until UpdateInProgress turns false, before
 * reading results. Every box is answered with 1 unless a test calls Answer, which installs a new
 * recorder over the same vectors.
 */
#include "platform/framework/Interaction.h"
#include "platform/kit/SparkleMBS.h"

#include "tests/updater/FixtureBundle.h"
#include "tests/updater/LocalFeedServer.h"
#include "tests/updater/TestEventLoop.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using kit::SparkleMBS;
using namespace updatertest;

// This is one message box as shown: its text, its button value and its title.
struct Message {
    QString text;
    int buttons;
    QString title;
};

// Records what the checker shows and answers every box with one answer.
class RecordingUser : public fw::Interaction {
public:
    // The vectors are held by reference, so they must outlive the recorder; the fixture's own
    // members serve this purpose.
    RecordingUser(std::vector<Message>& messages, QStringList& urls, int answer)
        : messages_(messages), urls_(urls), answer_(answer)
    {}
    int MessageBox(const QString& text, int buttons, const QString& title) override
    {
        messages_.push_back({text, buttons, title});
        return answer_;
    }
    // The remaining calls do nothing, return empty or return false, so only message boxes and URLs
    // leave a trace.
    QString ChooseFile(const fw::FileDialogRequest&) override { return {}; }
    void RunModal(fw::Window&) override {}
    bool PageSetup(fw::PrinterSetup&) override { return false; }
    void ShowURL(const QString& url) override { urls_.append(url); }
    void Launch(const QString&) override {}

private:
    std::vector<Message>& messages_;
    QStringList& urls_;
    int answer_;
};

class RecordingSparkle : public SparkleMBS {
public:
    using SparkleMBS::SparkleMBS;
    // Each delivery is appended in order, so tests can count how many FoundVersion calls a check
    // produced.
    void FoundVersion(const QString& version, bool isNew) override { found.push_back({version, isNew}); }
    std::vector<std::pair<QString, bool>> found;
};

class SparkleMBSCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        Answer(1);
    }
    // Uninstalling here keeps a recorder whose references point into this fixture from outliving
    // it.
    void TearDown() override { fw::InstallInteraction(nullptr); }

    // The earlier recorder is replaced, but messages_ and urls_ keep everything recorded so far.
    void Answer(int answer) { fw::InstallInteraction(std::make_unique<RecordingUser>(messages_, urls_, answer)); }

    // A bundle at version 1.2.3 whose feed is the server's path. Only a
    // server that never answers should meet the time limit.
    std::unique_ptr<RecordingSparkle> CheckerFor(const QByteArray& path)
    {
        const std::chrono::milliseconds timeLimit =
            path == "/silent.xml" ? std::chrono::milliseconds(300) : std::chrono::seconds(10);
        // The bundle's feed is the server URL for path. The test engine is installed into the
        // bundle's framework folder, which is the folder the checker loads from.
        bundle_ = std::make_unique<FixtureBundle>(server_.Url(QString::fromUtf8(path)), QStringLiteral("1.2.3"));
        bundle_->InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE));
        auto sparkle = std::make_unique<RecordingSparkle>(bundle_->FrameworkFolder());
        // EXPECT is used rather than ASSERT because gtest's ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(sparkle->Initialized());
        sparkle->SetCheckTimeLimit(timeLimit);
        return sparkle;
    }

    bool Settled(const SparkleMBS& sparkle)
    {
        // Tests assert this result before reading anything the check delivered, so a check that
        // never finishes fails the test.
        return RunUntil([&] { return !sparkle.UpdateInProgress(); });
    }

    void ServeFeedwrightAppcast(const QString& version)
    {
        // The appcast names its downloads under /Foo/, and that is where the Foo_1.2.4.zip URL
        // expected later comes from.
        server_.Feed("/Foo/Foo.xml",
                     FeedwrightAppcast(QStringLiteral("Foo"), version, server_.Url(QStringLiteral("/Foo/"))));
    }

    LocalFeedServer server_;
    std::unique_ptr<FixtureBundle> bundle_;
    std::vector<Message> messages_;
    QStringList urls_;
};

TEST_F(SparkleMBSCheck, CheckStatusRaisesFoundVersionThroughTheEventLoop)
{
    struct Case {
        QString feedVersion;
        bool isNew;
    };
    // 1.2.3b4 counts as not newer than 1.2.3, and 1.10 counts as newer although it sorts lower as
    // text, so versions are compared by their numeric parts.
    for (const Case& c : {Case{QStringLiteral("1.2.4"), true}, Case{QStringLiteral("1.2.3"), false},
                          Case{QStringLiteral("1.2.3b4"), false}, Case{QStringLiteral("1.10"), true}}) {
        ServeFeedwrightAppcast(c.feedVersion);
        auto sparkle = CheckerFor("/Foo/Foo.xml");
        sparkle->CheckStatus();
        // Right after CheckStatus returns, the check is still running and nothing has been
        // delivered, because FoundVersion arrives only through the event loop.
        EXPECT_TRUE(sparkle->UpdateInProgress());
        EXPECT_TRUE(sparkle->found.empty());
        ASSERT_TRUE(Settled(*sparkle));
        ASSERT_EQ(sparkle->found.size(), 1u) << c.feedVersion.toStdString();
        EXPECT_EQ(sparkle->found[0].first, c.feedVersion);
        EXPECT_EQ(sparkle->found[0].second, c.isNew) << c.feedVersion.toStdString();
    }
    EXPECT_TRUE(messages_.empty()) << "a quiet check shows nothing";
}

TEST_F(SparkleMBSCheck, CheckStatusOnABrokenFeedRaisesNothing)
{
    server_.Feed("/junk.xml", "no xml here");
    server_.Route("/silent.xml", {200, {}, {}, true});
    // The three feeds are a body that is not XML, a path with no route, and a route that never
    // answers. None of them may raise FoundVersion or show a box.
    for (const QByteArray& path : {QByteArray("/junk.xml"), QByteArray("/missing.xml"), QByteArray("/silent.xml")}) {
        auto sparkle = CheckerFor(path);
        sparkle->CheckStatus();
        ASSERT_TRUE(Settled(*sparkle)) << path.constData();
        EXPECT_TRUE(sparkle->found.empty()) << path.constData();
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SparkleMBSCheck, CheckForUpdatesOffersTheNewVersionsPage)
{
    ServeFeedwrightAppcast(QStringLiteral("1.2.4"));
    // Answer 6 must open the enclosure's download URL through ShowURL, and answer 7 must open
    // nothing.
    for (int answer : {6, 7}) {
        Answer(answer);
        messages_.clear();
        urls_.clear();
        auto sparkle = CheckerFor("/Foo/Foo.xml");
        sparkle->CheckForUpdates(true);
        ASSERT_TRUE(Settled(*sparkle));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Foo 1.2.4"))) << messages_[0].text.toStdString();
        EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("you have 1.2.3"))) << messages_[0].text.toStdString();
        EXPECT_EQ(messages_[0].buttons, 36);
        if (answer == 6)
            EXPECT_EQ(urls_, QStringList{server_.Url(QStringLiteral("/Foo/Foo_1.2.4.zip"))});
        else
            EXPECT_TRUE(urls_.isEmpty());
        EXPECT_TRUE(sparkle->found.empty()) << "FoundVersion answers CheckStatus only";
    }
}

TEST_F(SparkleMBSCheck, CheckForUpdatesShowsUpToDateOrTheFeedsError)
{
    ServeFeedwrightAppcast(QStringLiteral("1.2.3"));
    server_.Route("/silent.xml", {200, {}, {}, true});
    struct Case {
        QByteArray path;
        const char* textPart;
        int buttons;
    };
    // The up-to-date feed is checked twice so that two parts of its one message are matched. The
    // up-to-date message uses button value 0, and both errors use 48.
    const Case cases[] = {
        {"/Foo/Foo.xml", "You're up to date", 0},
        {"/Foo/Foo.xml", "Foo 1.2.3 is the newest version", 0},
        {"/missing.xml", "HTTP 404", 48},
        {"/silent.xml", "did not answer within", 48},
    };
    for (const Case& c : cases) {
        messages_.clear();
        auto sparkle = CheckerFor(c.path);
        sparkle->CheckForUpdates(true);
        ASSERT_TRUE(Settled(*sparkle));
        ASSERT_EQ(messages_.size(), 1u) << c.textPart;
        EXPECT_TRUE(messages_[0].text.contains(QString::fromUtf8(c.textPart))) << messages_[0].text.toStdString();
        EXPECT_EQ(messages_[0].buttons, c.buttons) << c.textPart;
    }
    EXPECT_TRUE(urls_.isEmpty());
}

TEST_F(SparkleMBSCheck, ABackgroundCheckSpeaksOnlyOfANewerVersion)
{
    ServeFeedwrightAppcast(QStringLiteral("1.2.3"));
    auto sparkle = CheckerFor("/Foo/Foo.xml");
    // Passing false makes this a background check: with nothing newer it shows no box, but the
    // same checker speaks once the feed offers 1.3.
    sparkle->CheckForUpdates(false);
    ASSERT_TRUE(Settled(*sparkle));
    EXPECT_TRUE(messages_.empty());

    ServeFeedwrightAppcast(QStringLiteral("1.3"));
    sparkle->CheckForUpdates(false);
    ASSERT_TRUE(Settled(*sparkle));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Foo 1.3"))) << messages_[0].text.toStdString();
}

TEST_F(SparkleMBSCheck, RequestsDuringARunningCheckShareItsAnswer)
{
    ServeFeedwrightAppcast(QStringLiteral("1.2.4"));
    auto sparkle = CheckerFor("/Foo/Foo.xml");
    // Three requests are made while the first fetch runs. The server sees one fetch,
    // CheckForUpdates shows its one box, and both CheckStatus calls share a single FoundVersion,
    // so later requests join the running check.
    sparkle->CheckStatus();
    sparkle->CheckForUpdates(true);
    sparkle->CheckStatus();
    ASSERT_TRUE(Settled(*sparkle));
    EXPECT_EQ(server_.Hits("/Foo/Foo.xml"), 1);
    EXPECT_EQ(messages_.size(), 1u);
    ASSERT_EQ(sparkle->found.size(), 1u);
    EXPECT_TRUE(sparkle->found[0].second);
}

TEST_F(SparkleMBSCheck, OnlyWebPagesFromTheFeedReachTheBrowser)
{
    // The item's link is a file URL and its enclosure a javascript URL. The version 9.0 is still
    // read from the enclosure's name, but neither URL may be offered or opened, even with answer
    // 6.
    server_.Feed("/evil.xml", "<rss version=\"2.0\"><channel><item><link>file:///etc/passwd</link>"
                              "<enclosure url=\"javascript:alert(1)//Foo_9.0.zip\"/></item></channel></rss>");
    Answer(6);
    auto sparkle = CheckerFor("/evil.xml");
    sparkle->CheckForUpdates(true);
    ASSERT_TRUE(Settled(*sparkle));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Foo 9.0"))) << messages_[0].text.toStdString();
    EXPECT_EQ(messages_[0].buttons, 0) << "nothing to open, so nothing to offer";
    EXPECT_TRUE(urls_.isEmpty());
}

TEST_F(SparkleMBSCheck, DestroyingTheCheckerMidCheckDeliversNothing)
{
    server_.Route("/silent.xml", {200, {}, {}, true});
    {
        auto sparkle = CheckerFor("/silent.xml");
        sparkle->CheckForUpdates(true);
        sparkle->CheckStatus();
        // Waiting until the request has reached the server means the checker is destroyed while
        // its answer is still outstanding.
        ASSERT_TRUE(RunUntil([&] { return server_.Hits("/silent.xml") == 1; }));
    }
    // Posted events are flushed after destruction so that any late delivery has its chance to run,
    // and still no box may appear.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages_.empty());
}

} // namespace

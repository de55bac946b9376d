/*
 * Tests the update-checker module against a fixture bundle at version 1.2.3, whose appcast is
 * served on the loopback by a local feed server. SetUp registers a checker maker so that
 * InitSparkle builds an ObservedSparkle, which counts quiet checks, records interactive checks
 * with their showUI flag and each version found, and can throw the kit's exception on demand; the
 * fixture keeps a pointer to it that it does not own. Each test calls InitSparkle itself, after
 * InstallEngine puts the framework into the bundle and Serve sets the feed as needed. Restart
 * clears the module's static state so one test can loop through several starts, and Settled waits
 * until no update is in progress.
 */
#include "program/core/App.h"
#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/SparkleModule.h"
#include "platform/framework/Application.h"
#include "platform/kit/SparkleMBS.h"
#include "support/UserFixture.h"

#include "updater/FixtureBundle.h"
#include "updater/LocalFeedServer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace updatertest;

// The program's checker with its calls counted, and failures put in on demand.
class ObservedSparkle : public TSparkle {
public:
    using TSparkle::TSparkle;

    void CheckStatus() override
    {
        // Counted before the possible throw, so a refused check still counts as one call.
        ++checkStatusCalls;
        if (throwOnCheck)
            throw kit::NSExceptionMBS(QStringLiteral("quiet check refused"));
        TSparkle::CheckStatus();
    }
    void CheckForUpdates(bool showUI) override
    {
        // Recorded in call order, before any throw, so tests can compare the whole sequence of
        // showUI flags.
        checkForUpdatesCalls.push_back(showUI);
        if (throwOnCheck)
            throw kit::NSExceptionMBS(QStringLiteral("interactive check refused"));
        TSparkle::CheckForUpdates(showUI);
    }
    void FoundVersion(const QString& version, bool isNew) override
    {
        // Recorded before the base call, so the list holds the versions in the order the checker
        // reported them.
        found.push_back({version, isNew});
        TSparkle::FoundVersion(version, isNew);
    }

    // Copied from throwOnCheck_ when the checker is made; a test can also set it later on the live
    // checker.
    bool throwOnCheck = false;
    int checkStatusCalls = 0;
    std::vector<bool> checkForUpdatesCalls;
    std::vector<std::pair<QString, bool>> found;
};

// The program started from a bundle at version 1.2.3 whose feed is served on
// the loopback; InitSparkle is left to each test.
class SparkleModuleTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        // The bundle's feed address points at this server, and the bundle has to exist before
        // SetBundleForTesting hands its path to the program.
        bundle_ = std::make_unique<FixtureBundle>(server_.Url(QStringLiteral("/Foo/Foo.xml")), QStringLiteral("1.2.3"));
        fw::Application::SetBundleForTesting(bundle_->Path());
        _Startup({1, 2, 3, 45});
        Verbaline::Langage = 0;
        Verbaline::SetLangage();
        // The program makes its checker through the kit, which makes this one.
        kit::SetCheckerMaker<TSparkle>([this](const QString& frameworkFolder) -> std::unique_ptr<TSparkle> {
            auto made = std::make_unique<ObservedSparkle>(frameworkFolder);
            if (made->Initialized())
                made->SetCheckTimeLimit(std::chrono::seconds(10));
            made->throwOnCheck = throwOnCheck_;
            checker_ = made.get();
            frameworkFolder_ = frameworkFolder;
            return made;
        });
    }

    void TearDown() override
    {
        // The module owns the checker, so the raw pointer is dropped before the base teardown.
        checker_ = nullptr;
        UserFixture::TearDown();
    }

    void InstallEngine() { bundle_->InstallEngine(QStringLiteral(FEEDWRIGHT_TEST_ENGINE)); }

    void Serve(const QByteArray& appcast) { server_.Feed("/Foo/Foo.xml", appcast); }
    void ServeFeedwrightAppcast(const QString& version)
    {
        Serve(FeedwrightAppcast(QStringLiteral("Foo"), version, server_.Url(QStringLiteral("/Foo/"))));
    }

    // Starts again, as the next run of the program would.
    void Restart()
    {
        // Resets what InitSparkle sets, and shows the menu item again because a failed start hides
        // it.
        SparkleModule::Sparkle.reset();
        SparkleModule::gSparkleOn = false;
        checker_ = nullptr;
        MenuCheckUpdate()->SetVisible(true);
    }

    bool Settled()
    {
        // Also true once no checker exists at all, as after a failed start.
        return RunUntil([] { return !SparkleModule::Sparkle || !SparkleModule::Sparkle->UpdateInProgress(); });
    }

    // Returns what HandleMenu returns; a refused interactive check makes it false.
    bool ChooseCheckForUpdate() { return App().HandleMenu(QStringLiteral("MenuCheckUpdate")); }

    LocalFeedServer server_;
    std::unique_ptr<FixtureBundle> bundle_;
    ObservedSparkle* checker_ = nullptr; // owned by SparkleModule::Sparkle
    QString frameworkFolder_;
    bool throwOnCheck_ = false;
};

TEST_F(SparkleModuleTest, WithoutTheFrameworkTheItemIsHiddenAndNothingChecks)
{
    SparkleModule::CheckAtStart = true;
    user->ExpectMessage();
    SparkleModule::InitSparkle();

    // Even without the engine installed, the maker is still called with the bundle's framework
    // folder.
    EXPECT_EQ(frameworkFolder_, bundle_->FrameworkFolder());
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(user->messages[0].text, QStringLiteral("Failed to initialize Sparkle"));
    EXPECT_EQ(user->messages[0].buttons, 0);
    EXPECT_FALSE(SparkleModule::gSparkleOn);
    EXPECT_FALSE(MenuCheckUpdate()->Visible());
    ASSERT_NE(checker_, nullptr);
    EXPECT_EQ(checker_->checkStatusCalls, 0);

    // Hidden, but still bound: choosing it does nothing.
    EXPECT_TRUE(ChooseCheckForUpdate());
    // Choosing the hidden item makes no interactive call, shows no new message and never fetches
    // the feed.
    EXPECT_TRUE(checker_->checkForUpdatesCalls.empty());
    EXPECT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(server_.Hits("/Foo/Foo.xml"), 0);
}

TEST_F(SparkleModuleTest, WithTheFrameworkTheItemShowsAndNoCheckRunsUnasked)
{
    InstallEngine();
    // A newer version is served, yet a zero hit count below shows nothing fetched it without being
    // asked.
    ServeFeedwrightAppcast(QStringLiteral("1.2.4"));
    SparkleModule::InitSparkle();

    EXPECT_TRUE(SparkleModule::gSparkleOn);
    EXPECT_TRUE(MenuCheckUpdate()->Visible());
    EXPECT_EQ(MenuCheckUpdate()->Text(), QStringLiteral("Check for update"));
    ASSERT_NE(checker_, nullptr);
    EXPECT_EQ(checker_->checkStatusCalls, 0);
    EXPECT_TRUE(checker_->checkForUpdatesCalls.empty());
    EXPECT_TRUE(user->messages.empty());
    EXPECT_EQ(server_.Hits("/Foo/Foo.xml"), 0);
}

// At start with the setting on: one quiet check, and the interactive one
// only when the feed holds a newer version.
TEST_F(SparkleModuleTest, TheQuietCheckAtStartSpeaksOnlyOfANewerVersion)
{
    InstallEngine();
    SparkleModule::CheckAtStart = true;
    const QString base = server_.Url(QStringLiteral("/Foo/"));
    struct Case {
        const char* name;
        QByteArray appcast;
        std::vector<std::pair<QString, bool>> found;
    };
    // Three feeds from the program's own writer, where 1.2.3b1 counts as older than 1.2.3; one
    // hand-written feed with a version attribute, where 1.10 counts as newer than 1.2.3, which a
    // plain text comparison would not give; and two feeds with no version, where nothing is found.
    const Case cases[] = {
        {"written by Feedwright, newer",
         FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.3"), base),
         {{QStringLiteral("1.3"), true}}},
        {"written by Feedwright, same",
         FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.3"), base),
         {{QStringLiteral("1.2.3"), false}}},
        {"written by Feedwright, older",
         FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.3b1"), base),
         {{QStringLiteral("1.2.3b1"), false}}},
        {"sparkle:version, newer",
         "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
         "<item><title>Foo</title><enclosure url=\"" +
             base.toUtf8() +
             "Foo.zip\" sparkle:version=\"1.10\" "
             "type=\"application/octet-stream\"/></item></channel></rss>",
         {{QStringLiteral("1.10"), true}}},
        {"not xml", "no feed here", {}},
        {"item without a version", "<rss version=\"2.0\"><channel><item><title>Foo</title></item></channel></rss>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh module, so the quiet check runs once per case.
        Restart();
        Serve(c.appcast);
        const bool isNew = !c.found.empty() && c.found[0].second;
        // The answer is queued before InitSparkle, because the dialog only appears while Settled
        // waits, after the newer version is found.
        if (isNew)
            user->ExpectMessage(7); // later
        SparkleModule::InitSparkle();
        ASSERT_NE(checker_, nullptr);
        EXPECT_EQ(checker_->checkStatusCalls, 1);
        EXPECT_TRUE(user->messages.empty()) << "nothing shows before the answer";
        ASSERT_TRUE(Settled());
        EXPECT_EQ(checker_->found, c.found);
        EXPECT_EQ(checker_->checkStatusCalls, 1);
        if (isNew) {
            // The newer version starts one interactive check with showUI true, and a second
            // Settled waits for that check to finish.
            EXPECT_EQ(checker_->checkForUpdatesCalls, std::vector<bool>{true});
            ASSERT_TRUE(Settled());
            ASSERT_EQ(user->messages.size(), 1u);
            EXPECT_TRUE(user->messages[0].text.contains(QStringLiteral("Foo ") + c.found[0].first))
                << user->messages[0].text.toStdString();
            EXPECT_TRUE(user->messages[0].text.contains(QStringLiteral("you have 1.2.3")));
            user->messages.clear();
        } else {
            EXPECT_TRUE(checker_->checkForUpdatesCalls.empty());
            EXPECT_TRUE(user->messages.empty());
        }
    }
    // No case opened a page, because the only answer given was 7.
    EXPECT_TRUE(user->urls.empty());
}

// The menu item shows every outcome: the newer version with its page, up to
// date, or what went wrong with the feed.
TEST_F(SparkleModuleTest, CheckForUpdateShowsWhatTheFeedSays)
{
    InstallEngine();
    SparkleModule::InitSparkle();
    ASSERT_TRUE(SparkleModule::gSparkleOn);
    struct Case {
        const char* name;
        QByteArray appcast; // empty: no feed at the address
        int answer;
        const char* textPart;
        int buttons;
        bool opensPage;
    };
    const QString base = server_.Url(QStringLiteral("/Foo/"));
    const Case cases[] = {
        {"newer, open it", FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.4"), base), 6,
         "Foo 1.2.4 is now available; you have 1.2.3", 36, true},
        {"newer, later", FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.4"), base), 7,
         "Foo 1.2.4 is now available", 36, false},
        {"same", FeedwrightAppcast(QStringLiteral("Foo"), QStringLiteral("1.2.3.0"), base), 1, "You're up to date", 0,
         false},
        {"not xml", "no feed here", 1, "The check for updates failed", 48, false},
        {"no feed", {}, 1, "HTTP 404", 48, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and pages are cleared for each case, so every case is checked on its own.
        user->messages.clear();
        user->urls.clear();
        if (c.appcast.isEmpty())
            server_.Route("/Foo/Foo.xml", {404, "gone", {}, false});
        else
            Serve(c.appcast);
        user->ExpectMessage(c.answer);
        EXPECT_TRUE(ChooseCheckForUpdate());
        ASSERT_TRUE(Settled());
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_TRUE(user->messages[0].text.contains(QString::fromUtf8(c.textPart)))
            << user->messages[0].text.toStdString();
        EXPECT_EQ(user->messages[0].buttons, c.buttons);
        if (c.opensPage)
            EXPECT_EQ(user->urls, std::vector<QString>{base + QStringLiteral("Foo_1.2.4.zip")});
        else
            EXPECT_TRUE(user->urls.empty());
    }
    // Every case went through one interactive check with showUI true. None went through
    // CheckStatus, and FoundVersion was never called.
    EXPECT_EQ(checker_->checkForUpdatesCalls, std::vector<bool>(std::size(cases), true));
    EXPECT_EQ(checker_->checkStatusCalls, 0);
    EXPECT_TRUE(checker_->found.empty());
}

TEST_F(SparkleModuleTest, AFailingConstructorLeavesTheCheckerOff)
{
    SparkleModule::CheckAtStart = true;
    // The maker throws the kit's exception, so no checker is ever made.
    kit::SetCheckerMaker<TSparkle>([](const QString&) -> std::unique_ptr<TSparkle> {
        throw kit::NSExceptionMBS(QStringLiteral("Sparkle refused"));
    });
    user->ExpectMessage();
    SparkleModule::InitSparkle();

    ASSERT_EQ(user->messages.size(), 1u);
    // The message shown is the exception's own text.
    EXPECT_EQ(user->messages[0].text, QStringLiteral("Sparkle refused"));
    EXPECT_EQ(user->messages[0].buttons, 0);
    EXPECT_FALSE(SparkleModule::gSparkleOn);
    EXPECT_EQ(SparkleModule::Sparkle, nullptr);
    EXPECT_TRUE(MenuCheckUpdate()->Visible()) << "the step that hides it never ran";
    EXPECT_TRUE(ChooseCheckForUpdate());
    EXPECT_EQ(user->messages.size(), 1u);
}

TEST_F(SparkleModuleTest, OtherExceptionsOfTheConstructorPassOn)
{
    kit::SetCheckerMaker<TSparkle>(
        [](const QString&) -> std::unique_ptr<TSparkle> { throw std::runtime_error("not the kit's"); });
    EXPECT_THROW(SparkleModule::InitSparkle(), std::runtime_error);
    EXPECT_TRUE(user->messages.empty());
}

// A check the kit refuses: its message, and the checker stays on.
TEST_F(SparkleModuleTest, ARefusedCheckShowsTheKitsMessage)
{
    InstallEngine();
    // Set before InitSparkle, so the checker it makes refuses both kinds of check.
    throwOnCheck_ = true;
    SparkleModule::CheckAtStart = true;
    user->ExpectMessage();
    SparkleModule::InitSparkle();
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(user->messages[0].text, QStringLiteral("quiet check refused"));
    EXPECT_TRUE(SparkleModule::gSparkleOn);
    EXPECT_TRUE(MenuCheckUpdate()->Visible());

    user->ExpectMessage();
    // The menu handler returns false when the interactive check throws, and the module stays on.
    EXPECT_FALSE(ChooseCheckForUpdate());
    ASSERT_EQ(user->messages.size(), 2u);
    EXPECT_EQ(user->messages[1].text, QStringLiteral("interactive check refused"));
    EXPECT_EQ(user->messages[1].buttons, 0);
    EXPECT_TRUE(SparkleModule::gSparkleOn);
}

// The interactive check that a newer version starts runs inside a kit event:
// its failure goes to the program's handling of failed events, not past Qt.
TEST_F(SparkleModuleTest, AFailureInsideTheFoundVersionEventIsHandled)
{
    InstallEngine();
    ServeFeedwrightAppcast(QStringLiteral("2.0"));
    SparkleModule::InitSparkle();
    ASSERT_NE(checker_, nullptr);
    // The quiet check is started by hand, and the throw is armed only afterwards, so only the
    // interactive check started from FoundVersion fails.
    checker_->CheckStatus();
    checker_->throwOnCheck = true;
    user->ExpectMessage();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(checker_->found.size(), 1u);
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_TRUE(user->messages[0].text.contains(QStringLiteral("interactive check refused")))
        << user->messages[0].text.toStdString();
    // The failure is handled as a failed event: its message is shown and the exit code is set to
    // 1.
    EXPECT_EQ(App().ExitCode(), 1);
}

} // namespace

/*
 * Checks what start-up and the Open event leave behind: the title, the default preferences a first
 * start writes, the main window's place, the fallback paper size, the splash and its timer, and
 * the warnings for a bad preferences file. It also covers a restart in the same process and saving
 * the preferences on quit and on close. Finally it checks how RunProgram turns an escaping error
 * into a message and a failing status.
 */
#include "ProgramFixture.h"

#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/OpenRecentModule.h"
#include "program/extras/SparkleModule.h"
#include "program/extras/SplashScreen.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <stdexcept>

using StartUp = ProgramFixture;

TEST_F(StartUp, TitleJoinsMinorAndBugVersionWithoutAPoint)
{
    // Two spaces follow the name, and minor 2 and bug 3 join as "23".
    EXPECT_EQ(App().ProgramTitle(), QStringLiteral("Feedwright  Version 1.23 (Build 45)"));
    Open();
    EXPECT_EQ(MW().Title(), App().ProgramTitle());
}

namespace {
// The preferences file that a first start writes.
QByteArray DefaultPreferences()
{
    // The window position is read from MW, so the expected bytes hold on any screen.
    return "PrefsVersion\n2\nRef Length\n135.00000\nUnits\n0\nLangage\n0\nOrientation\n1\n"
           "Old MW position\n" +
           QByteArray::number(MW().Top()) + "\n" + QByteArray::number(MW().Left()) +
           "\nNbrRecents\n0\n-1\nCheckAtStart\n0\n\n1\n";
}
} // namespace

TEST_F(StartUp, FirstStartCreatesTheFolderAndWritesTheDefaults)
{
    Open();
    EXPECT_TRUE(QFileInfo(home->Config() + QStringLiteral("/Tinkerloft")).isDir());
    EXPECT_EQ(PrefsBytes(), DefaultPreferences());
    EXPECT_DOUBLE_EQ(App().Scale, 0.27);
    EXPECT_EQ(App().PrefVersion, 2);
    EXPECT_FALSE(App().PreferencesFileInUse);
}

// What one run of the program leaves in the modules (the values that start-up
// itself never sets among them) is not seen by the next run in the process.
TEST_F(StartUp, ARunAfterAnotherInTheSameProcessStartsFromTheDefaults)
{
    Open();
    // Each change below is to a value that would carry into the next run if Restart left the
    // module statics alone. SetLangage also rewrites the menus, and the restart must bring them
    // back to "&File".
    Verbaline::Langage = 2;
    Verbaline::SetLangage();
    Verbaline::StrAAA = QStringLiteral("www.example.com/left/");
    Verbaline::SparkleFolerPath = QStringLiteral("Root:home:ann:Sparkle.framework:");
    SparkleModule::CheckAtStart = true;
    SparkleModule::AppAbsolutePath = QStringLiteral("Root:home:ann:Foo.app:");
    OpenRecentModule::AddRecent(QStringLiteral("Root:home:ann:Foo.app:"));
    // Adding the same path twice makes the second add a swap.
    OpenRecentModule::AddRecent(QStringLiteral("Root:home:ann:Foo.app:"));
    ASSERT_TRUE(OpenRecentModule::Swapped);
    // With the folder gone, the restarted program starts as on a first run and writes the defaults
    // again.
    ASSERT_TRUE(QDir(home->Config() + QStringLiteral("/Tinkerloft")).removeRecursively());

    Restart();
    Open();
    EXPECT_EQ(PrefsBytes(), DefaultPreferences());
    EXPECT_EQ(FichierMenu()->Text(), QStringLiteral("&File"));
    EXPECT_EQ(MW().STURLPath->Text(), QStringLiteral("http://Program_X.X.X.zip"));
    EXPECT_TRUE(SparkleModule::AppAbsolutePath.isEmpty());
    EXPECT_FALSE(OpenRecentModule::Swapped);
}

TEST_F(StartUp, MainWindowIsCentredInTheAvailableArea)
{
    Open();
    const fw::ScreenInfo s = fw::Screen(0);
    // For example, an available area 1920 wide at left 0 gives 0 + (1920 − 635) / 2 = 642.5, which
    // is truncated to 642. The top also sits 20 below the available top.
    const double left = s.AvailableLeft + (s.AvailableWidth - 635) / 2.0;
    const double top = (s.AvailableTop + 20) + (s.AvailableHeight - 529) / 2.0;
    EXPECT_EQ(MW().Left(), std::trunc(left));
    EXPECT_EQ(MW().Top(), std::trunc(top));
}

TEST_F(StartUp, WithoutAPrinterTheVirtualPaperComesFromTheFallbackPage)
{
    Open();
    ASSERT_FALSE(App().PrinterExist) << "the tests run without printers";
    EXPECT_EQ(App().PrintableWidthInPixels, 559);
    EXPECT_EQ(App().PrintableHeightInPixels, 783);
    EXPECT_EQ(App().VirtualPaperWidthInit_InPixels, 730);
    EXPECT_EQ(App().VirtualPaperHeightInit_InPixels, 1023);
    // This is 72 pixels per inch over 25.4 mm per inch, about 2.83 pixels per mm.
    EXPECT_DOUBLE_EQ(App().HPixelsPerMM, 72 / 25.4);
}

TEST_F(StartUp, OpenLeavesTheSplashShowingAndTheMainWindowHidden)
{
    Open();
    EXPECT_TRUE(SplashScreen().Visible());
    EXPECT_TRUE(SplashScreen().TimerSplash->Enabled());
    EXPECT_FALSE(MW().Visible());
    EXPECT_EQ(SplashScreen().STSplash->Text(), QStringLiteral("Wellcome in\nFeedwright  Version 1.23 (Build 45) !"));
    EXPECT_EQ(SplashScreen().STInfos->Text(), QStringLiteral("Click in the window to start..."));
    EXPECT_EQ(SplashScreen().STSplash->TextColor(), QColor(Qt::white));
    EXPECT_FALSE(SplashScreen().Backdrop().IsNull());
    EXPECT_EQ(MW().STURLPath->Text(), QStringLiteral("http://Program_X.X.X.zip"));
    EXPECT_FALSE(MenuTools()->Visible());
    EXPECT_FALSE(MenuShowHideTools()->Visible());
}

TEST_F(StartUp, TheTimerClosesTheSplashOnceAndShowsTheMainWindow)
{
    Open();
    int shown = 0;
    SplashScreen().TimerSplash->Fire();
    // Visibility is counted right after the first firing. The window is then hidden by hand, and
    // the second firing must not show it again.
    shown += MW().Visible();
    EXPECT_FALSE(SplashScreen().Visible());
    MW().Hide();
    SplashScreen().TimerSplash->Fire(); // off now: nothing happens
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(MW().Visible());
}

TEST_F(StartUp, AClickClosesTheSplashAndTheTimerNeverFiresAfterIt)
{
    Open();
    EXPECT_FALSE(SplashScreen().MouseDownInContent(10, 10)); // not handled
    EXPECT_FALSE(SplashScreen().Visible());
    EXPECT_TRUE(MW().Visible());
    EXPECT_FALSE(SplashScreen().TimerSplash->Enabled());
    MW().Hide();
    SplashScreen().TimerSplash->Fire();
    EXPECT_FALSE(MW().Visible());
}

TEST_F(StartUp, TheCalibrationControlsAreHiddenAndTheDialogShrinks)
{
    Open();
    EXPECT_FALSE(PrefsDlg().GBScaling->Visible());
    EXPECT_FALSE(PrefsDlg().NEditA->Visible());
    EXPECT_FALSE(PrefsDlg().Line1->Visible());
    // With the calibration controls hidden, the buttons move up to 155 and the dialog ends 40
    // below them, at 195.
    EXPECT_EQ(PrefsDlg().PBOk->Top(), 155);
    EXPECT_EQ(PrefsDlg().PBCancel->Top(), 155);
    EXPECT_EQ(PrefsDlg().Height(), 195);
}

TEST_F(StartUp, QuittingAndClosingTheMainWindowBothWriteThePreferences)
{
    Open();
    // Removing the file first means its reappearance proves that quitting wrote it; the same is
    // done before closing the window.
    QFile::remove(PrefsPath());
    EXPECT_TRUE(App().Quit(0));
    EXPECT_FALSE(PrefsBytes().isEmpty());
    EXPECT_EQ(App().ExitCode(), 0);

    QFile::remove(PrefsPath());
    MW().Show();
    MW().Close();
    EXPECT_FALSE(MW().Visible());
    EXPECT_FALSE(PrefsBytes().isEmpty());
}

TEST_F(StartUp, AnUnreadablePreferencesFileIsReportedInEnglishAndRewritten)
{
    // A folder where the file should be: it cannot be read, nor rewritten.
    QDir().mkpath(PrefsPath());
    // Both messages are scripted before Open, because both come up during its start-up.
    user->ExpectMessage(); // read error
    user->ExpectMessage(); // the rewrite fails too
    Open();
    ASSERT_EQ(user->messages.size(), 2u);
    EXPECT_EQ(user->messages[0].text, QStringLiteral("MacPrefsFeedwright.txt. Read error."));
    EXPECT_EQ(user->messages[0].title, QStringLiteral("Warning !"));
    EXPECT_EQ(user->messages[0].buttons, 48);
    EXPECT_TRUE(user->messages[1].text.startsWith(QStringLiteral("MacPrefsFeedwright.txt: ")));
    EXPECT_TRUE(SplashScreen().Visible()) << "start-up goes on";
}

TEST_F(StartUp, AnErrorBeforeTheEventLoopReachesTheUserAndEndsWithAFailureStatus)
{
    const struct {
        const char* name;
        std::function<void()> step;
        QString what;
    } cases[] = {
        {"a standard error", [] { throw std::runtime_error("no main screen"); }, QStringLiteral("no main screen")},
        {"anything else", [] { throw 42; }, QStringLiteral("unknown error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is cleared on each pass, so the count and the text belong to this case alone.
        user->messages.clear();
        user->ExpectMessage();
        // The entry's road: start-up steps, then the event loop.
        const int status = fw::RunProgram([&] {
            c.step();
            return App().Run();
        });
        // RunProgram catches whatever the step throws: a std::exception gives its what() text,
        // anything else gives "unknown error", and the status is then non-zero.
        EXPECT_NE(status, 0);
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, QStringLiteral("An unexpected error stopped Feedwright:\n") + c.what);
        EXPECT_EQ(user->messages[0].buttons, 16);
    }
    EXPECT_EQ(fw::RunProgram([] { return 3; }), 3) << "without an error the program's own status";
}

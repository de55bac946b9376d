/*
 * Checks the Tools palette: its title in three languages, that it stays hidden while the program
 * opens, through the preferences window and through the show/hide menu action, that it is a
 * floating palette, and that of its ten controls a pushed BB6 does nothing while Quit requests
 * quitting once the palette is shown.
 */
#include "program/core/App.h"
#include "program/core/Verbaline.h"
#include "program/extras/Tools.h"
#include "platform/framework/Application.h"
#include "support/UserFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ToolsTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
        _Startup({1, 2, 3, 45});
    }
};

TEST_F(ToolsTest, TitleFollowsTheLanguage)
{
    for (const auto& [lang, title] : {std::pair{0, u"Tools"_s}, std::pair{1, u"Outils"_s}, std::pair{2, u"Extras"_s}}) {
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        EXPECT_EQ(Tools().Title(), title);
    }
}

TEST_F(ToolsTest, PaletteStaysHiddenThroughTheRun)
{
    App().Event_Open();
    EXPECT_FALSE(Tools().Visible());
    // The queued action hides the preferences window so its modal call returns.
    user->WillDoInModal([](fw::Window& w) { w.Hide(); });
    App()._AidePreferences_Action();
    EXPECT_FALSE(Tools().Visible());
    App()._MenuShowHideTools_Action();
    EXPECT_FALSE(Tools().Visible());
    EXPECT_EQ(Tools().WindowKind(), fw::Window::Kind::FloatingPalette);
}

TEST_F(ToolsTest, TenButtons_OnlyQuitActs)
{
    App().Event_Open();
    EXPECT_EQ(Tools().Controls().size(), 10u);
    EXPECT_FALSE(Tools().BB1->Icon().IsNull());
    EXPECT_FALSE(Tools().BBQuit->Icon().IsNull());
    EXPECT_EQ(Tools().BBQuit->Left(), 45);
    EXPECT_EQ(Tools().BBQuit->Top(), 153);
    // Pushing a button that does nothing while the palette is hidden must not request quitting.
    Tools().BB6->Push();
    EXPECT_FALSE(App().QuitRequested());
    // Hidden buttons do nothing, as on screen; show it to press Quit.
    Tools().Show();
    Tools().BBQuit->Push();
    EXPECT_TRUE(App().QuitRequested());
}

} // namespace

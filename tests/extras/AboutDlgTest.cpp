/*
 * Drives the About box through the program's Help menu action, inside a user fixture that scripts
 * what is done while a modal window runs. RunAbout queues an action on the dialog and then a push
 * of OK before calling the menu handler that opens the box. The parameterized suite opens the box
 * once in language 0, switches language, and checks every label at a second opening, so the texts
 * must be set at each opening and not only when first built. The other tests cover an empty
 * address, the link label's cursor and opened page, and the description restored on activation.
 */
#include "program/core/App.h"
#include "program/core/Verbaline.h"
#include "program/extras/AboutDlg.h"
#include "platform/framework/Application.h"
#include "support/UserFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AboutDlgTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
        _Startup({1, 2, 3, 45});
        Language(0);
    }
    static void Language(int lang)
    {
        // Tests pass 0, 1 or 2; the index is set first and SetLangage is then called, and the
        // later windows read the texts it sets.
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
    }
    // Help > About, with what the user does in the box before OK.
    void RunAbout(std::function<void(class AboutDlg&)> action)
    {
        // The action has to be queued before the menu call, because that call does not return
        // until the modal box closes; pushing OK after the action is what ends it.
        user->WillDoInModal([action](fw::Window&) {
            action(AboutDlg());
            AboutDlg().PBOk->Push();
        });
        App()._AideApropos_Action();
    }
};

struct AboutTexts {
    int lang;
    const char16_t* title;
    const char16_t* version;
    const char16_t* ip;
    const char16_t* update;
};

class AboutDlgLanguages : public AboutDlgTest, public ::testing::WithParamInterface<AboutTexts> {};

TEST_P(AboutDlgLanguages, TextsFollowTheLanguageAtEachOpening)
{
    const AboutTexts& t = GetParam();
    App().IPAdress = u"192.168.1.20"_s;
    // A first opening in language 0, so the checks below show the texts changing at a later
    // opening rather than keeping the ones from the first.
    RunAbout([](class AboutDlg&) {});
    Language(t.lang);
    RunAbout([&t](class AboutDlg& dlg) {
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.Title(), QString::fromUtf16(t.title));
        EXPECT_EQ(dlg.STVersion->Text(), QString::fromUtf16(t.version));
        EXPECT_EQ(dlg.STLocalIP->Text(), QString::fromUtf16(t.ip));
        EXPECT_EQ(dlg.STUpdate->Text(), QString::fromUtf16(t.update));
        EXPECT_EQ(dlg.STURL->Text(), u"Tinkerloft"_s);
        EXPECT_EQ(dlg.STCopyright->Text(), Verbaline::STCopyrightText);
        EXPECT_EQ(dlg.EFAbout->Text(), Verbaline::AboutStr);
        EXPECT_FALSE(dlg.EFAbout->Text().isEmpty());
    });
    // Once OK is pushed the box is hidden.
    EXPECT_FALSE(AboutDlg().Visible());
}

// The expected strings are the program's exact texts, spacing included, and each instance is named
// by its language index.
INSTANTIATE_TEST_SUITE_P(
    Languages, AboutDlgLanguages,
    ::testing::Values(AboutTexts{0, u"About Feedwright...", u"Version 1.2.3", u"Local IP adress:192.168.1.20",
                                 u"For updates, visit the site:"},
                      AboutTexts{1, u"À propos de Feedwright...", u"Version 1.2.3", u"Adresse IP locale:192.168.1.20",
                                 u"Pour les mises à jour visiter le site:"},
                      AboutTexts{2, u"ÜberFeedwright...", u"Version1.2.3", u"lokale IP-Adresse:192.168.1.20",
                                 u"Für die Aktualisierung der Website:"}),
    [](const auto& info) { return std::to_string(info.param.lang); });

TEST_F(AboutDlgTest, EmptyAddress_LeavesTheLabelAndColon)
{
    // A null address still gives the label with its colon and nothing after it.
    App().IPAdress = QString();
    RunAbout([](class AboutDlg& dlg) { EXPECT_EQ(dlg.STLocalIP->Text(), u"Local IP adress:"_s); });
}

TEST_F(AboutDlgTest, Link_OpensTheHomePageWithThePointingFinger)
{
    RunAbout([this](class AboutDlg& dlg) {
        // The cursor is only the pointing finger while the mouse is over the link, MouseDown
        // returns false, the box stays open, and exactly one page is opened.
        dlg.STURL->MouseEnter();
        EXPECT_EQ(dlg.STURL->MouseCursor(), fw::Cursor::PointingFinger);
        EXPECT_FALSE(dlg.STURL->MouseDown(3, 4));
        EXPECT_TRUE(dlg.Visible()) << "the box stays open";
        dlg.STURL->MouseExit();
        EXPECT_EQ(dlg.STURL->MouseCursor(), fw::Cursor::Arrow);
        ASSERT_EQ(user->urls.size(), 1u);
        EXPECT_EQ(user->urls[0], Verbaline::TinkerSiteURL);
    });
    EXPECT_EQ(AboutDlg().STURL->TextColor(), QColor(0, 0, 0xFF));
}

TEST_F(AboutDlgTest, TypedDescription_IsReplacedAtTheNextActivation)
{
    RunAbout([](class AboutDlg& dlg) {
        // Typed text and a deactivation do not last: activating the box again puts the description
        // back.
        dlg.EFAbout->Type(u"scribble"_s);
        dlg.RaiseDeactivate();
        dlg.RaiseActivate();
        EXPECT_EQ(dlg.EFAbout->Text(), Verbaline::AboutStr);
    });
}

} // namespace

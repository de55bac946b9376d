/*
 * Builds the fixed 500 by 162 splash window with a greeting, an empty info line, the 128-pixel
 * icon and a timer. Whichever comes first, the timer's action or a mouse click, calls
 * CacheSplashScreen, which hides the splash and shows the main window MW.
 */
#include "program/extras/SplashScreen.h"

#include "program/core/Pictures.h"
#include "program/patcher/MW.h"

namespace {
fw::Window::Design SplashDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::PlainBox;
    d.width = 500;
    d.height = 162;
    d.resizable = false;
    d.centred = true;
    return d;
}
} // namespace

class SplashScreen& SplashScreen() { return fw::Singleton<class SplashScreen>(); }

SplashScreen::SplashScreen() : fw::Window(SplashDesign())
{
    Layout();
    CreateControls();
}

void SplashScreen::Layout() {}

void SplashScreen::CreateControls() { _CreateControls0(); }

void SplashScreen::_CreateControls0()
{
    STSplash = Add<fw::StaticText>(QStringLiteral("STSplash"), 160, 14, 320, 126,
                                   QStringLiteral("Bienvenue dans \rQuillstack !"), 1, true);
    STSplash->SetTextFont(QStringLiteral("Arial"));
    STSplash->SetTextSize(24);
    STSplash->SetBold(true);
    STSplash->SetItalic(true);
    STInfos = Add<fw::StaticText>(QStringLiteral("STInfos"), 160, 120, 320, 20, QString(), 1);
    // 3000 is the delay before TimerSplash_Action hands over to the main window.
    TimerSplash = std::make_unique<fw::Timer>(*this, QStringLiteral("TimerSplash"), 1, 3000);
    TimerSplash->Action = [this] { TimerSplash_Action(); };
    ImageWell1 = Add<fw::ImageWell>(QStringLiteral("ImageWell1"), 20, 14, 128, 128);
    ImageWell1->SetImage(Icon128());
}

void SplashScreen::TimerSplash_Action() { CacheSplashScreen(); }

bool SplashScreen::Event_MouseDown(int, int)
{
    CacheSplashScreen();
    return false;
}

void SplashScreen::CacheSplashScreen()
{
    // The timer is stopped first, so that after a click it does not run the hand-over a second
    // time.
    TimerSplash->SetEnabled(false);
    SetVisible(false);
    MW().SetVisible(true);
}

// How windows and labels come to the screen: a window shown while the
// program opens is drawn at once; light label text is shaded.
#include "platform/framework/Application.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class OpeningApp : public fw::Application {
public:
    std::function<void()> open;
    void Event_Open() override { open(); }
};

class CountedWindow : public fw::Window {
    static Design PlainBox()
    {
        Design design;
        design.kind = Kind::PlainBox;
        design.width = 200;
        design.height = 80;
        return design;
    }

public:
    CountedWindow() : fw::Window(PlainBox()) {}
    void Event_Paint(fw::Graphics&) override { ++paints; }
    fw::StaticText* AddLabel(const QString& text)
    {
        return Add<fw::StaticText>(u"ST"_s, 10, 10, 180, 40, text, 0, false);
    }
    int paints = 0;
};

TEST(WindowPainting, AWindowShownWhileTheProgramOpensIsDrawnBeforeTheOpenEventGoesOn)
{
    OpeningApp app;
    CountedWindow splash;
    CountedWindow later;
    bool timerRan = false;
    // The timer may still wait when the test ends: it goes with the test.
    QObject timerScope;
    QTimer::singleShot(1, &timerScope, [&] { timerRan = true; });
    int paintsWhenShown = -1;
    bool timerRanWhileShowing = true;
    app.open = [&] {
        splash.SetVisible(true);
        paintsWhenShown = splash.paints;
        timerRanWhileShowing = timerRan;
    };
    app.RaiseOpen();
    EXPECT_GE(paintsWhenShown, 1);
    EXPECT_FALSE(timerRanWhileShowing) << "a timer's handler ran ahead of its turn";
    EXPECT_FALSE(app.Opening());
    // Drawn first, it still takes the keyboard.
    QCoreApplication::processEvents();
    EXPECT_TRUE(splash.TopLevel()->isActiveWindow());

    // Afterwards windows are drawn by the event loop, as usual.
    later.SetVisible(true);
    EXPECT_EQ(later.paints, 0);
}

// The darkest and the lightest grey in an image.
std::pair<int, int> GreyRange(const QImage& image)
{
    int darkest = 255, lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    }
    return {darkest, lightest};
}

TEST(LabelShading, LightTextGetsADarkShadowThatFollowsTheText)
{
    CountedWindow window;
    fw::StaticText* label = window.AddLabel(u"Wellcome"_s);
    const int background = qGray(label->Widget()->grab().toImage().pixel(0, 0));
    ASSERT_GT(background, 150) << "the test needs a light background";

    label->SetTextColor(QColor(0xFF, 0xFF, 0xFF));
    auto [darkest, lightest] = GreyRange(label->Widget()->grab().toImage());
    EXPECT_GE(lightest, 250) << "the text itself";
    EXPECT_LT(darkest, background - 60) << "no shadow under light text";

    // Mid-grey text is dark enough to read without one: nothing darker
    // than the text appears.
    label->SetTextColor(QColor(110, 110, 110));
    std::tie(darkest, lightest) = GreyRange(label->Widget()->grab().toImage());
    EXPECT_GE(darkest, 100);

    // A changed text is shaded anew, an emptied one leaves nothing behind.
    label->SetTextColor(QColor(0xFF, 0xFF, 0xFF));
    label->SetText(QString());
    std::tie(darkest, lightest) = GreyRange(label->Widget()->grab().toImage());
    EXPECT_EQ(darkest, background);
    EXPECT_EQ(lightest, background);
    label->SetText(u"Click in the window to start, a text much too wide for this label"_s);
    std::tie(darkest, lightest) = GreyRange(label->Widget()->grab().toImage());
    EXPECT_LT(darkest, background - 60);
    EXPECT_GE(lightest, 250);
}

} // namespace

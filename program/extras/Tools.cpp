/*
 * Builds the floating tools palette, 85 by 190 on a grey background, and lays out its ten 35 by 32
 * bevel buttons. BBQuit is the only button given an action, and it quits the application.
 */
#include "program/extras/Tools.h"

#include "program/core/App.h"
#include "program/core/Pictures.h"

namespace {
fw::Window::Design PaletteDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::FloatingPalette;
    d.width = 85;
    d.height = 190;
    d.minWidth = 32;
    d.minHeight = 64;
    d.resizable = false;
    d.closeBox = true;
    d.minimizeBox = false;
    d.title = QStringLiteral("Tools");
    d.backColor = QColor(0x7F, 0x7F, 0x7F);
    return d;
}
} // namespace

class Tools& Tools() { return fw::Singleton<class Tools>(); }

Tools::Tools() : fw::Window(PaletteDesign())
{
    Layout();
    CreateControls();
}

void Tools::Layout() {}

void Tools::CreateControls() { _CreateControls0(); }

void Tools::_CreateControls0()
{
    auto bevel = [this](const char* name, int left, int top) {
        return Add<fw::BevelButton>(QString::fromLatin1(name), left, top, 35, 32);
    };
    // The buttons form two columns at x 5 and x 45, with five rows 37 pixels apart from y 5 to y
    // 153. The right column runs from BB6 at the top down to BBQuit at the bottom.
    BB1 = bevel("BB1", 5, 5);
    BB1->SetIcon(FileNew32x32());
    BB2 = bevel("BB2", 5, 42);
    BB3 = bevel("BB3", 5, 79);
    BB4 = bevel("BB4", 5, 116);
    BB5 = bevel("BB5", 5, 153);
    BBQuit = bevel("BBQuit", 45, 153);
    BBQuit->SetIcon(IconeArret32x32());
    BB9 = bevel("BB9", 45, 116);
    BB8 = bevel("BB8", 45, 79);
    BB7 = bevel("BB7", 45, 42);
    BB6 = bevel("BB6", 45, 5);
    BBQuit->Action = [this] { BBQuit_Action(); };
}

void Tools::BBQuit_Action() { App().Quit(0); }

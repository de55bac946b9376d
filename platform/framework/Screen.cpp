/*
 * Reports one screen's full geometry, usable area and colour depth by copying Qt's QScreen
 * rectangles into a ScreenInfo.
 */
#include "platform/framework/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

namespace fw {

ScreenInfo Screen(int n)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Index 0 means the primary screen rather than screens[0]; a negative or out-of-range index
    // gives null and so the throw below.
    QScreen* s = n == 0 ? QGuiApplication::primaryScreen() : (n > 0 && n < screens.size() ? screens[n] : nullptr);
    if (!s)
        throw std::runtime_error("no such screen");
    ScreenInfo info;
    const QRect g = s->geometry();
    const QRect a = s->availableGeometry();
    info.Left = g.left();
    info.Top = g.top();
    info.Width = g.width();
    info.Height = g.height();
    info.AvailableLeft = a.left();
    info.AvailableTop = a.top();
    info.AvailableWidth = a.width();
    info.AvailableHeight = a.height();
    info.Depth = s->depth();
    return info;
}

} // namespace fw

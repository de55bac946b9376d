/*
 * Gives the About window its design, a movable modal 300 by 429 with a French title, and the
 * accessor returning the fw::Singleton instance.
 */
#include "extras/AboutDlg.h"

namespace {
fw::Window::Design AboutDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::MovableModal;
    d.width = 300;
    d.height = 429;
    d.title = QStringLiteral("À propos");
    return d;
}
} // namespace

class AboutDlg& AboutDlg() { return fw::Singleton<class AboutDlg>(); }

AboutDlg::AboutDlg() : fw::Window(AboutDesign()) {}

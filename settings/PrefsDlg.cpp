/*
 * Builds the preferences dialog as one framework window: a fixed design first, then every control
 * placed at fixed coordinates. The constructor runs Layout, which is empty, and then
 * CreateControls, which hands off to _CreateControls0. The free PrefsDlg function returns the
 * single instance from fw::Singleton, which is befriended in the header so it can reach the
 * private constructor.
 */
#include "settings/PrefsDlg.h"

#include "core/Pictures.h"

namespace {
// The window is a movable modal of 539 by 282 with no close box, no minimize box and no resizing,
// so its size stays as designed.
fw::Window::Design PrefsDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::MovableModal;
    d.width = 539;
    d.height = 282;
    d.closeBox = false;
    d.minimizeBox = false;
    d.resizable = false;
    d.title = QStringLiteral("Préférences");
    return d;
}
} // namespace

// Each call yields the same object, so the tests and the numeric-field module read and change the
// same controls.
class PrefsDlg& PrefsDlg() { return fw::Singleton<class PrefsDlg>(); }

PrefsDlg::PrefsDlg() : fw::Window(PrefsDesign())
{
    Layout();
    CreateControls();
}

void PrefsDlg::Layout() {}

void PrefsDlg::CreateControls() { _CreateControls0(); }

// Controls are added by name, then left, top, width and height. The captions are design texts, and
// the language tests show some of them replaced at run time, such as the update check box and the
// button captions.
void PrefsDlg::_CreateControls0()
{
    GBScaling = Add<fw::GroupBox>(QStringLiteral("GBScaling"), 14, 149, 512, 81, QStringLiteral("Étalonnage de l'écran"));
    RBInch = Add<fw::RadioButton>(QStringLiteral("RBInch"), 158, 204, 100, 20, QStringLiteral("Pouces"));
    RBmm = Add<fw::RadioButton>(QStringLiteral("RBmm"), 304, 204, 60, 20, QStringLiteral("mm"));
    Line1 = Add<fw::Line>(QStringLiteral("Line1"), 20, 200, 520, 200, QColor(0xFF, 0, 0), 1);
    PBOk = Add<fw::PushButton>(QStringLiteral("PBOk"), 132, 242, 80, 20, QStringLiteral("Ok"));
    // Ok is marked as the window's default button and Cancel, just below, as its cancel button.
    PBOk->SetDefault(true);
    PBCancel = Add<fw::PushButton>(QStringLiteral("PBCancel"), 308, 242, 80, 20, QStringLiteral("Cancel"));
    PBCancel->SetCancel(true);
    PPLangage = Add<fw::PopupMenu>(QStringLiteral("PPLangage"), 245, 68, 80, 20);
    STLangage = Add<fw::StaticText>(QStringLiteral("STLangage"), 235, 44, 100, 20, QStringLiteral("Choix du langage"), 1);
    STOrientation = Add<fw::StaticText>(QStringLiteral("STOrientation"), 35, 44, 132, 20, QStringLiteral("Orientation du papier"), 1);
    CBPortrait = Add<fw::CheckBox>(QStringLiteral("CBPortrait"), 51, 68, 100, 20, QStringLiteral("Portrait"));
    CBLandscape = Add<fw::CheckBox>(QStringLiteral("CBLandscape"), 51, 93, 100, 20, QStringLiteral("Paysage"));
    ImageWell1 = Add<fw::ImageWell>(QStringLiteral("ImageWell1"), 376, 14, 128, 128);
    ImageWell1->SetImage(Icon128());
    NEditA = Add<ContainerNumEdit>(QStringLiteral("NEditA"), 105, 88, 252, 55);
    // "Sans_titre" is only the design caption: the language tests expect this check box to read
    // "Check for updates at start" or its French or German form after a language is set.
    CBUpdAtStart = Add<fw::CheckBox>(QStringLiteral("CBUpdAtStart"), 41, 14, 306, 20, QStringLiteral("Sans_titre"));
    EFRoot = Add<fw::EditField>(QStringLiteral("EFRoot"), 97, 120, 267, 22, false);
    // The root field and its label both use text size 10, smaller than the other controls' default
    // size.
    EFRoot->SetTextSize(10);
    STRootName = Add<fw::StaticText>(QStringLiteral("STRootName"), 27, 122, 67, 20, QStringLiteral("Root URL"), 2);
    STRootName->SetTextSize(10);
}

#include "program/patcher/DlgRootUrlChange.h"

#include "program/core/Verbaline.h"
#include "program/patcher/FeedUrls.h"

namespace {
fw::Window::Design DialogDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::MovableModal;
    d.width = 600;
    d.height = 100;
    d.resizable = false;
    d.closeBox = true;
    d.minimizeBox = true;
    d.title = QStringLiteral("Changement d'url racine");
    return d;
}
} // namespace

class DlgRootUrlChange& DlgRootUrlChange() { return fw::Singleton<class DlgRootUrlChange>(); }

DlgRootUrlChange::DlgRootUrlChange() : fw::Window(DialogDesign())
{
    Layout();
    CreateControls();
}

void DlgRootUrlChange::Layout() {}

void DlgRootUrlChange::CreateControls() { _CreateControls0(); }

void DlgRootUrlChange::_CreateControls0()
{
    STRootName = Add<fw::StaticText>(QStringLiteral("STRootName"), 20, 14, 67, 20, QStringLiteral("Root URL"), 2);
    STRootName->SetTextSize(10);
    EFRoot = Add<fw::EditField>(QStringLiteral("EFRoot"), 99, 12, 481, 22, false);
    EFRoot->SetTextSize(10);
    PBOk = Add<fw::PushButton>(QStringLiteral("PBOk"), 185, 60, 80, 20, QStringLiteral("Ok"));
    PBOk->SetDefault(true);
    PBCancel = Add<fw::PushButton>(QStringLiteral("PBCancel"), 347, 60, 80, 20, QStringLiteral("Cancel"));
    // Escape leaves a dialog as its Cancel does, here as in the preferences.
    PBCancel->SetCancel(true);
    PBOk->Action = [this] { PBOk_Action(); };
    PBCancel->Action = [this] { PBCancel_Action(); };
}

// Filled once per opening: coming back to the dialog from another window
// keeps what the user typed.
void DlgRootUrlChange::ShowModalWithRootUrl()
{
    EFRoot->SetText(Verbaline::StrBBB);
    ShowModal();
}

void DlgRootUrlChange::PBOk_Action()
{
    // What OK confirms is the URL without blanks around it or a pasted line
    // break: the field's text is what the caller stores.
    EFRoot->SetText(FeedUrls::Cleaned(EFRoot->Text()));
    IsOk = true;
    Hide();
}

void DlgRootUrlChange::PBCancel_Action()
{
    IsOk = false;
    Hide();
}

void DlgRootUrlChange::Event_Close() { IsOk = false; }

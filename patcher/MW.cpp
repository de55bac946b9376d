/*
 * The patcher's main window builds its controls once, hooks their events to its own handlers and
 * places them again on every resize. The update button starts disabled; editing the folder name
 * enables it only while CanChange is set, and pressing it runs SetUpInfoPLIST and disables it
 * again. Changing the main URL goes through a modal dialog whose accepted root is stored and then
 * fed to the same setup. Closing the window quits the program.
 */
#include "patcher/MW.h"

#include "core/App.h"
#include "core/MainMenuBar.h"
#include "core/Verbaline.h"
#include "patcher/DlgRootUrlChange.h"
#include "patcher/Templates.h"

namespace {
// The window opens at 635 by 529 and may be resized anywhere from 64 to 32000 in each direction.
fw::Window::Design MWDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::Document;
    d.width = 635;
    d.height = 529;
    d.minWidth = 64;
    d.minHeight = 64;
    d.maxWidth = 32000;
    d.maxHeight = 32000;
    d.resizable = true;
    d.closeBox = true;
    d.minimizeBox = true;
    d.title = QStringLiteral("MyScreen");
    d.menuBar = &MainMenuBar();
    return d;
}
} // namespace

// The function shares the class's name and hides it, so the type has to be written as class MW
// here.
class MW& MW() { return fw::Singleton<class MW>(); }

// Layout runs before the controls exist, and CreateControls adds and wires them afterwards.
MW::MW() : fw::Window(MWDesign())
{
    Layout();
    CreateControls();
}

void MW::Layout()
{
    // The design is applied by the window itself; nothing else to do here.
}

void MW::CreateControls() { _CreateControls0(); }

// The positions given here only hold until the first resize, when DoResize places the visible
// controls again. The three hidden fields carry template texts, and handlers are hooked up only
// after every control they use exists.
void MW::_CreateControls0()
{
    PBOpenApp = Add<fw::PushButton>(QStringLiteral("PBOpenApp"), 20, 20, 217, 20, QStringLiteral("Open an application"));
    EditField1 = Add<fw::EditField>(QStringLiteral("EditField1"), 20, 180, 595, 329, true);
    STNameVersion = Add<fw::StaticText>(QStringLiteral("STNameVersion"), 20, 85, 595, 20, QString(), 1);
    STNameVersion->SetTextSize(10);
    EFFolderName = Add<fw::EditField>(QStringLiteral("EFFolderName"), 104, 148, 217, 22, false);
    STFolderName = Add<fw::StaticText>(QStringLiteral("STFolderName"), 20, 148, 82, 20, QStringLiteral("URL folder"), 2);
    STFolderName->SetTextSize(10);
    STURLPath = Add<fw::StaticText>(QStringLiteral("STURLPath"), 20, 117, 595, 20, QString(), 1);
    STURLPath->SetTextSize(10);
    PBChangeMainUrl = Add<fw::PushButton>(QStringLiteral("PBChangeMainUrl"), 20, 51, 217, 20, QStringLiteral("Change main URL"));
    EditField2 = Add<fw::EditField>(QStringLiteral("EditField2"), 426, 19, 189, 116, false);
    EditField2->SetVisible(false);
    PBUpdate = Add<fw::PushButton>(QStringLiteral("PBUpdate"), 333, 147, 106, 20, QStringLiteral("Mise à jour"));
    PBUpdate->SetEnabled(false);
    PBSave = Add<fw::PushButton>(QStringLiteral("PBSave"), 451, 149, 101, 20, QStringLiteral("Enregistrer"));
    PBSave->SetEnabled(false);
    EFXMLMod = Add<fw::EditField>(QStringLiteral("EFXMLMod"), 266, 19, 80, 98, true, Templates::Appcast());
    EFXMLMod->SetVisible(false);
    EFXMLMod->SetEnabled(false);
    EFDescription = Add<fw::EditField>(QStringLiteral("EFDescription"), 114, 95, 80, 22, false, Templates::ReleaseNotes());
    EFDescription->SetVisible(false);

    PBOpenApp->Action = [this] { PBOpenApp_Action(); };
    EFFolderName->TextChange = [this] { EFFolderName_TextChange(); };
    PBChangeMainUrl->Action = [this] { PBChangeMainUrl_Action(); };
    PBUpdate->Action = [this] { PBUpdate_Action(); };
    PBSave->Action = [this] { PBSave_Action(); };
}

// Each control is placed from the top and height of the one above it, so the order of these steps
// matters. For example, if the open button is 20 high, its top of 14 puts the next button at 14 +
// 20 + 5 = 39.
void MW::DoResize()
{
    constexpr int margin = 20;
    constexpr int gap = 5;
    PBOpenApp->SetTop(14);
    PBOpenApp->SetLeft(margin);
    PBChangeMainUrl->SetTop(PBOpenApp->Top() + PBOpenApp->Height() + gap);
    PBChangeMainUrl->SetLeft(margin);
    STNameVersion->SetTop(PBChangeMainUrl->Top() + PBChangeMainUrl->Height() + gap);
    STNameVersion->SetLeft(margin);
    STNameVersion->SetWidth(Width() - 2 * margin);
    STURLPath->SetTop(STNameVersion->Top() + STNameVersion->Height() + gap);
    STURLPath->SetLeft(margin);
    STURLPath->SetWidth(STNameVersion->Width());
    STFolderName->SetTop(STURLPath->Top() + STURLPath->Height() + gap);
    STFolderName->SetLeft(margin);
    EFFolderName->SetTop(STFolderName->Top());
    EFFolderName->SetLeft(STFolderName->Left() + STFolderName->Width() + gap);
    PBUpdate->SetTop(EFFolderName->Top());
    PBUpdate->SetLeft(EFFolderName->Left() + EFFolderName->Width() + margin);
    PBSave->SetTop(EFFolderName->Top());
    PBSave->SetLeft(PBUpdate->Left() + PBUpdate->Width() + margin);
    EditField1->SetTop(EFFolderName->Top() + EFFolderName->Height() + 2 * gap);
    EditField1->SetLeft(margin);
    // Width() minus 40 is the margin on both sides. The height then fills the window down to a
    // bottom margin of 20.
    EditField1->SetWidth(Width() - 40);
    EditField1->SetHeight(Height() - margin - EditField1->Top());
}

void MW::Event_Moved()
{
    // Moves made while the window is hidden leave the tools as they are.
    if (Visible())
        Verbaline::ShowTools(true);
}

bool MW::Event_CancelClose(bool)
{
    // Closing the main window quits the program, whatever stage it is in.
    App().Quit(0);
    return false;
}

void MW::Event_Resized() { DoResize(); }

void MW::Event_Resizing() { DoResize(); }

// The patch road: opening an application, the Info.plist edit, the saves.

void MW::PBOpenApp_Action() {}

QString MW::st(const std::shared_ptr<kit::CFObjectMBS>&) { return QString(); }

bool MW::GetPathOfSparkFrame(fw::FolderItemRef& folder)
{
    folder = nullptr;
    return false;
}

// Text changes made while CanChange is false leave the update button as it stands.
void MW::EFFolderName_TextChange()
{
    if (CanChange)
        PBUpdate->SetEnabled(true);
}

void MW::PBUpdate_Action()
{
    SetUpInfoPLIST();
    // Disabling the button after the setup means another edit of the folder name is needed before
    // it can be pressed again.
    PBUpdate->SetEnabled(false);
}

void MW::SetUpInfoPLIST() {}

void MW::UpdateInterface() {}

void MW::PBSave_Action() {}

QString MW::ZipAppFile(const QString&) { return QString(); }

QString MW::CompressFile(const QString&) { return QString(); }

// The root URL.

void MW::PBChangeMainUrl_Action()
{
    DlgRootUrlChange().ShowModal();
    if (DlgRootUrlChange().IsOk) {
        // The new root is stored before the preferences are written and the Info.plist is set up,
        // so both run after it is in place.
        Verbaline::StrBBB = DlgRootUrlChange().EFRoot->Text();
        App().WritePreferences();
        SetUpInfoPLIST();
    }
}

/*
 * Runs the preferences dialog, one movable modal window reached through the PrefsDlg() accessor.
 * It edits a calibration length held in Longueur in millimetres and shown in NEditA in millimetres
 * or inches according to Unit, plus the paper orientation and the language. Init copies Longueur,
 * Unit and Orientation into the controls, so they must be set before it runs. OK turns the field
 * back into millimetres and sets Ok, Cancel clears Ok, and both hide the window.
 */
#include "program/settings/PrefsDlg.h"

#include "program/core/Pictures.h"
#include "program/core/Verbaline.h"
#include "platform/framework/TextFunctions.h"

namespace {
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

// Returns the one instance that fw::Singleton holds. This function hides the class name, so its
// return type needs the class keyword, and members call it as ::PrefsDlg().
class PrefsDlg& PrefsDlg() { return fw::Singleton<class PrefsDlg>(); }

PrefsDlg::PrefsDlg() : fw::Window(PrefsDesign())
{
    Layout();
    CreateControls();
}

void PrefsDlg::Layout() {}

void PrefsDlg::CreateControls() { _CreateControls0(); }

void PrefsDlg::_CreateControls0()
{
    GBScaling =
        Add<fw::GroupBox>(QStringLiteral("GBScaling"), 14, 149, 512, 81, QStringLiteral("Étalonnage de l'écran"));
    RBInch = Add<fw::RadioButton>(QStringLiteral("RBInch"), 158, 204, 100, 20, QStringLiteral("Pouces"));
    RBInch->SetValue(true);
    RBInch->Action = [this] { RBInch_Action(); };
    RBmm = Add<fw::RadioButton>(QStringLiteral("RBmm"), 304, 204, 60, 20, QStringLiteral("mm"));
    RBmm->Action = [this] { RBmm_Action(); };
    Line1 = Add<fw::Line>(QStringLiteral("Line1"), 20, 200, 520, 200, QColor(0xFF, 0, 0), 1);
    PBOk = Add<fw::PushButton>(QStringLiteral("PBOk"), 132, 242, 80, 20, QStringLiteral("Ok"));
    PBOk->SetDefault(true);
    PBOk->Action = [this] { PBOk_Action(); };
    PBCancel = Add<fw::PushButton>(QStringLiteral("PBCancel"), 308, 242, 80, 20, QStringLiteral("Cancel"));
    PBCancel->SetCancel(true);
    PBCancel->Action = [this] { PBCancel_Action(); };
    PPLangage = Add<fw::PopupMenu>(QStringLiteral("PPLangage"), 245, 68, 80, 20);
    PPLangage->Change = [this] { PPLangage_Change(); };
    STLangage =
        Add<fw::StaticText>(QStringLiteral("STLangage"), 235, 44, 100, 20, QStringLiteral("Choix du langage"), 1);
    STOrientation = Add<fw::StaticText>(QStringLiteral("STOrientation"), 35, 44, 132, 20,
                                        QStringLiteral("Orientation du papier"), 1);
    CBPortrait = Add<fw::CheckBox>(QStringLiteral("CBPortrait"), 51, 68, 100, 20, QStringLiteral("Portrait"));
    CBPortrait->Action = [this] { CBPortrait_Action(); };
    CBLandscape = Add<fw::CheckBox>(QStringLiteral("CBLandscape"), 51, 93, 100, 20, QStringLiteral("Paysage"));
    CBLandscape->Action = [this] { CBLandscape_Action(); };
    ImageWell1 = Add<fw::ImageWell>(QStringLiteral("ImageWell1"), 376, 14, 128, 128);
    ImageWell1->SetImage(Icon128());
    NEditA = Add<ContainerNumEdit>(QStringLiteral("NEditA"), 105, 88, 252, 55);
    CBUpdAtStart = Add<fw::CheckBox>(QStringLiteral("CBUpdAtStart"), 41, 14, 306, 20, QStringLiteral("Sans_titre"));
    EFRoot = Add<fw::EditField>(QStringLiteral("EFRoot"), 97, 120, 267, 22, false);
    EFRoot->SetTextSize(10);
    STRootName = Add<fw::StaticText>(QStringLiteral("STRootName"), 27, 122, 67, 20, QStringLiteral("Root URL"), 2);
    STRootName->SetTextSize(10);
}

void PrefsDlg::RBInch_Action()
{
    // The two buttons are kept opposite by hand before SelectUnit converts the field to the chosen
    // unit.
    RBmm->SetValue(!RBInch->Value());
    SelectUnit();
}

void PrefsDlg::RBmm_Action()
{
    RBInch->SetValue(!RBmm->Value());
    SelectUnit();
}

void PrefsDlg::PBOk_Action()
{
    Ok = true;
    // Longueur is always in millimetres, so an inch value is multiplied back: 3.94 in becomes
    // 100.076 mm. A Unit other than 0 or 1 leaves Longueur unchanged.
    if (Unit == 0)
        Longueur = NEditA->EF->Value;
    else if (Unit == 1)
        Longueur = NEditA->EF->Value * 25.4;
    Hide();
}

// Inside a member, PrefsDlg() would name the class and build a new dialog. The hide therefore goes
// through ::PrefsDlg(), the accessor's shared instance.
void PrefsDlg::PBCancel_Action()
{
    Ok = false;
    ::PrefsDlg().Hide();
}

void PrefsDlg::PPLangage_Change()
{
    // The row index is stored as the language number, following the order in which FillLangages
    // adds the rows.
    Verbaline::Langage = PPLangage->ListIndex();
    FixeLangage();
}

void PrefsDlg::CBPortrait_Action()
{
    // Orientation is 1 for portrait and 2 for landscape, and the two boxes are kept opposite.
    Orientation = CBPortrait->Value() ? 1 : 2;
    CBLandscape->SetValue(!CBPortrait->Value());
}

void PrefsDlg::CBLandscape_Action()
{
    Orientation = CBLandscape->Value() ? 2 : 1;
    CBPortrait->SetValue(!CBLandscape->Value());
}

void PrefsDlg::SetFieldUnit(qint32 unit)
{
    // The field always holds a length in the unit it shows, so OK turns it
    // back into millimetres unchanged.
    if (unit == 1) {
        NEditA->EF->Pas = 0.02;
        // Both units cover the same 50 to 200 mm range: 50/25.4 ≈ 1.969 in and 200/25.4 ≈ 7.874
        // in. The field steps by 0.02 in, or by 0.5 mm.
        NEditA->EF->MinValue = 50.0 / 25.4;
        NEditA->EF->MaxValue = 200.0 / 25.4;
        NEditA->EF->formatStr = QStringLiteral("###.00");
    } else {
        NEditA->EF->Pas = 0.5;
        NEditA->EF->MinValue = 50.0;
        NEditA->EF->MaxValue = 200.0;
        NEditA->EF->formatStr = QStringLiteral("###.0");
    }
}

void PrefsDlg::Init()
{
    // The calibration field.
    EditNum& ef = *NEditA->EF;
    // The field shows Longueur in the current unit: 100 mm with Unit 1 gives 3.937.
    ef.Value = Unit == 1 ? Longueur / 25.4 : Longueur;
    ef.HasMinimum = true;
    ef.HasMaximum = true;
    SetFieldUnit(Unit);
    ef.OnlyInteger = false;
    ef.SilentMode = true;
    ef.EditID = 1;
    // Its box, laid out before the unit label gets its final text.
    NEditA->CTTitle->SetText(Verbaline::STAskLenghtText);
    NEditA->CTUnit->SetText(QStringLiteral("(en pouces)"));
    NEditA->TextAlignment = 2;
    NEditA->Layout = 1;
    NEditA->TextFieldWidth = 90;
    NEditA->PaintRect = false;
    // InitField runs after the limits and format are set, because it formats Value with formatStr
    // and takes the result as the last accepted text.
    ef.InitField();
    // Resize comes first because the centring below uses the box's new width: a box 288 wide gives
    // (539 − 288) / 2 = 125.5, made whole by fw::ToInt32.
    NEditA->Resize();
    // The box, centred.
    NEditA->SetLeft(fw::ToInt32((Width() - NEditA->Width()) / 2.0));
    NEditA->SetTop(168);
    // Only the box of the orientation is ticked; its handler sets the other.
    CBPortrait->SetCaption(Verbaline::CBOrientationPortrait);
    CBLandscape->SetCaption(Verbaline::CBOrientationLandscape);
    if (Orientation == 1)
        CBPortrait->SetValue(true);
    else
        CBLandscape->SetValue(true);
    FillLangages();
    // The texts of the current language.
    SetTitle(Verbaline::PrefsDlgTitle);
    GBScaling->SetCaption(Verbaline::GBScalingCaption);
    NEditA->CTTitle->SetText(Verbaline::STAskLenghtText);
    STLangage->SetText(Verbaline::STLangageText);
    // The unit: the radio buttons are set directly, without SelectUnit.
    if (Unit == 0) {
        // Unit 0 is millimetres and 1 is inches, and only the chosen button's caption is set here.
        // Any other Unit leaves the unit controls as they are.
        NEditA->CTUnit->SetText(Verbaline::InMMUnits);
        RBmm->SetCaption(Verbaline::MMUnits);
        RBmm->SetValue(true);
        RBInch->SetValue(false);
    } else if (Unit == 1) {
        NEditA->CTUnit->SetText(Verbaline::InInchesUnits);
        RBInch->SetCaption(Verbaline::InchesUnits);
        RBmm->SetValue(false);
        RBInch->SetValue(true);
    }
    // The orientation controls stay hidden; their values pass through.
    STOrientation->SetVisible(false);
    CBPortrait->SetVisible(false);
    CBLandscape->SetVisible(false);
    // The language controls, centred in the strip left of the icon.
    PPLangage->SetWidth(140);
    STLangage->SetWidth(PPLangage->Width());
    // The language label and menu share a width of 140, so with the icon's left at 376 both land
    // at (376 − 140) / 2 = 118.
    STLangage->SetLeft(fw::ToInt32((ImageWell1->Left() - STLangage->Width()) / 2.0));
    PPLangage->SetLeft(fw::ToInt32((ImageWell1->Left() - PPLangage->Width()) / 2.0));
    CBUpdAtStart->SetLeft(fw::ToInt32((ImageWell1->Left() - CBUpdAtStart->Width()) / 2.0));
    CBUpdAtStart->SetTop(14);
    CBUpdAtStart->SetVisible(true);
}

void PrefsDlg::FillLangages()
{
    // Filled in code: runs no Change handler.
    PPLangage->DeleteAllRows();
    PPLangage->AddRow(Verbaline::EnglishLangage);
    PPLangage->AddRow(Verbaline::FrenchLangage);
    PPLangage->AddRow(Verbaline::GermanLangage);
    PPLangage->SetListIndex(Verbaline::Langage);
}

// Always converts the length copied in when the dialog opened; a value
// typed but not confirmed is replaced.
void PrefsDlg::SelectUnit()
{
    EditNum& ef = *NEditA->EF;
    if (RBmm->Value()) {
        SetFieldUnit(0);
        // SetFieldUnit comes first so that the check SetText runs uses the new unit's limits. With
        // millimetre limits still in place, an inch value such as 3.94 would fall below the
        // minimum of 50.
        ef.SetText(fw::Format(Longueur, QStringLiteral("###.0")));
        NEditA->CTUnit->SetText(Verbaline::InMMUnits);
        Unit = 0;
    } else {
        SetFieldUnit(1);
        ef.SetText(fw::Format(Longueur / 25.4, QStringLiteral("###.00")));
        NEditA->CTUnit->SetText(Verbaline::InInchesUnits);
        Unit = 1;
    }
    // The converted text becomes the last accepted one, so a later refused text returns to it.
    ef.LastOkStr = ef.Text();
}

void PrefsDlg::FixeLangage()
{
    // Verbaline::SetLangage runs before the captions below read Verbaline's strings.
    Verbaline::SetLangage();
    ::PrefsDlg().SetTitle(Verbaline::PrefsDlgTitle);
    GBScaling->SetCaption(Verbaline::GBScalingCaption);
    NEditA->CTTitle->SetText(Verbaline::STAskLenghtText);
    STLangage->SetText(Verbaline::STLangageText);
    RBmm->SetCaption(Verbaline::MMUnits);
    RBInch->SetCaption(Verbaline::InchesUnits);
    FillLangages();
    STOrientation->SetText(Verbaline::STOrientationText);
    CBPortrait->SetCaption(Verbaline::CBOrientationPortrait);
    CBLandscape->SetCaption(Verbaline::CBOrientationLandscape);
}

// Takes the id from the numeric boxes and does nothing with it; the length is read from the field
// only when OK is pressed.
void PrefsDlg::CallValueChange(qint32 editId) { (void)editId; }

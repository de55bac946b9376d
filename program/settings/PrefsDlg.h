#pragma once
// The preferences dialog: check for updates at start, language (applied to
// the whole program at once) and root URL. Its calibration and orientation
// controls stay hidden and pass their values through.
#include "program/settings/ContainerNumEdit.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/EditField.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/ImageWell.h"
#include "platform/framework/Line.h"
#include "platform/framework/PopupMenu.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

class PrefsDlg : public fw::Window {
public:
    bool Ok = false;
    double Longueur = 0.0;
    bool MayChange = false;
    qint32 Unit = 0;
    qint32 Orientation = 0;

    fw::GroupBox* GBScaling = nullptr;
    fw::RadioButton* RBInch = nullptr;
    fw::RadioButton* RBmm = nullptr;
    fw::Line* Line1 = nullptr;
    fw::PushButton* PBOk = nullptr;
    fw::PushButton* PBCancel = nullptr;
    fw::PopupMenu* PPLangage = nullptr;
    fw::StaticText* STLangage = nullptr;
    fw::StaticText* STOrientation = nullptr;
    fw::CheckBox* CBPortrait = nullptr;
    fw::CheckBox* CBLandscape = nullptr;
    fw::ImageWell* ImageWell1 = nullptr;
    ContainerNumEdit* NEditA = nullptr;
    fw::CheckBox* CBUpdAtStart = nullptr;
    fw::EditField* EFRoot = nullptr;
    fw::StaticText* STRootName = nullptr;

    void RBInch_Action();
    void RBmm_Action();
    void PBOk_Action();
    void PBCancel_Action();
    void PPLangage_Change();
    void CBPortrait_Action();
    void CBLandscape_Action();
    void Event_Open() override { Init(); }
    void Event_Activate() override { Init(); }
    void Init();
    void SelectUnit();
    void FixeLangage();
    void CallValueChange(qint32 editId);

private:
    PrefsDlg();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The calibration field's value, limits, step and format for a unit.
    void SetFieldUnit(qint32 unit);
    void FillLangages();
    template <class T>
    friend T& fw::Singleton();
};

class PrefsDlg& PrefsDlg();

#pragma once
// The small modal dialog that edits the root URL.
#include "platform/framework/EditField.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

class DlgRootUrlChange : public fw::Window {
public:
    bool IsOk = false;

    fw::StaticText* STRootName = nullptr;
    fw::EditField* EFRoot = nullptr;
    fw::PushButton* PBOk = nullptr;
    fw::PushButton* PBCancel = nullptr;

    // Shows the stored root URL in EFRoot and runs the dialog modally.
    void ShowModalWithRootUrl();
    void PBOk_Action();
    void PBCancel_Action();
    // The close box ends the run like Cancel.
    void Event_Close() override;

private:
    DlgRootUrlChange();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <class T>
    friend T& fw::Singleton();
};

class DlgRootUrlChange& DlgRootUrlChange();

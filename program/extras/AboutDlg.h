#pragma once
// The About window: icon, IP address, version, description and a link to
// the home page. Its texts follow the current language at every activation.
#include "platform/framework/EditField.h"
#include "platform/framework/ImageWell.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/StaticText.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowRegistry.h"

class AboutDlg : public fw::Window {
public:
    fw::PushButton* PBOk = nullptr;
    fw::StaticText* STCopyright = nullptr;
    fw::StaticText* STVersion = nullptr;
    fw::StaticText* STLocalIP = nullptr;
    fw::ImageWell* ImageWell1 = nullptr;
    fw::StaticText* STUpdate = nullptr;
    fw::StaticText* STURL = nullptr;
    fw::EditField* EFAbout = nullptr;

    void PBOk_Action();
    bool STURL_MouseDown(qint32 x, qint32 y);
    void STURL_MouseEnter();
    void STURL_MouseExit();
    void Event_Open() override { Init(); }
    void Event_Activate() override { Init(); }
    void Init();

private:
    AboutDlg();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    template <class T>
    friend T& fw::Singleton();
};

class AboutDlg& AboutDlg();

#pragma once
// The program's application object: start-up, settings, preferences file,
// menu actions, page metrics.
#include "platform/framework/Application.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Picture.h"
#include "platform/framework/PrinterSetup.h"

#include <QString>
#include <memory>

namespace fw {
class Window;
}

class App : public fw::Application {
public:
    explicit App(fw::VersionNumbers version = {});

    void Event_Open() override;
    bool Event_CancelClose() override;
    bool _AidePreferences_Action();
    bool _AideApropos_Action();
    bool _FilePrtOptions_Action();
    bool _AideHelp_Action();
    bool _MenuShowHideTools_Action();
    bool _SubMenu0_Action();
    bool _SubMenu1_Action();
    bool _SubMenu2_Action();
    bool _SubMenu3_Action();
    bool _SubMenu4_Action();
    bool _SubMenu5_Action();
    bool _SubMenu6_Action();
    bool _SubMenu7_Action();
    bool _SubMenu8_Action();
    bool _SubMenu9_Action();
    bool _MenuItemSuppress_Action();
    bool _MenuCheckUpdate_Action();
    void ReadPreferences();
    bool WritePreferences();
    void PrinterSetUp();
    void DefaultPrinter();
    bool CheckFileError(const fw::FolderItemRef& f);
    void UpdateMenus();
    QString GetDateTimeStr(const QString& kind);
    void SetBgkPicture(const fw::Picture& picture, fw::Window& window);
    void ReadThisFile(const fw::FolderItemRef& file);
    bool DoClose();
    void DoPrefs();

    QString PreferencesFileName;
    qint32 PrefVersion = 0;
    double Longueur = 0.0;
    double Scale = 0.0;
    double DefaultLength = 0.0;
    qint32 Unit = 0;
    QString IPAdress;
    QString MACAdress;
    QString SubnetMask;
    bool PrinterExist = false;
    std::unique_ptr<fw::PrinterSetup> PtrSp;
    qint32 PageTop = 0, PageLeft = 0, PageHeight = 0, PageWidth = 0;
    qint32 PrintableHeightInPixels = 0, PrintableWidthInPixels = 0;
    qint32 Orientation = 0;
    qint32 VirtualPaperHeightInit_InPixels = 0, VirtualPaperWidthInit_InPixels = 0;
    QString PrefFile;
    double HPixelsPerMM = 0.0, VPixelsPerMM = 0.0;
    qint32 HorizontalResolution = 0, VerticalResolution = 0;
    fw::FolderItemRef PrefsFolder;
    bool PreferencesFileInUse = false;

    // The title built at the start of the Open event.
    QString ProgramTitle() const;

    // Binds the menu items to the actions above.
    void _ApplicationAddMenuHandlers();

private:
    // Page and printable sizes from PtrSp, for Orientation.
    void PageSizesForOrientation();
    // The page assumed without a printer, at 72 pixels per inch.
    void FallbackPage();

    // The preferences file could not be named and the user was told so:
    // said once a run.
    bool preferencesUnreachableTold_ = false;
};

// The application object registered at start-up.
class App& App();

// Start-up: makes the application object, its menu bar and the main window.
int _Startup(fw::VersionNumbers version);

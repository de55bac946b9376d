#include "program/core/App.h"

#include "program/core/MainMenuBar.h"
#include "program/core/Pictures.h"
#include "program/core/Verbaline.h"
#include "program/extras/AboutDlg.h"
#include "program/extras/OpenRecentModule.h"
#include "program/extras/SparkleModule.h"
#include "program/extras/SplashScreen.h"
#include "program/patcher/FeedUrls.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/NetworkInterface.h"
#include "platform/framework/Screen.h"
#include "platform/framework/TextFunctions.h"
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"
#include "platform/framework/WindowRegistry.h"

#include <QDateTime>
#include <QLocale>

namespace {
std::unique_ptr<class App>& Instance()
{
    static std::unique_ptr<class App> app;
    return app;
}
} // namespace

class App& App() { return *Instance(); }

App::App(fw::VersionNumbers version) : fw::Application(QStringLiteral("Feedwright"), version) { PrefVersion = 1; }

QString App::ProgramTitle() const
{
    return QStringLiteral("Feedwright  ") + QStringLiteral("Version ") + fw::Str(MajorVersion()) + u'.' +
           fw::Str(MinorVersion()) + fw::Str(BugVersion()) + QStringLiteral(" (Build ") + fw::Str(NonReleaseVersion()) +
           u')';
}

int _Startup(fw::VersionNumbers version)
{
    // _InitFileTypes: the program declares no document types.
    // _NewAppInstance
    Instance() = std::make_unique<class App>(version);
    fw::WindowRegistry::AtDestroyAll([] { Instance().reset(); });
    App().SetMenuBar(&MainMenuBar());
    App()._ApplicationAddMenuHandlers();
    // _MakeDefaultView: the main window, hidden by its design.
    MW();
    return 0;
}

void App::_ApplicationAddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("AidePreferences"), [this] { return _AidePreferences_Action(); });
    AddMenuHandler(QStringLiteral("AideApropos"), [this] { return _AideApropos_Action(); });
    AddMenuHandler(QStringLiteral("FilePrtOptions"), [this] { return _FilePrtOptions_Action(); });
    AddMenuHandler(QStringLiteral("AideHelp"), [this] { return _AideHelp_Action(); });
    AddMenuHandler(QStringLiteral("MenuShowHideTools"), [this] { return _MenuShowHideTools_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu0"), [this] { return _SubMenu0_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu1"), [this] { return _SubMenu1_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu2"), [this] { return _SubMenu2_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu3"), [this] { return _SubMenu3_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu4"), [this] { return _SubMenu4_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu5"), [this] { return _SubMenu5_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu6"), [this] { return _SubMenu6_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu7"), [this] { return _SubMenu7_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu8"), [this] { return _SubMenu8_Action(); });
    AddMenuHandler(QStringLiteral("SubMenu9"), [this] { return _SubMenu9_Action(); });
    AddMenuHandler(QStringLiteral("MenuItemSuppress"), [this] { return _MenuItemSuppress_Action(); });
    AddMenuHandler(QStringLiteral("MenuCheckUpdate"), [this] { return _MenuCheckUpdate_Action(); });
}

void App::Event_Open()
{
    // The title, from the build's version numbers.
    const QString title = ProgramTitle();
    // The format of the preferences file this program writes.
    PrefVersion = 2;
    // The Tools menu stays hidden.
    MenuTools()->SetVisible(false);
    // The splash's backdrop.
    SetBgkPicture(ADog(), SplashScreen());
    // The recent list starts empty; the preferences fill it.
    OpenRecentModule::InitRecents();
    // The calibration controls stay hidden; close the gap they leave.
    Verbaline::PaperScaling = false;
    PrefsDlg().GBScaling->SetVisible(Verbaline::PaperScaling);
    PrefsDlg().NEditA->SetVisible(Verbaline::PaperScaling);
    PrefsDlg().RBInch->SetVisible(Verbaline::PaperScaling);
    PrefsDlg().RBmm->SetVisible(Verbaline::PaperScaling);
    PrefsDlg().Line1->SetVisible(Verbaline::PaperScaling);
    if (!Verbaline::PaperScaling) {
        PrefsDlg().PBOk->SetTop(155);
        PrefsDlg().PBCancel->SetTop(PrefsDlg().PBOk->Top());
        PrefsDlg().SetHeight(PrefsDlg().PBOk->Top() + PrefsDlg().PBOk->Height() + 20);
    }
    // Centre the main window on the main screen.
    const fw::ScreenInfo screen = fw::Screen(0);
    MW().SetLeft(fw::ToInt32(screen.AvailableLeft + (screen.AvailableWidth - MW().Width()) / 2.0));
    MW().SetTop(fw::ToInt32((screen.AvailableTop + 20) + (screen.AvailableHeight - MW().Height()) / 2.0));
    // The preferences folder and file.
    PreferencesFileName = QStringLiteral("MacPrefsFeedwright.txt");
    fw::FolderItemRef preferences = fw::SpecialFolder::Preferences();
    PrefsFolder = preferences ? preferences->Child(QStringLiteral("Tinkerloft")) : nullptr;
    if (PrefsFolder && !PrefsFolder->Exists())
        PrefsFolder->CreateAsFolder();
    // Named as a child even when the folder is a file or could not be made:
    // the write then fails and says so, instead of landing beside it.
    const fw::FolderItemRef prefsFile = PrefsFolder ? PrefsFolder->Child(PreferencesFileName) : nullptr;
    PrefFile = prefsFile ? prefsFile->AbsolutePath() : QString();
    // Defaults, until the preferences file says otherwise.
    DefaultLength = 135.0;
    Longueur = DefaultLength;
    Verbaline::Langage = 0;
    Unit = 0;
    Orientation = 1;
    // English first, so that every text is set whatever the file holds.
    Verbaline::SetLangage();
    // The root URL starts empty; the Sparkle.framework source counts as
    // picked until the preferences say otherwise.
    Verbaline::StrBBB = Verbaline::StrAAA;
    PreferencesFileInUse = false;
    Verbaline::SparlkleFolderItemElsewhere = true;
    ReadPreferences();
    Scale = Longueur / 500.0;
    // The stored language, for every window.
    Verbaline::SetLangage();
    // Fill and show the splash.
    SplashScreen().STSplash->SetTextColor(QColor(0xFF, 0xFF, 0xFF));
    SplashScreen().STSplash->SetText(Verbaline::StrWelcome + fw::EndOfLine() + title + QStringLiteral(" !"));
    SplashScreen().STInfos->SetText(Verbaline::StrToStart);
    SplashScreen().STInfos->SetTextColor(QColor(0xFF, 0xFF, 0xFF));
    SplashScreen().SetVisible(true);
    SplashScreen().TimerSplash->SetEnabled(true);
    // Page metrics and the virtual paper.
    DefaultPrinter();
    VirtualPaperHeightInit_InPixels = fw::ToInt32(PrintableHeightInPixels / 72.0 * 25.4 / Scale);
    VirtualPaperWidthInit_InPixels = fw::ToInt32(PrintableWidthInPixels / 72.0 * 25.4 / Scale);
    // The addresses of network interface 0, for the About box.
    if (const auto nic = fw::GetNetworkInterface(0)) {
        IPAdress = nic->IPAddress;
        MACAdress = nic->MACAddress;
        SubnetMask = nic->SubnetMask;
    }
    // The main window's title; the tools item stays hidden.
    MW().SetTitle(title);
    MenuShowHideTools()->SetVisible(false);
    // The program's own update check.
    SparkleModule::InitSparkle();
    // Lay out the main window and show the pattern of a zip's URL.
    MW().DoResize();
    // A root URL is joined as the patch joins it; without one the pattern
    // shows where it goes.
    const QString pattern = QStringLiteral("Program_X.X.X.zip");
    MW().STURLPath->SetText(FeedUrls::RootIsSet(Verbaline::StrBBB)
                                ? FeedUrls::Base(Verbaline::StrPlistPath, Verbaline::StrBBB, QString()) + pattern
                                : fw::Replace(Verbaline::StrPlistPath, QStringLiteral("aaa/"), Verbaline::StrBBB) +
                                      pattern);
}

bool App::Event_CancelClose() { return DoClose(); }

bool App::DoClose()
{
    WritePreferences();
    UpdateMenus();
    return false;
}

void App::UpdateMenus() {}

void App::ReadThisFile(const fw::FolderItemRef&) {}

bool App::_AidePreferences_Action()
{
    DoPrefs();
    return false;
}

bool App::_AideApropos_Action()
{
    AboutDlg().ShowModal();
    return false;
}

bool App::_FilePrtOptions_Action()
{
    PrinterSetUp();
    return false;
}

bool App::_AideHelp_Action()
{
    fw::FolderItemRef f = fw::GetFolderItem(Verbaline::HelpFileName);
    if (f && f->Exists()) {
        f->Launch(true);
    } else {
        fw::MsgBox(Verbaline::UnableToOpenFile + Verbaline::HelpFileName + QStringLiteral(".") + fw::EndOfLine() +
                   Verbaline::LookFileOnTheWeb);
        fw::ShowURL(Verbaline::URLHelpFileName);
    }
    return false;
}

bool App::_MenuShowHideTools_Action() { return false; }

bool App::_SubMenu0_Action()
{
    OpenRecentModule::DoMenuRecents(0);
    return true;
}
bool App::_SubMenu1_Action()
{
    OpenRecentModule::DoMenuRecents(1);
    return true;
}
bool App::_SubMenu2_Action()
{
    OpenRecentModule::DoMenuRecents(2);
    return true;
}
bool App::_SubMenu3_Action()
{
    OpenRecentModule::DoMenuRecents(3);
    return true;
}
bool App::_SubMenu4_Action()
{
    OpenRecentModule::DoMenuRecents(4);
    return true;
}
bool App::_SubMenu5_Action()
{
    OpenRecentModule::DoMenuRecents(5);
    return true;
}
bool App::_SubMenu6_Action()
{
    OpenRecentModule::DoMenuRecents(6);
    return true;
}
bool App::_SubMenu7_Action()
{
    OpenRecentModule::DoMenuRecents(7);
    return true;
}
bool App::_SubMenu8_Action()
{
    OpenRecentModule::DoMenuRecents(8);
    return true;
}
bool App::_SubMenu9_Action()
{
    OpenRecentModule::DoMenuRecents(9);
    return true;
}

bool App::_MenuItemSuppress_Action()
{
    OpenRecentModule::InitRecents();
    WritePreferences();
    UpdateMenus();
    return true;
}

bool App::_MenuCheckUpdate_Action()
{
    try {
        if (SparkleModule::gSparkleOn && SparkleModule::Sparkle)
            SparkleModule::Sparkle->CheckForUpdates(true);
        return true;
    } catch (const kit::NSExceptionMBS& e) {
        fw::MsgBox(e.Message());
        return false;
    }
}

// Pictures and page metrics.

void App::SetBgkPicture(const fw::Picture& picture, fw::Window& window)
{
    if (picture.IsNull() || window.Width() <= 0 || window.Height() <= 0)
        return;
    const int pw = picture.Width();
    const int ph = picture.Height();
    const double rp = double(pw) / ph;
    const double rw = double(window.Width()) / window.Height();
    int sx, sy, sw, sh;
    if (rw < rp) {
        sh = ph;
        sw = fw::ToInt32(ph * rw);
        sx = fw::ToInt32((pw - sw) / 2.0);
        sy = 0;
    } else {
        sw = pw;
        sh = fw::ToInt32(pw / rw);
        sx = 0;
        sy = fw::ToInt32((ph - sh) / 2.0);
    }
    fw::Picture backdrop(window.Width(), window.Height(), fw::Screen(0).Depth);
    backdrop.Graphic().DrawPicture(picture, 0, 0, window.Width(), window.Height(), sx, sy, sw, sh);
    window.SetBackdrop(backdrop);
}

void App::PrinterSetUp()
{
    PrinterExist = false;
    // Cancelled or impossible: the landscape page assumed without a printer.
    auto fallback = [this] {
        Orientation = 2;
        FallbackPage();
    };
    try {
        if (!PtrSp)
            PtrSp = std::make_unique<fw::PrinterSetup>();
        if (PtrSp->PageSetupDialog()) {
            PageTop = PtrSp->PageTop();
            PageLeft = PtrSp->PageLeft();
            PageHeight = PtrSp->PageHeight();
            PageWidth = PtrSp->PageWidth();
            HorizontalResolution = PtrSp->HorizontalResolution();
            VerticalResolution = PtrSp->VerticalResolution();
            PrintableHeightInPixels = PtrSp->Height();
            PrintableWidthInPixels = PtrSp->Width();
            PrinterExist = true;
            Orientation = PtrSp->Landscape() ? 2 : 1;
        } else {
            fallback();
        }
    } catch (const std::exception&) {
        fallback();
    }
    HPixelsPerMM = HorizontalResolution / 25.4;
    VPixelsPerMM = VerticalResolution / 25.4;
}

void App::DefaultPrinter()
{
    PrinterExist = false;
    try {
        if (!PtrSp)
            PtrSp = std::make_unique<fw::PrinterSetup>();
        PtrSp->SetLandscape(Orientation == 2);
        PageTop = PtrSp->PageTop();
        PageLeft = PtrSp->PageLeft();
        HorizontalResolution = PtrSp->HorizontalResolution();
        VerticalResolution = PtrSp->VerticalResolution();
        PageSizesForOrientation();
        PrinterExist = true;
    } catch (const std::exception&) {
        FallbackPage();
    }
    HPixelsPerMM = HorizontalResolution / 25.4;
    VPixelsPerMM = VerticalResolution / 25.4;
}

void App::PageSizesForOrientation()
{
    // The setup answers in its own orientation; the program keeps portrait
    // values for orientation 1 and exchanges them for any other.
    if (Orientation == 1) {
        PageHeight = PtrSp->PageHeight();
        PageWidth = PtrSp->PageWidth();
        PrintableHeightInPixels = PtrSp->Height();
        PrintableWidthInPixels = PtrSp->Width();
    } else {
        PageHeight = PtrSp->PageWidth();
        PageWidth = PtrSp->PageHeight();
        PrintableHeightInPixels = PtrSp->Width();
        PrintableWidthInPixels = PtrSp->Height();
    }
}

void App::FallbackPage()
{
    HorizontalResolution = 72;
    VerticalResolution = 72;
    if (Orientation == 2) {
        PrintableWidthInPixels = 783;
        PrintableHeightInPixels = 559;
    } else {
        PrintableWidthInPixels = 559;
        PrintableHeightInPixels = 783;
    }
}

QString App::GetDateTimeStr(const QString& kind)
{
    const QString k = kind.toUpper();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    if (k == QLatin1String("LONG"))
        return locale.toString(now.date(), QLocale::LongFormat) + u' ' +
               locale.toString(now.time(), QLocale::LongFormat);
    if (k == QLatin1String("SHORT"))
        return locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
               locale.toString(now.time(), QLocale::LongFormat);
    return QString();
}

// The preferences file.

namespace {
// A failure inside the reader's or writer's guard.
struct PreferencesFailure {};

// When the preferences file cannot even be named (its folder could not be
// made), neither reader nor writer has a file to work on: say so once.
void WarnPreferencesFileUnreachable(bool& warned)
{
    if (warned)
        return;
    warned = true;
    fw::MsgBox(App().PreferencesFileName + QStringLiteral(": ") + Verbaline::StrDestDoesNotExistError,
               fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok, Verbaline::Warning + QStringLiteral(" !"));
}
} // namespace

bool App::WritePreferences()
{
    bool result = true;
    fw::FolderItemRef f = fw::GetFolderItem(PrefFile);
    if (!f) {
        WarnPreferencesFileUnreachable(preferencesUnreachableTold_);
        return false;
    }
    // The reader goes by line position: a value spread over two lines would
    // shift every later setting, so each value loses its line breaks (the
    // next-line character and the Unicode separators included).
    const auto oneLine = [](QString value) {
        value.removeIf([](QChar c) {
            return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
                   c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        });
        return value;
    };
    // The stream writes a temporary file that replaces the old one only when
    // closed, so a failed write leaves the previous file whole.
    std::unique_ptr<fw::TextOutputStream> out;
    try {
        PreferencesFileInUse = true;
        out = f->CreateTextFile();
        if (!out)
            throw PreferencesFailure();
        out->WriteLine(QStringLiteral("PrefsVersion"));
        out->WriteLine(fw::Str(PrefVersion));
        out->WriteLine(QStringLiteral("Ref Length"));
        out->WriteLine(fw::Format(Longueur, QStringLiteral("###.00000")));
        out->WriteLine(QStringLiteral("Units"));
        out->WriteLine(fw::Str(Unit));
        out->WriteLine(QStringLiteral("Langage"));
        out->WriteLine(fw::Str(Verbaline::Langage));
        out->WriteLine(QStringLiteral("Orientation"));
        out->WriteLine(fw::Str(Orientation));
        out->WriteLine(QStringLiteral("Old MW position"));
        out->WriteLine(fw::Str(MW().Top()));
        out->WriteLine(fw::Str(MW().Left()));
        out->WriteLine(QStringLiteral("NbrRecents"));
        out->WriteLine(fw::Str(OpenRecentModule::NbrRecents));
        for (int i = 1; i <= OpenRecentModule::NbrRecents; ++i)
            out->WriteLine(oneLine(OpenRecentModule::FilePathName[i - 1]));
        out->WriteLine(fw::Str(OpenRecentModule::IndexDefaultRecent));
        SparkleModule::WriteCheckStartPrefs(*out);
        out->WriteLine(oneLine(Verbaline::StrBBB));
        if (Verbaline::SparlkleFolderItemElsewhere) {
            out->WriteLine(QStringLiteral("1"));
            out->Write(oneLine(Verbaline::SparkleFolerPath));
        } else {
            out->WriteLine(QStringLiteral("0"));
        }
        if (!out->Close())
            throw PreferencesFailure();
        PreferencesFileInUse = false;
    } catch (const PreferencesFailure&) {
        CheckFileError(f);
        result = false;
    }
    return result;
}

void App::ReadPreferences()
{
    fw::FolderItemRef f = fw::GetFolderItem(PrefFile);
    if (!f) {
        WarnPreferencesFileUnreachable(preferencesUnreachableTold_);
        return;
    }
    if (!(f->Exists() && CheckFileError(f))) {
        WritePreferences();
        return;
    }
    std::unique_ptr<fw::TextInputStream> in;
    try {
        PreferencesFileInUse = true;
        in = f->OpenAsTextFile();
        if (!in)
            throw PreferencesFailure();
        in->ReadLine();
        const qint32 version = fw::ToInt32(fw::Val(in->ReadLine()));
        in->ReadLine();
        Longueur = fw::CDbl(in->ReadLine());
        Scale = Longueur / 500;
        in->ReadLine();
        Unit = fw::ToInt32(fw::Val(in->ReadLine()));
        in->ReadLine();
        Verbaline::Langage = fw::ToInt32(fw::Val(in->ReadLine()));
        in->ReadLine();
        Orientation = fw::ToInt32(fw::Val(in->ReadLine()));
        // The window's old position is not restored.
        in->ReadLine();
        in->ReadLine();
        in->ReadLine();
        OpenRecentModule::InitRecents();
        in->ReadLine();
        const qint32 count = fw::ToInt32(fw::Val(in->ReadLine()));
        // Whatever count the file claims, the paths end with the file.
        for (qint32 i = 1; i <= count && !in->AtEnd(); ++i)
            OpenRecentModule::AddRecent(in->ReadLine());
        OpenRecentModule::IndexDefaultRecent = fw::ToInt32(fw::Val(in->ReadLine()));
        OpenRecentModule::UnCheckRecentsMenus();
        SparkleModule::ReadCheckStartPrefs(*in);
        Verbaline::StrBBB = in->ReadLine();
        if (version > 1) {
            if (in->ReadLine() == QLatin1String("1")) {
                Verbaline::SparlkleFolderItemElsewhere = true;
                Verbaline::SparkleFolerPath = in->ReadLine();
            } else {
                Verbaline::SparlkleFolderItemElsewhere = false;
            }
        }
    } catch (const PreferencesFailure&) {
        fw::MsgBox(f->DisplayName() + QStringLiteral(". ") + Verbaline::ReadFileError,
                   fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok, Verbaline::Warning + QStringLiteral(" !"));
        WritePreferences();
    }
    if (in)
        in->Close();
    PreferencesFileInUse = false;
}

bool App::CheckFileError(const fw::FolderItemRef& f)
{
    const int code = f->LastErrorCode();
    if (code == 0)
        return true;
    // Where the user can mend the access: the preferences folder.
    const QString text = Verbaline::FileErrorText(code, PrefsFolder ? PrefsFolder->AbsolutePath() : QString());
    fw::MsgBox(f->DisplayName() + QStringLiteral(": ") + text, fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok,
               Verbaline::Warning + QStringLiteral(" !"));
    return false;
}

// The preferences dialog.

void App::DoPrefs()
{
    class PrefsDlg& dlg = PrefsDlg();
    dlg.Ok = false;
    Verbaline::ShowTools(false);
    dlg.Longueur = Longueur;
    dlg.Unit = Unit;
    dlg.Orientation = Orientation;
    // A language picked in the dialog is applied at once; Cancel undoes it.
    const qint32 formerLangage = Verbaline::Langage;
    dlg.EFRoot->SetText(Verbaline::StrBBB);
    dlg.CBUpdAtStart->SetValue(SparkleModule::CheckAtStart);
    dlg.ShowModal();
    if (dlg.Ok) {
        Longueur = dlg.Longueur;
        Scale = Longueur / 500.0;
        Unit = dlg.Unit;
        SparkleModule::CheckAtStart = dlg.CBUpdAtStart->Value();
        Orientation = dlg.Orientation;
        Verbaline::StrBBB = FeedUrls::Cleaned(dlg.EFRoot->Text());
        if (PrinterExist && PtrSp) {
            PtrSp->SetLandscape(Orientation == 2);
            HorizontalResolution = PtrSp->HorizontalResolution();
            VerticalResolution = PtrSp->VerticalResolution();
            PageSizesForOrientation();
        } else {
            FallbackPage();
        }
        WritePreferences();
        HPixelsPerMM = HorizontalResolution / 25.4;
        VPixelsPerMM = VerticalResolution / 25.4;
    } else {
        Verbaline::Langage = formerLangage;
        Verbaline::SetLangage();
    }
    Verbaline::ShowTools(true);
}

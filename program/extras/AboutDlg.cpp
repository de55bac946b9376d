/*
 * Builds the About window and keeps its texts in step with the current language. AboutDesign fixes
 * a 300 by 429 movable modal frame that cannot be resized; the constructor places every control
 * with placeholder texts, and Init, run at each open and activation, replaces them with
 * Verbaline's texts, the version and the IP address. The blue underlined text opens the home page
 * when clicked, and the Ok button only hides the window.
 */
#include "program/extras/AboutDlg.h"

#include "program/core/App.h"
#include "program/core/Pictures.h"
#include "program/core/Verbaline.h"
#include "platform/framework/MsgBox.h"

namespace {
fw::Window::Design AboutDesign()
{
    fw::Window::Design d;
    d.kind = fw::Window::Kind::MovableModal;
    d.width = 300;
    d.height = 429;
    d.resizable = false;
    d.closeBox = true;
    d.minimizeBox = true;
    // Placeholder title: Init replaces it with the translated one when the window opens.
    d.title = QString::fromUtf8("À propos");
    return d;
}
} // namespace

class AboutDlg& AboutDlg() { return fw::Singleton<class AboutDlg>(); }

// Its one caller shows it modally as soon as it is made, so it is not shown
// here: a window already visible could not become modal.
AboutDlg::AboutDlg() : fw::Window(AboutDesign())
{
    Layout();
    CreateControls();
}

void AboutDlg::Layout() {}

void AboutDlg::CreateControls() { _CreateControls0(); }

void AboutDlg::_CreateControls0()
{
    const QString untitled = QStringLiteral("Sans_titre");
    // Centred: x 110 plus half of the 80 width gives 150, half the window's 300; the image well
    // below does the same with 86 plus 64.
    PBOk = Add<fw::PushButton>(QStringLiteral("PBOk"), 110, 389, 80, 20, QStringLiteral("Ok"));
    PBOk->SetDefault(true);
    PBOk->Action = [this] { PBOk_Action(); };
    STCopyright = Add<fw::StaticText>(QStringLiteral("STCopyright"), 20, 200, 260, 20, untitled, 1);
    STVersion = Add<fw::StaticText>(QStringLiteral("STVersion"), 20, 178, 260, 20, untitled, 1);
    STLocalIP = Add<fw::StaticText>(QStringLiteral("STLocalIP"), 20, 155, 260, 20, untitled, 1);
    ImageWell1 = Add<fw::ImageWell>(QStringLiteral("ImageWell1"), 86, 14, 128, 128);
    ImageWell1->SetImage(Icon128());
    STUpdate = Add<fw::StaticText>(QStringLiteral("STUpdate"), 20, 335, 260, 20,
                                   QString::fromUtf8("Pour les mises à jour visiter le site:"), 1);
    STURL = Add<fw::StaticText>(QStringLiteral("STURL"), 20, 357, 260, 20, QStringLiteral("Tinkerloft"), 1);
    // Blue and underlined so the text reads as a link; the enter and exit handlers switch the
    // cursor to a pointing finger and back.
    STURL->SetTextColor(QColor(0x00, 0x00, 0xFF));
    STURL->SetUnderline(true);
    STURL->MouseDown = [this](int x, int y) { return STURL_MouseDown(x, y); };
    STURL->MouseEnter = [this] { STURL_MouseEnter(); };
    STURL->MouseExit = [this] { STURL_MouseExit(); };
    EFAbout = Add<fw::EditField>(QStringLiteral("EFAbout"), 20, 234, 260, 89, true);
    EFAbout->SetTextColor(Qt::black);
    EFAbout->SetBackColor(QColor(0xCB, 0xFC, 0xEA));
    EFAbout->SetTextAlign(0);
}

void AboutDlg::PBOk_Action() { Hide(); }

bool AboutDlg::STURL_MouseDown(qint32 x, qint32 y)
{
    (void)x;
    (void)y;
    // The address is read at click time, not when the control was made.
    fw::ShowURL(Verbaline::TinkerSiteURL);
    return false;
}

void AboutDlg::STURL_MouseEnter() { STURL->SetMouseCursor(fw::Cursor::PointingFinger); }

void AboutDlg::STURL_MouseExit() { STURL->SetMouseCursor(fw::Cursor::Arrow); }

void AboutDlg::Init()
{
    STCopyright->SetText(Verbaline::STCopyrightText);
    SetTitle(Verbaline::AboutDlgTitle + QStringLiteral("Feedwright") + QStringLiteral("..."));
    // No separator is added, so any space before the version must come from the translated text.
    STVersion->SetText(Verbaline::STVersionText + App().LongVersion());
    // The colon is added here, between the translated label and the address.
    STLocalIP->SetText(Verbaline::STLocalIPText + u':' + App().IPAdress);
    STUpdate->SetText(Verbaline::STUpdateText);
    EFAbout->SetText(Verbaline::AboutStr);
}

#include "ProgramFixture.h"

#include "program/core/Verbaline.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <functional>

using RootUrlDialog = ProgramFixture;

namespace {
auto TypeAndPress(const QString& text, bool ok)
{
    return [text, ok](fw::Window&) {
        DlgRootUrlChange().EFRoot->Type(text);
        (ok ? DlgRootUrlChange().PBOk : DlgRootUrlChange().PBCancel)->Push();
    };
}
} // namespace

TEST_F(RootUrlDialog, OkBeforeAnyOpenStoresTheUrlAndRecomposesTheZipUrl)
{
    Open();
    MW().EFFolderName->SetText(QStringLiteral("Tools"));
    user->WillDoInModal(TypeAndPress(QStringLiteral("www.example.org/"), true));
    MW().PBChangeMainUrl->Push();
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("www.example.org/"));
    EXPECT_TRUE(PrefsBytes().contains("\nwww.example.org/\n"));
    EXPECT_EQ(MW().EditField1->Text(), QString());
    // No name or version yet: nothing between the "_" and the ".zip".
    EXPECT_EQ(MW().STURLPath->Text(), QStringLiteral("http://www.example.org/Tools/_.zip"));
}

TEST_F(RootUrlDialog, OkWithTheStoredUrlStillWritesThePreferences)
{
    Open();
    Verbaline::StrBBB = QStringLiteral("same/");
    QFile::remove(PrefsPath());
    user->WillDoInModal(TypeAndPress(QStringLiteral("same/"), true));
    MW().PBChangeMainUrl->Push();
    EXPECT_TRUE(PrefsBytes().contains("\nsame/\n"));
}

TEST_F(RootUrlDialog, CancelAndTheCloseBoxChangeNothing)
{
    Open();
    Verbaline::StrBBB = QStringLiteral("kept/");
    QFile::remove(PrefsPath());
    user->WillDoInModal(TypeAndPress(QStringLiteral("other/"), false));
    MW().PBChangeMainUrl->Push();
    user->WillDoInModal([](fw::Window& w) {
        DlgRootUrlChange().EFRoot->Type(QStringLiteral("other/"));
        w.Close();
    });
    MW().PBChangeMainUrl->Push();
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("kept/"));
    EXPECT_FALSE(QFile::exists(PrefsPath()));
}

TEST_F(RootUrlDialog, ReturnPressesOk_EscapeLeavesAsCancelDoes)
{
    Open();
    Verbaline::StrBBB = QStringLiteral("kept/");
    QFile::remove(PrefsPath());
    const struct {
        Qt::Key key;
        bool ok;
        QString stored;
    } cases[] = {
        {Qt::Key_Escape, false, QStringLiteral("kept/")},
        {Qt::Key_Return, true, QStringLiteral("typed/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        user->WillDoInModal([&c](fw::Window& w) {
            DlgRootUrlChange().EFRoot->SetText(QStringLiteral("typed/"));
            // Keys reach the shortcuts once the window has become active.
            QApplication::processEvents();
            QTest::keyClick(w.TopLevel(), c.key);
        });
        MW().PBChangeMainUrl->Push();
        EXPECT_FALSE(DlgRootUrlChange().Visible());
        EXPECT_EQ(DlgRootUrlChange().IsOk, c.ok);
        EXPECT_EQ(Verbaline::StrBBB, c.stored);
    }
}

// With no root URL and no folder, the zip's address is the scheme and the
// file name, joined with nothing between them.
TEST_F(RootUrlDialog, EmptyRootAndFolder_TheLabelIsTheSchemeThenTheZipName)
{
    Open();
    MW().EFFolderName->SetText(QString());
    user->WillDoInModal([](fw::Window&) {
        DlgRootUrlChange().EFRoot->SetText(QString());
        DlgRootUrlChange().PBOk->Push();
    });
    MW().PBChangeMainUrl->Push();
    EXPECT_EQ(Verbaline::StrBBB, QString());
    EXPECT_EQ(MW().STURLPath->Text(), QStringLiteral("http://_.zip"));
}

// The field shows the stored root URL each time the dialog opens; coming back
// to it from another window keeps what was typed.
TEST_F(RootUrlDialog, TheFieldIsFilledWhenTheDialogOpensAndKeepsTypedTextOnReactivation)
{
    Open();
    Verbaline::StrBBB = QStringLiteral("stored/");
    user->WillDoInModal([](fw::Window& w) {
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("stored/"));
        DlgRootUrlChange().EFRoot->Type(QStringLiteral("typed/"));
        w.RaiseDeactivate();
        w.RaiseActivate();
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("typed/"));
        DlgRootUrlChange().PBOk->Push();
    });
    DlgRootUrlChange().ShowModalWithRootUrl();
    EXPECT_TRUE(DlgRootUrlChange().IsOk);
    EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("typed/"));

    // Opened again: the stored root URL, not what was typed last time.
    user->WillDoInModal([](fw::Window&) {
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("stored/"));
        DlgRootUrlChange().PBCancel->Push();
    });
    DlgRootUrlChange().ShowModalWithRootUrl();
    EXPECT_FALSE(DlgRootUrlChange().IsOk);
}

// A pasted line break or blanks around the URL never reach the stored root
// URL, whichever dialog confirmed it; the scheme typed stays.
TEST_F(RootUrlDialog, BothDialogsStoreTheRootUrlWithoutBlanksOrControlCharacters)
{
    Open();
    App().PrinterExist = false;
    const QString pasted = QStringLiteral("  https://updates.example.org/apps/\r\n");
    const QString clean = QStringLiteral("https://updates.example.org/apps/");
    const struct {
        const char* name;
        std::function<void()> confirm; // pastes into the dialog's field and presses OK
    } roads[] = {
        {"root URL dialog",
         [&] {
             user->WillDoInModal([&](fw::Window&) {
                 DlgRootUrlChange().EFRoot->SetText(pasted);
                 DlgRootUrlChange().PBOk->Push();
             });
             MW().PBChangeMainUrl->Push();
             EXPECT_EQ(MW().STURLPath->Text(), clean + QStringLiteral("Tools/_.zip"));
         }},
        {"preferences dialog",
         [&] {
             user->WillDoInModal([&](fw::Window&) {
                 PrefsDlg().EFRoot->SetText(pasted);
                 PrefsDlg().PBOk->Push();
             });
             App().DoPrefs();
         }},
    };
    MW().EFFolderName->SetText(QStringLiteral("Tools"));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        Verbaline::StrBBB = QStringLiteral("before/");
        road.confirm();
        EXPECT_EQ(Verbaline::StrBBB, clean);
        EXPECT_TRUE(PrefsBytes().contains("\nhttps://updates.example.org/apps/\n1\n"));
    }
}

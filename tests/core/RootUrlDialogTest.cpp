#include "ProgramFixture.h"

#include "program/core/Verbaline.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/MW.h"

#include <QFile>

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

TEST_F(RootUrlDialog, OkWithTheTextUnchangedStillWritesThePreferences)
{
    Open();
    Verbaline::StrBBB = QStringLiteral("same/");
    QFile::remove(PrefsPath());
    user->WillDoInModal([](fw::Window&) {
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("same/")) << "Activate refreshes the field";
        DlgRootUrlChange().PBOk->Push();
    });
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

TEST_F(RootUrlDialog, ReturnPressesOkAndTypedTextIsReplacedOnReactivation)
{
    Open();
    EXPECT_TRUE(DlgRootUrlChange().PBOk->IsDefault());
    EXPECT_FALSE(DlgRootUrlChange().PBCancel->IsCancel());
    Verbaline::StrBBB = QStringLiteral("stored/");
    user->WillDoInModal([](fw::Window& w) {
        DlgRootUrlChange().EFRoot->Type(QStringLiteral("typed/"));
        w.RaiseDeactivate();
        w.RaiseActivate();
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("stored/"));
        DlgRootUrlChange().PBCancel->Push();
    });
    MW().PBChangeMainUrl->Push();
}

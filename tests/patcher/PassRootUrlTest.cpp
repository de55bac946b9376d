// A root URL set in the preferences while a pass is open: the pass keeps the
// preview it showed, its message says why Save 1 refuses it, and "Change
// root URL" takes the stored root URL into it.
#include "program/patcher/DlgRootUrlChange.h"
#include "program/settings/PrefsDlg.h"

#include "PatchRoad.h"

using namespace patchroad;

TEST_F(PatchRoadTest, RootUrlSetInThePreferencesDuringAPass_SaveOneSaysThePassHasNone_ChangeRootUrlTakesItIn)
{
    Verbaline::StrBBB.clear();
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    const QByteArray before = ReadFile(bundle + u"/Contents/Info.plist");
    Open(bundle);
    const QString preview = MW().EditField1->Text();

    App().PrinterExist = false;
    user->WillDoInModal([](fw::Window&) {
        PrefsDlg().EFRoot->SetText(QStringLiteral("www.example.com/apps/"));
        PrefsDlg().PBOk->Push();
    });
    App().DoPrefs();
    ASSERT_EQ(Verbaline::StrBBB, QStringLiteral("www.example.com/apps/"));
    EXPECT_EQ(MW().EditField1->Text(), preview);

    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_EQ(LastMessage(), Verbaline::StrRootUrlFirst);
    EXPECT_TRUE(LastMessage().contains(u"this preview was prepared without a root URL"));
    EXPECT_EQ(MW().gEdit, 1);
    EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), before);

    // The dialog opens on the stored root URL; Ok takes it into the pass.
    user->WillDoInModal([](fw::Window&) {
        EXPECT_EQ(DlgRootUrlChange().EFRoot->Text(), QStringLiteral("www.example.com/apps/"));
        DlgRootUrlChange().PBOk->Push();
    });
    MW().PBChangeMainUrl_Action();
    MW().PBSave_Action();
    EXPECT_EQ(MW().gEdit, 2);
    EXPECT_EQ(PlistString(ReadFile(bundle + u"/Contents/Info.plist"), "SUFeedURL"),
              "http://www.example.com/apps/Foo/Foo.xml");
}

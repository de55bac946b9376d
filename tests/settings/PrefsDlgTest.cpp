/*
 * Drives the preferences dialog through the app's preferences menu action and checks what it shows
 * and what OK or Cancel leave behind. SetUp starts the program against the built bundle, opens the
 * app and marks that no printer exists. Each test queues what the user does inside the modal
 * dialog with RunPrefs, then inspects App, Verbaline, SparkleModule, the main window and the
 * preferences file. OK stores the settings and rewrites the file; Cancel puts the language back
 * and writes nothing. The file is read as lines in which each value follows its label.
 */
#include "program/core/App.h"
#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/SparkleModule.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/Application.h"
#include "platform/framework/MenuItem.h"
#include "support/UserFixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PrefsDlgTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
        _Startup({1, 2, 3, 45});
        App().Event_Open();
        // Without a printer, OK fills the page metrics from the fixed values checked in the
        // page-metrics test.
        App().PrinterExist = false;
    }
    QString PrefsPath() const { return home->Config() + u"/Tinkerloft/MacPrefsFeedwright.txt"_s; }
    // The file's lines, or none when there is no file.
    QStringList PrefsLines() const
    {
        QFile f(PrefsPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Lines are split on newline only.
        return QString::fromUtf8(f.readAll()).split(u'\n');
    }
    QString StoredAfter(const QString& label) const
    {
        const QStringList lines = PrefsLines();
        const qsizetype i = lines.indexOf(label);
        // Labels are matched as whole lines; an absent label or one on the last line gives
        // <missing>, so an empty stored value stays distinct from none.
        return i >= 0 && i + 1 < lines.size() ? lines[i + 1] : u"<missing>"_s;
    }
    void RemovePrefsFile() const { QFile::remove(PrefsPath()); }
    // Runs Help > Preferences with what the user does in the dialog.
    void RunPrefs(std::function<void(class PrefsDlg&)> action)
    {
        // The action runs once the dialog is modal; every action here ends by closing it, through
        // a button or a key.
        user->WillDoInModal([action](fw::Window&) { action(PrefsDlg()); });
        // Checks after this call see the dialog already closed.
        App()._AidePreferences_Action();
    }
    static void PressOk(class PrefsDlg& dlg) { dlg.PBOk->Push(); }
    static void PressCancel(class PrefsDlg& dlg) { dlg.PBCancel->Push(); }
};

TEST_F(PrefsDlgTest, ShownDialog_HasTheLayoutOfThisProgram)
{
    RunPrefs([](class PrefsDlg& dlg) {
        // The dialog keeps its own size and places; the calibration controls exist but stay
        // hidden.
        EXPECT_EQ(dlg.Width(), 539);
        EXPECT_EQ(dlg.Height(), 195);
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_EQ(dlg.Title(), u"Preferences"_s);
        const auto at = [](const fw::Control* c, int left, int top) {
            EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
            EXPECT_EQ(c->Left(), left) << c->Name().toStdString();
            EXPECT_EQ(c->Top(), top) << c->Name().toStdString();
        };
        at(dlg.CBUpdAtStart, 35, 14);
        EXPECT_EQ(dlg.CBUpdAtStart->Width(), 306);
        at(dlg.STLangage, 118, 44);
        at(dlg.PPLangage, 118, 68);
        EXPECT_EQ(dlg.STLangage->Width(), 140);
        EXPECT_EQ(dlg.PPLangage->Width(), 140);
        at(dlg.STRootName, 27, 122);
        at(dlg.EFRoot, 97, 120);
        at(dlg.ImageWell1, 376, 14);
        at(dlg.PBOk, 132, 155);
        at(dlg.PBCancel, 308, 155);
        for (const fw::Control* hidden :
             std::initializer_list<const fw::Control*>{dlg.GBScaling, dlg.RBInch, dlg.RBmm, dlg.Line1, dlg.NEditA,
                                                       dlg.STOrientation, dlg.CBPortrait, dlg.CBLandscape})
            EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
        EXPECT_EQ(dlg.Line1->Length(), 500.0);

        EXPECT_EQ(dlg.PPLangage->ListCount(), 3);
        EXPECT_EQ(dlg.PPLangage->List(2), u"German"_s);
        EXPECT_EQ(dlg.PPLangage->ListIndex(), 0);
        EXPECT_EQ(dlg.STLangage->Text(), u"Langage choice"_s);
        EXPECT_FALSE(dlg.ImageWell1->Image().IsNull());

        // The hidden calibration entry is still set up and placed.
        const EditNum& ef = *dlg.NEditA->EF;
        EXPECT_EQ(ef.Text(), u"135.0"_s);
        EXPECT_EQ(ef.Value, 135.0);
        EXPECT_EQ(ef.MinValue, 50.0);
        EXPECT_EQ(ef.MaxValue, 200.0);
        EXPECT_EQ(ef.Pas, 0.5);
        EXPECT_TRUE(ef.SilentMode);
        EXPECT_EQ(ef.EditID, 1);
        EXPECT_EQ(dlg.NEditA->CTUnit->Text(), u"(in mm)"_s);
        // The calibration box keeps its one-row height of 29 at top 168.
        EXPECT_EQ(dlg.NEditA->Top(), 168);
        EXPECT_EQ(dlg.NEditA->Height(), 29);
        PressCancel(dlg);
    });
    EXPECT_FALSE(PrefsDlg().Visible());
}

TEST_F(PrefsDlgTest, OkWithoutEdits_RecomputesScaleAndRewritesTheFileOnly)
{
    Verbaline::StrBBB = u"http://www.example.com/apps/"_s;
    SparkleModule::CheckAtStart = true;
    // Scale starts at 0, so 0.27 shows OK recomputed it from the length of 135.
    App().Scale = 0.0;
    // With no file beforehand, its existence afterwards shows OK wrote it.
    RemovePrefsFile();
    RunPrefs(PressOk);

    EXPECT_EQ(App().Longueur, 135.0);
    EXPECT_DOUBLE_EQ(App().Scale, 0.27);
    EXPECT_EQ(App().Unit, 0);
    EXPECT_EQ(App().Orientation, 1);
    EXPECT_EQ(Verbaline::StrBBB, u"http://www.example.com/apps/"_s);
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::Langage, 0);
    EXPECT_TRUE(QFile::exists(PrefsPath()));
    // Lengths are stored with five decimals.
    EXPECT_EQ(StoredAfter(u"Ref Length"_s), u"135.00000"_s);
}

TEST_F(PrefsDlgTest, PickingFrench_RetextsEverythingAtOnce_CancelRestoresEnglish)
{
    RemovePrefsFile();
    RunPrefs([](class PrefsDlg& dlg) {
        // The pick takes effect at once, before OK, in the dialog, the menu item and the main
        // window.
        dlg.PPLangage->Pick(1);
        EXPECT_EQ(Verbaline::Langage, 1);
        EXPECT_EQ(dlg.Title(), QString::fromUtf8("Préférences"));
        EXPECT_EQ(dlg.STLangage->Text(), u"Choix du langage"_s);
        EXPECT_EQ(dlg.PBCancel->Caption(), u"Annuler"_s);
        EXPECT_EQ(dlg.STRootName->Text(), u"URL racine"_s);
        EXPECT_EQ(dlg.CBUpdAtStart->Caption(), QString::fromUtf8("Vérifier les mises à jour au démarrage"));
        EXPECT_EQ(dlg.PPLangage->List(0), u"Anglais"_s);
        EXPECT_EQ(dlg.PPLangage->ListIndex(), 1);
        EXPECT_EQ(AidePreferences()->Text(), QString::fromUtf8("Préférences..."));
        EXPECT_EQ(MW().PBSave->Caption(), u"Enregistrer"_s);
        PressCancel(dlg);
    });

    // Cancel sets the language back to 0 and retexts all three places in English, without writing
    // the file.
    EXPECT_EQ(Verbaline::Langage, 0);
    EXPECT_EQ(AidePreferences()->Text(), u"Preferences..."_s);
    EXPECT_EQ(MW().PBSave->Caption(), u"Save"_s);
    EXPECT_EQ(PrefsDlg().PBCancel->Caption(), u"Cancel"_s);
    EXPECT_FALSE(QFile::exists(PrefsPath()));

    // Reopened, the dialog starts from the restored English state.
    RunPrefs([](class PrefsDlg& dlg) {
        EXPECT_EQ(dlg.PPLangage->ListIndex(), 0);
        EXPECT_EQ(dlg.PPLangage->List(1), u"French"_s);
        EXPECT_EQ(dlg.Title(), u"Preferences"_s);
        PressCancel(dlg);
    });
}

TEST_F(PrefsDlgTest, PickingGermanAndOk_KeepsGermanAndStoresIt)
{
    RunPrefs([](class PrefsDlg& dlg) {
        dlg.PPLangage->Pick(2);
        PressOk(dlg);
    });
    EXPECT_EQ(Verbaline::Langage, 2);
    EXPECT_EQ(MW().PBSave->Caption(), u"Speichern"_s);
    // The language is stored as its list index.
    EXPECT_EQ(StoredAfter(u"Langage"_s), u"2"_s);
}

TEST_F(PrefsDlgTest, CheckAtStartAndRootUrl_TakenByOk)
{
    SparkleModule::CheckAtStart = false;
    Verbaline::StrBBB = u"http://old/"_s;
    RunPrefs([](class PrefsDlg& dlg) {
        EXPECT_EQ(dlg.EFRoot->Text(), u"http://old/"_s);
        EXPECT_FALSE(dlg.CBUpdAtStart->Value());
        dlg.CBUpdAtStart->Click();
        // Typing an empty text clears the root URL, and OK takes it as empty.
        dlg.EFRoot->Type(QString());
        PressOk(dlg);
    });
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::StrBBB, QString());
    EXPECT_EQ(StoredAfter(u"CheckAtStart"_s), u"1"_s);
    const QStringList lines = PrefsLines();
    const qsizetype i = lines.indexOf(u"CheckAtStart"_s);
    ASSERT_GE(i, 0);
    // lines.value returns the default only past the end, so an empty line here is the stored empty
    // URL, right after the check-at-start value.
    EXPECT_EQ(lines.value(i + 2, u"<missing>"_s), QString()) << "the root URL follows the check-at-start value";
}

TEST_F(PrefsDlgTest, CheckAtStartAndRootUrl_IgnoredByCancel)
{
    SparkleModule::CheckAtStart = true;
    Verbaline::StrBBB = u"http://old/"_s;
    RemovePrefsFile();
    RunPrefs([](class PrefsDlg& dlg) {
        // Both edits are made and then dropped by Cancel.
        dlg.CBUpdAtStart->Click();
        dlg.EFRoot->Type(u"http://new/"_s);
        PressCancel(dlg);
    });
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::StrBBB, u"http://old/"_s);
    EXPECT_FALSE(QFile::exists(PrefsPath()));
}

TEST_F(PrefsDlgTest, ReturnIsOk_EscapeIsCancel)
{
    RemovePrefsFile();
    RunPrefs([](class PrefsDlg& dlg) {
        dlg.PPLangage->Pick(1);
        // Keys reach the shortcuts once the window has become active.
        QApplication::processEvents();
        QTest::keyClick(dlg.TopLevel(), Qt::Key_Escape);
    });
    EXPECT_EQ(Verbaline::Langage, 0);
    EXPECT_FALSE(QFile::exists(PrefsPath()));

    RunPrefs([](class PrefsDlg& dlg) {
        QApplication::processEvents();
        // Return pushes OK, which sets Ok and writes the file.
        QTest::keyClick(dlg.TopLevel(), Qt::Key_Return);
    });
    EXPECT_TRUE(PrefsDlg().Ok);
    EXPECT_TRUE(QFile::exists(PrefsPath()));
}

TEST_F(PrefsDlgTest, Reactivation_KeepsWhatTheUserSet)
{
    SparkleModule::CheckAtStart = false;
    RunPrefs([](class PrefsDlg& dlg) {
        dlg.EFRoot->Type(u"http://typed/"_s);
        dlg.CBUpdAtStart->Click();
        dlg.PPLangage->Pick(2);
        // Losing and regaining activation must not reload the controls from the stored settings;
        // the German pick keeps its German list.
        dlg.RaiseDeactivate();
        dlg.RaiseActivate();
        EXPECT_EQ(dlg.EFRoot->Text(), u"http://typed/"_s);
        EXPECT_TRUE(dlg.CBUpdAtStart->Value());
        EXPECT_EQ(dlg.PPLangage->ListIndex(), 2);
        EXPECT_EQ(dlg.PPLangage->List(0), u"Englisch"_s);
        PressCancel(dlg);
    });
}

TEST_F(PrefsDlgTest, PageMetricsWithoutPrinter_FollowTheOrientation)
{
    // Orientation 1 gives a 559 by 783 pixel page at 72 per inch; orientation 2 swaps them.
    for (const auto& [orientation, width, height] : {std::tuple{1, 559, 783}, std::tuple{2, 783, 559}}) {
        App().Orientation = orientation;
        // PageHeight and PageWidth get values of their own to show OK leaves them as given.
        App().PageHeight = 11;
        App().PageWidth = 22;
        RunPrefs(PressOk);
        EXPECT_EQ(App().Orientation, orientation);
        EXPECT_EQ(App().PrintableWidthInPixels, width);
        EXPECT_EQ(App().PrintableHeightInPixels, height);
        EXPECT_EQ(App().HorizontalResolution, 72);
        EXPECT_EQ(App().VerticalResolution, 72);
        // 72 pixels per inch over 25.4 mm per inch.
        EXPECT_DOUBLE_EQ(App().HPixelsPerMM, 72 / 25.4);
        EXPECT_DOUBLE_EQ(App().VPixelsPerMM, 72 / 25.4);
        EXPECT_EQ(App().PageHeight, 11);
        EXPECT_EQ(App().PageWidth, 22);
    }
}

TEST_F(PrefsDlgTest, InchesFromTheFile_PassThroughOkUnchanged)
{
    App().Unit = 1;
    App().Longueur = 135.0;
    RunPrefs([](class PrefsDlg& dlg) {
        // 135 mm shows in inches as 5.31, from 135 / 25.4 = 5.3149... with two decimals.
        EXPECT_EQ(dlg.NEditA->EF->Text(), u"5.31"_s);
        EXPECT_EQ(dlg.NEditA->CTUnit->Text(), u"(in inches)"_s);
        EXPECT_TRUE(dlg.RBInch->Value());
        EXPECT_FALSE(dlg.RBmm->Value());
        PressOk(dlg);
    });
    EXPECT_EQ(App().Unit, 1);
    // Longueur stays 135, not the 134.874 that 5.31 inches would give.
    EXPECT_DOUBLE_EQ(App().Longueur, 135.0);
}

// The calibration group is hidden in this program; its code still runs.
TEST_F(PrefsDlgTest, UnitButtons_ShowTheLengthInTheirUnit)
{
    RunPrefs([](class PrefsDlg& dlg) {
        // The unit buttons exclude each other and set the dialog's Unit.
        dlg.RBInch->Click();
        EXPECT_FALSE(dlg.RBmm->Value());
        EXPECT_EQ(dlg.Unit, 1);
        EXPECT_EQ(dlg.NEditA->EF->Text(), u"5.31"_s);
        // The converted text also becomes the field's fallback.
        EXPECT_EQ(dlg.NEditA->EF->LastOkStr, u"5.31"_s);
        EXPECT_EQ(dlg.NEditA->CTUnit->Text(), u"(in inches)"_s);
        dlg.RBmm->Click();
        EXPECT_FALSE(dlg.RBInch->Value());
        EXPECT_EQ(dlg.Unit, 0);
        EXPECT_EQ(dlg.NEditA->EF->Text(), u"135.0"_s);
        EXPECT_EQ(dlg.NEditA->CTUnit->Text(), u"(in mm)"_s);
        PressCancel(dlg);
    });
    // Cancel leaves the app's unit as it was.
    EXPECT_EQ(App().Unit, 0);
}

} // namespace

/*
 * Tests that setting Verbaline::Langage and then calling Verbaline::SetLangage re-texts menus,
 * windows and dialogs. It also covers file-error wording, Qt's own dialogs, the help item, the
 * tools palette and the page-setup fallback. Every test writes the language before calling
 * SetLangage, because the texts are read back live from the program's singleton windows and global
 * menu items. Language 0 is English, 1 French and 2 German, as the expected tables show. Values
 * outside 0 to 2 leave the texts as they were.
 */
#include "ProgramFixture.h"

#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/SparkleModule.h"
#include "program/extras/Tools.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/FolderItem.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>

using LanguageAndMenu = ProgramFixture;
using namespace Qt::StringLiterals;

namespace {
// Holds one sample text from each place the language switch reaches: menus, the main window, two
// dialogs, the preferences check box and the help file name.
struct Shown {
    QString fileMenu, openButton, rootDialogTitle, tools, checkUpdate, updAtStart, cancel, about, help;
};

// Reads the texts as they are now, so it must be called after SetLangage to see that language's
// texts.
Shown Current()
{
    return {FichierMenu()->Text(),
            MW().PBOpenApp->Caption(),
            DlgRootUrlChange().Title(),
            Tools().Title(),
            MenuCheckUpdate()->Text(),
            PrefsDlg().CBUpdAtStart->Caption(),
            DlgRootUrlChange().PBCancel->Caption(),
            AideApropos()->Text(),
            Verbaline::HelpFileName};
}

// Compares field by field so that a failure names the exact text that differs, not just the whole
// record.
void ExpectShown(const Shown& a, const Shown& b)
{
    EXPECT_EQ(a.fileMenu, b.fileMenu);
    EXPECT_EQ(a.openButton, b.openButton);
    EXPECT_EQ(a.rootDialogTitle, b.rootDialogTitle);
    EXPECT_EQ(a.tools, b.tools);
    EXPECT_EQ(a.checkUpdate, b.checkUpdate);
    EXPECT_EQ(a.updAtStart, b.updAtStart);
    EXPECT_EQ(a.cancel, b.cancel);
    EXPECT_EQ(a.about, b.about);
    EXPECT_EQ(a.help, b.help);
}
} // namespace

TEST_F(LanguageAndMenu, EachLanguageSetsItsOwnTexts)
{
    // Rows are indexed by language number: 0 English, 1 French, 2 German.
    const Shown expected[] = {
        {"&File", "Open an application", "Change root URL", "Tools", "Check for update", "Check for updates at start",
         "Cancel", "About Feedwright...", "MacHelpFeedwrightEnglish.pdf"},
        {"&Fichier", "Ouvrir une application", "Changement d'URL racine", "Outils", "Vérifier les mises à jour",
         "Vérifier les mises à jour au démarrage", "Annuler", "À propos de Feedwright...",
         "MacHelpFeedwrightFrench.pdf"},
        {"& Datei", "Öffnen einer Anwendung", "Änderung der Stamm-URL", "Extras", "Nach Updates suchen",
         "Nach Updates beim Start", "Abbrechen", "ÜberFeedwright...", "MacHelpFeedwrightGerman.pdf"},
    };
    for (int lang = 0; lang < 3; ++lang) {
        SCOPED_TRACE(lang);
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        ExpectShown(Current(), expected[lang]);
    }
    // Checked after the loop, when language 2 was the last one set. That is why the web help
    // address ends in the German document's name.
    EXPECT_EQ(Verbaline::STVersionText, QStringLiteral("Version"));
    EXPECT_EQ(Verbaline::URLHelpFileName,
              QStringLiteral("http://www.example.com/Tinkerloft/Contents/Feedwright/MacHelpFeedwrightGerman.pdf"));
}

TEST_F(LanguageAndMenu, AFileErrorsCauseIsNamedInEachLanguage)
{
    // From the system's error through the framework's code to the words the
    // user reads; the unknown ones give their number instead.
    const struct {
        // The errno value as the system reports it.
        int systemError;
        // The framework's own code, which FileErrorText turns into words.
        int code;
        const char16_t* text[3];
    } cases[] = {
        {ENOSPC, 106, {u"The disk is full", u"Le disque est plein", u"Der Datenträger ist voll"}},
        {EDQUOT,
         107,
         {u"The disk quota is exceeded", u"Le quota de disque est dépassé",
          u"Das Speicherkontingent ist überschritten"}},
        {EFBIG, 108, {u"File too large", u"Fichier trop volumineux", u"Datei zu groß"}},
        {EROFS,
         109,
         {u"The volume is read-only", u"Le volume est en lecture seule", u"Das Volume ist schreibgeschützt"}},
        {EACCES,
         102,
         {u"Access denied. Adjust your access right in folder ",
          u"Accès non autorisé. Ajuster vos droits d'accés dans le répertoire ",
          u"Zugriff verweigert. Anpassen der Zugriffsberechtigungen in das Verzeichnis"}},
        {EPERM,
         102,
         {u"Access denied. Adjust your access right in folder ",
          u"Accès non autorisé. Ajuster vos droits d'accés dans le répertoire ",
          u"Zugriff verweigert. Anpassen der Zugriffsberechtigungen in das Verzeichnis"}},
        {ENOENT, 101, {u"File not found", u"Fichier introuvable", u"Datei nicht gefunden"}},
        {ENOMEM, 103, {u"Out of memory", u"Mémoire insuffisante", u"Nicht genügend Speicher"}},
        {EIO,
         -1005,
         {u"Unknown error I/O  (-1005).", u"Erreur inconnue E/S  (-1005).", u"Unknown error I / O (-1005)."}},
    };
    // Every language is checked against every error, so a missing translation shows up under its
    // own language and errno.
    for (int lang = 0; lang < 3; ++lang) {
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "language " << lang << ", errno " << c.systemError);
            // EACCES and EPERM both map to 102. EIO has no word of its own and maps to -1005,
            // whose text repeats the number.
            EXPECT_EQ(fw::ErrorCode::FromErrno(c.systemError), c.code);
            EXPECT_EQ(Verbaline::FileErrorText(c.code), QString::fromUtf16(c.text[lang]));
        }
    }
    // The framework's own codes that no system error gives.
    Verbaline::Langage = 0;
    Verbaline::SetLangage();
    // Codes 100, 104 and 105 come from no errno in the table above, so they are checked directly
    // in English.
    EXPECT_EQ(Verbaline::FileErrorText(100), QStringLiteral("Destination does not exist"));
    EXPECT_EQ(Verbaline::FileErrorText(104), QStringLiteral("File in use"));
    EXPECT_EQ(Verbaline::FileErrorText(105), QStringLiteral("Invalid name"));
    // -5000 gives the same access-denied words as 102.
    EXPECT_EQ(Verbaline::FileErrorText(-5000), QStringLiteral("Access denied. Adjust your access right in folder "));
    // Any other code, 7 here, falls to the unknown-error text with the number in brackets.
    EXPECT_EQ(Verbaline::FileErrorText(7), QStringLiteral("Unknown error I/O  (7)."));
}

TEST_F(LanguageAndMenu, AnUnknownLanguageChangesNoTextButSetsTheFixedValues)
{
    // Both a number just past the last language and a negative one are tried.
    for (int lang : {3, -1}) {
        Verbaline::Langage = 1;
        Verbaline::SetLangage();
        const Shown french = Current();
        // The fixed values are cleared or zeroed first, so their values afterwards prove that
        // SetLangage sets them even for a language it does not know.
        Verbaline::StrPlistPath.clear();
        Verbaline::OKPressed = 0;
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        // The texts still match the French ones captured before, so an unknown language re-texts
        // nothing.
        ExpectShown(Current(), french);
        EXPECT_EQ(Verbaline::StrPlistPath, QStringLiteral("http://aaa/"));
        EXPECT_EQ(Verbaline::StrPlistKey, QStringLiteral("   <key>SUFeedURL</key>"));
        EXPECT_EQ(Verbaline::OKPressed, 1);
        // NoPressed is only checked, not reset beforehand.
        EXPECT_EQ(Verbaline::NoPressed, 7);
    }
}

TEST_F(LanguageAndMenu, BeforeAnyLanguageTheButtonsGetEmptyCaptions)
{
    // With the shared Ok and Cancel strings emptied and an unknown language, nothing fills them
    // again. The button captions then show that those buttons take their captions from StrOk and
    // StrCancel.
    Verbaline::StrOk.clear();
    Verbaline::StrCancel.clear();
    Verbaline::Langage = 3;
    Verbaline::SetLangage();
    EXPECT_EQ(PrefsDlg().PBOk->Caption(), QString());
    EXPECT_EQ(DlgRootUrlChange().PBCancel->Caption(), QString());
}

TEST_F(LanguageAndMenu, RunningTwiceGivesWhatRunningOnceGives)
{
    Verbaline::Langage = 0;
    Verbaline::SetLangage();
    const Shown once = Current();
    const QString about = Verbaline::AboutStr;
    // A second call with the same language must not add anything to the texts it builds.
    Verbaline::SetLangage();
    ExpectShown(Current(), once);
    EXPECT_EQ(Verbaline::AboutStr, about);
    EXPECT_EQ(Verbaline::HelpFileName, QStringLiteral("MacHelpFeedwrightEnglish.pdf"));
    // Four line breaks and no trailing one make five lines. A second run that appended text would
    // change this count.
    EXPECT_EQ(about.count(QLatin1Char('\n')), 4);
    EXPECT_FALSE(about.endsWith(QLatin1Char('\n')));
}

TEST_F(LanguageAndMenu, NeverAssignedTextsStayEmpty_AndTheFrameworkDialogSaysWhatItAsksForInEachLanguage)
{
    QStringList titles;
    for (int lang = 0; lang < 3; ++lang) {
        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        // These two strings stay empty whatever the language.
        EXPECT_TRUE(Verbaline::StrNotAnApp.isEmpty());
        EXPECT_TRUE(Verbaline::StrAAA.isEmpty());
        EXPECT_TRUE(Verbaline::StrWhereIsSparkle.contains(u"Sparkle.framework"));
        EXPECT_TRUE(Verbaline::StrFindSparkle.contains(u"Sparkle.framework"));
        titles << Verbaline::StrWhereIsSparkle;
    }
    // After duplicates are removed, three distinct titles remain, so the Sparkle prompt really
    // differs in each language.
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), 3);
}

// The open and folder dialogs and the standard buttons are Qt's own: they
// follow the interface language, switched at run time with it, and so do the
// numbers, sizes and dates that Qt writes.
TEST_F(LanguageAndMenu, QtsOwnDialogsAndButtonsSpeakTheInterfaceLanguage)
{
    // French and German come first and English last, so each case switches away from another
    // language and the run ends back in English.
    const struct {
        int lang;
        QString cancel, lookIn;
        QLocale::Language locale;
    } cases[] = {
        {1, u"Annuler"_s, u"Voir dans :"_s, QLocale::French},
        {2, u"Abbrechen"_s, u"Suchen in:"_s, QLocale::German},
        {0, u"Cancel"_s, u"Look in:"_s, QLocale::English},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Verbaline::Langage = c.lang;
        Verbaline::SetLangage();
        // SetLangage also changes the default QLocale, which is what Qt uses to format numbers and
        // dates.
        EXPECT_EQ(QLocale().language(), c.locale);
        // A fresh Qt button box shows whether Qt's translations were switched along with the
        // program's own texts.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), c.cancel);
        QFileDialog dialog;
        // Without this option the platform's native dialog could be used, and it has no
        // lookInLabel child to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>(u"lookInLabel"_s);
        ASSERT_NE(lookIn, nullptr);
        EXPECT_EQ(lookIn->text(), c.lookIn);
    }
}

TEST_F(LanguageAndMenu, ItemsNothingReTextsKeepTheirDesignTexts)
{
    // German is set, yet the items below keep their design texts, some French and one English,
    // because the language switch does not re-text them.
    Verbaline::Langage = 2;
    Verbaline::SetLangage();
    EXPECT_EQ(MainMenuBar().Child(QStringLiteral("FileQuit"))->Text(), QStringLiteral("Quitter"));
    EXPECT_EQ(MainMenuBar().Child(QStringLiteral("EditCut"))->Text(), QStringLiteral("Couper"));
    EXPECT_EQ(MenuItemSuppress()->Text(), QStringLiteral("Delete recents"));
    // Shortcuts are left alone by the switch as well.
    EXPECT_EQ(MainMenuBar().Child(QStringLiteral("FileQuit"))->Shortcut(), QStringLiteral("Cmd+Q"));
    EXPECT_EQ(AideHelp()->Shortcut(), QStringLiteral("F1"));
}

TEST_F(LanguageAndMenu, AccessorsFindTheOneItemEveryTime)
{
    // Each accessor must return the same item pointer on every call. SubMenu(9) must be the very
    // item that SubMenu9 returns.
    EXPECT_EQ(SubMenu8(), SubMenu8());
    EXPECT_EQ(SubMenu(9), SubMenu9());
    EXPECT_EQ(AideApropos()->ItemKind(), fw::MenuItem::Kind::About);
    EXPECT_EQ(AidePreferences()->ItemKind(), fw::MenuItem::Kind::Preferences);
    EXPECT_TRUE(UntitledSeparator()->IsSeparator());
}

TEST_F(LanguageAndMenu, HelpOpensTheDocumentBesideTheApplication)
{
    QTemporaryDir beside;
    // Points the application at a bundle inside a temporary folder, so "beside the application"
    // means that folder.
    fw::Application::SetBundleForTesting(beside.path() + QStringLiteral("/Feedwright.app"));
    Verbaline::Langage = 1;
    Verbaline::SetLangage();
    // An empty file with the French document's name is enough: it only has to exist where the help
    // item looks for it.
    QFile pdf(beside.path() + QStringLiteral("/MacHelpFeedwrightFrench.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    AideHelp()->Choose();
    // The help item opens the file directly: one launch of that path, no message, no web address.
    ASSERT_EQ(user->launches.size(), 1u);
    EXPECT_EQ(user->launches[0], pdf.fileName());
    EXPECT_TRUE(user->messages.empty());
    EXPECT_TRUE(user->urls.empty());
}

TEST_F(LanguageAndMenu, MissingHelpIsNamedThenTheWebCopyOpens)
{
    QTemporaryDir beside;
    fw::Application::SetBundleForTesting(beside.path() + QStringLiteral("/Feedwright.app"));
    Verbaline::Langage = 0;
    Verbaline::SetLangage();
    // Tells the fixture's user that one message is expected before the help item raises it.
    user->ExpectMessage();
    AideHelp()->Choose();
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(user->messages[0].text, QStringLiteral("Unable to find file MacHelpFeedwrightEnglish.pdf.\n"
                                                     "Try to locate the file on the web."));
    // The missing-help message carries an empty title.
    EXPECT_EQ(user->messages[0].title, QString());
    ASSERT_EQ(user->urls.size(), 1u);
    // After the message the web copy is opened, at the address SetLangage built for the current
    // language.
    EXPECT_EQ(user->urls[0], Verbaline::URLHelpFileName);
}

TEST_F(LanguageAndMenu, ShowToolsDoesNothingAndThePaletteStaysHidden)
{
    Open();
    // Choosing the show/hide tools item has no visible effect.
    MainMenuBar().Child(QStringLiteral("MenuShowHideTools"))->Choose();
    EXPECT_FALSE(Tools().Visible());
}

TEST_F(LanguageAndMenu, PageSetupCancelledOrImpossibleFallsBackToALandscapePage)
{
    // The user cancels the page setup, which leads to the same landscape fallback as a failing
    // setup.
    user->WillAnswerPageSetup(false);
    App().Orientation = 1;
    FilePrtOptions()->Choose();
    // Orientation goes from 1 to 2, with a printable area of 783 by 559 at 72 dots per inch. That
    // is 72 / 25.4, about 2.835 pixels per millimetre.
    EXPECT_EQ(App().Orientation, 2);
    EXPECT_EQ(App().HorizontalResolution, 72);
    EXPECT_EQ(App().PrintableWidthInPixels, 783);
    EXPECT_EQ(App().PrintableHeightInPixels, 559);
    EXPECT_DOUBLE_EQ(App().VPixelsPerMM, 72 / 25.4);
    EXPECT_FALSE(App().PrinterExist);
}

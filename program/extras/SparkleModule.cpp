/*
 * Sets up the program's own update checker from the framework folder beside the executable, runs
 * its quiet or interactive check, translates the module's texts and keeps the check-at-start
 * preference. InitSparkle must run first: it makes the checker, sets gSparkleOn and registers the
 * checker's release with the window teardown. Until then CheckUpdate returns without checking. The
 * preference is stored as a label line followed by "1" or "0".
 */
#include "program/extras/SparkleModule.h"

#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/Application.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/WindowRegistry.h"

namespace SparkleModule {

using Verbaline::Tr;

namespace {
// The framework folder beside the running executable; "" when there is no
// such place, which leaves the checker uninitialised.
QString FrameworkBesideExecutable()
{
    const fw::Application* app = fw::TheApplication();
    const fw::FolderItemRef executable = app ? app->ExecutableFile() : nullptr;
    const fw::FolderItemRef folder = executable ? executable->Parent() : nullptr;
    const fw::FolderItemRef framework = folder ? folder->Child(QStringLiteral("Sparkle.framework")) : nullptr;
    return framework ? framework->NativePath() : QString();
}
} // namespace

void InitSparkle()
{
    try {
        Sparkle = kit::NewChecker<TSparkle>(FrameworkBesideExecutable());
        // Released with the windows, while the Qt application still runs.
        fw::WindowRegistry::AtDestroyAll([] {
            gSparkleOn = false;
            Sparkle.reset();
        });
        if (!Sparkle->Initialized()) {
            fw::MsgBox(StrSparkleInitError);
        } else {
            gSparkleOn = true;
            // This is the quiet check; TSparkle turns a newer version found by it into the
            // interactive check.
            if (CheckAtStart)
                CheckUpdate(false);
        }
        MenuCheckUpdate()->SetVisible(gSparkleOn);
    } catch (const kit::NSExceptionMBS& e) {
        fw::MsgBox(e.Message());
    }
}

void CheckUpdate(bool b)
{
    try {
        if (!gSparkleOn || !Sparkle)
            return;
        // true asks for the interactive check, false for the quiet status check.
        if (b)
            Sparkle->CheckForUpdates(true);
        else
            Sparkle->CheckStatus();
    } catch (const kit::NSExceptionMBS& e) {
        fw::MsgBox(e.Message());
    }
}

void SetLangageSparkle()
{
    const int lang = Verbaline::Langage;
    // Each Tr lists English, French and German in that order; a Langage outside 0 to 2 leaves
    // every text and caption as it was.
    if (lang < 0 || lang > 2)
        return;
    StrSparkleInitError = Tr{u"Failed to initialize Sparkle", u"Echec à l'initialisation de Sparkle",
                             u"Fehler bei der Initialisierung von Sparkle"}(lang);
    StrYourApp = Tr{u"Your application ", u"Votre application ", u"Ihre Anwendung "}(lang);
    StrUptoDate = Tr{u" is up to date.", u" est à jour.", u" ist auf dem neuesten Stand."}(lang);
    MenuCheckUpdate()->SetText(Tr{u"Check for update", u"Vérifier les mises à jour", u"Nach Updates suchen"}(lang));
    StrNewerVersion = Tr{u"A newer version ", u"Une version plus récente ", u"Eine neuere Version "}(lang);
    StrOf = Tr{u" of ", u" de ", u" von "}(lang);
    PrefsDlg().CBUpdAtStart->SetCaption(
        Tr{u"Check for updates at start", u"Vérifier les mises à jour au démarrage", u"Nach Updates beim Start"}(lang));
    StrwWishUpdate = Tr{u"Do you wish to update?", u"Voulez-vous mettre à jour ?", u"Möchten Sie aktualisieren?"}(lang);
    StrUrl = Tr{u"Address: ", u"Adresse : ", u"Adresse: "}(lang);
    StrCannotLoadCURL = Tr{u"Cannot reach the update site.", u"Impossible de joindre le site des mises à jour.",
                           u"Die Update-Website ist nicht erreichbar."}(lang);
    StrErrorInCompression =
        Tr{u"The compression of the appliacation has failed.", u"Echec de la compression de l'application.",
           u"Fehler bei der Komprimierung der Anwendung."}(lang);
}

void ReadCheckStartPrefs(fw::TextInputStream& stream)
{
    stream.ReadLine(); // the label
    // Only an exact "1" turns the check on; any other line, an empty one included, turns it off.
    CheckAtStart = stream.ReadLine() == QLatin1String("1");
}

void WriteCheckStartPrefs(fw::TextOutputStream& stream)
{
    // These are the same two lines, label first, that ReadCheckStartPrefs reads back.
    stream.WriteLine(QStringLiteral("CheckAtStart"));
    stream.WriteLine(CheckAtStart ? QStringLiteral("1") : QStringLiteral("0"));
}

// Assigning a fresh State keeps every alias reference in the header bound, since they all refer to
// members of this one object.
void ResetState() { state = State{}; }

} // namespace SparkleModule

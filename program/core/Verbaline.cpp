/*
 * Sets the program's shared texts for the chosen language and retitles menus, buttons and dialogs
 * to match. After that it sets values that do not depend on the language. SetLangage reads Langage
 * once: for 0, 1 or 2 it rewrites every text, and for any other value it leaves them as they were
 * and runs only its closing part. The texts are globals that other code reads, so SetLangage has
 * to run before they are shown. FileErrorText turns an fw::ErrorCode into one of these texts, and
 * ResetState replaces the shared state.
 */
#include "program/core/Verbaline.h"

#include "program/core/MainMenuBar.h"
#include "program/extras/SparkleModule.h"
#include "program/extras/Tools.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/MW.h"
#include "program/settings/PrefsDlg.h"
#include "platform/framework/Application.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/TextFunctions.h"

namespace Verbaline {

namespace {
// The web folder from which URLHelpFileName is built. It ends with a slash, so appending the help
// file name gives a path inside that folder.
const QString kWebHelpFolder = QStringLiteral("http://www.example.com/Tinkerloft/Contents/Feedwright/");
} // namespace

// Each Tr below lists its texts as English, French, German. That order matches the codes 0, 1 and
// 2 that are mapped to en, fr and de, and the text for lang is taken.
void SetLangage()
{
    const int lang = Langage;
    // Any value other than 0, 1 or 2 skips the whole block, and every text keeps what it held
    // before. For example, Langage 3 leaves the menus in their current language, and only the part
    // after the block runs.
    if (lang >= 0 && lang <= 2) {
        // The platform's own dialogs and buttons speak the same language,
        // and numbers, sizes and dates are written as it writes them.
        fw::Application::SetLanguage(lang == 1   ? QStringLiteral("fr")
                                     : lang == 2 ? QStringLiteral("de")
                                                 : QStringLiteral("en"));
        // Menus.
        FichierMenu()->SetText(Tr{u"&File", u"&Fichier", u"& Datei"}(lang));
        // The menu items are reached through accessors that look each item up by name on every
        // call. SetText is called straight on the result, so these items must already be in the
        // bar when this runs.
        FilePrtOptions()->SetText(Tr{u"Printer options...", u"Mise en page...", u"Seite einrichten ..."}(lang));
        EditMenu()->SetText(Tr{u"Edit", u"Édition", u"Bearbeiten"}(lang));
        AideMenu()->SetText(Tr{u"Help", u"Aide", u"Hilfe"}(lang));
        // AboutDlgTitle must be set before the About item's text just below, which is built from
        // it.
        AboutDlgTitle = Tr{u"About ", u"À propos de ", u"Über"}(lang);
        MenuTools()->SetText(Tr{u"Tools", u"Outils", u"Extras"}(lang));
        MenuShowHideTools()->SetText(Tr{u"Show tools", u"Montrer les outils", u"Zeige die Werkzeuge"}(lang));
        // For lang 0 the About item reads as the About title, then the program name, then three
        // dots. Moving this above the AboutDlgTitle assignment would use the title left by the
        // previous call.
        AideApropos()->SetText(AboutDlgTitle + QStringLiteral("Feedwright") + QStringLiteral("..."));
        AidePreferences()->SetText(Tr{u"Preferences...", u"Préférences...", u"Einstellungen ..."}(lang));
        AideHelp()->SetText(Tr{u"Feedwright help...", u"Aide de Feedwright...", u"HilfeFeedwright..."}(lang));
        // Only the recent submenu's own title changes here. Its ten slots and its delete item keep
        // the texts they already have.
        MenuOpenRecent()->SetText(Tr{u"Open recents(s)...", u"Ouvrir récents(s)...", u"Öffnen jüngsten (n )..."}(lang));

        // Preferences-dialog texts.
        PrefsDlgTitle = Tr{u"Preferences", u"Préférences", u"Einstellungen"}(lang);
        // The preferences dialog's texts are only stored in globals here. Unlike its Ok and Cancel
        // buttons further down, nothing in this function puts them on the dialog.
        GBScalingCaption = Tr{u"Screen calibration", u"Étalonnage de l'écran", u"Kalibrierung des Bildschirms"}(lang);
        STAskLenghtText = Tr{u"Set the red stroke length", u"Donnez la longueur du trait rouge",
                             u"Geben Sie die Länge der roten Linie"}(lang);
        MMUnits = Tr{u"mm", u"mm", u"mm"}(lang);
        InchesUnits = Tr{u"inches", u"pouces", u"inch"}(lang);
        InMMUnits = Tr{u"(in mm)", u"(en mm)", u"(in mm)"}(lang);
        InInchesUnits = Tr{u"(in inches)", u"(en pouces)", u"(inch)"}(lang);
        // The language names are written in the current language. For example, lang 1 gives
        // Anglais, Français and Allemand, so a list built from them reads in the language now in
        // use.
        EnglishLangage = Tr{u"English", u"Anglais", u"Englisch"}(lang);
        FrenchLangage = Tr{u"French", u"Français", u"Französisch"}(lang);
        GermanLangage = Tr{u"German", u"Allemand", u"Deutsch"}(lang);
        STLangageText = Tr{u"Langage choice", u"Choix du langage", u"Auswahl der Sprache"}(lang);

        // About-box texts, orientation texts, the open button.
        STCopyrightText = QStringLiteral("Copyright © 2009 Tinkerloft");
        // STVersionText and STLocalIPText are labels. The English and French version labels end
        // with a space, so a version number can follow directly.
        STVersionText = Tr{u"Version ", u"Version ", u"Version"}(lang);
        STLocalIPText = Tr{u"Local IP adress", u"Adresse IP locale", u"lokale IP-Adresse"}(lang);
        STUpdateText = Tr{u"For updates, visit the site:", u"Pour les mises à jour visiter le site:",
                          u"Für die Aktualisierung der Website:"}(lang);
        STOrientationText = Tr{u"Paper orientation", u"Orientation du papier", u"Ausrichtung des Papiers"}(lang);
        CBOrientationPortrait = Tr{u"Portrait", u"Portrait", u"Portrait"}(lang);
        CBOrientationLandscape = Tr{u"Landscape", u"Paysage", u"Landschaft"}(lang);
        // The main window's open button gets its caption directly. The stored texts around it only
        // take effect where other code reads them.
        MW().PBOpenApp->SetCaption(
            Tr{u"Open an application", u"Ouvrir une application", u"Öffnen einer Anwendung"}(lang));

        // Help and web addresses, built from their first piece on every run.
        HelpFileName = QStringLiteral("MacHelp");
        // The line above resets HelpFileName to its first piece before the rest is appended, so a
        // second call does not append twice. For example, lang 1 gives MacHelp, then the program
        // name, then French.pdf.
        HelpFileName =
            HelpFileName + QStringLiteral("Feedwright") + Tr{u"English.pdf", u"French.pdf", u"German.pdf"}(lang);
        TinkerSiteURL = QStringLiteral("http://www.example.com/Tinkerloft/index.html");
        // This must come after HelpFileName, because it is the web help folder followed by the
        // file name just built for the same language.
        URLHelpFileName = kWebHelpFolder + HelpFileName;
        UnableToOpenFile =
            Tr{u"Unable to find file ", u"Impossible de trouver le fichier ", u"Datei nicht gefunden"}(lang);
        LookFileOnTheWeb = Tr{u"Try to locate the file on the web.", u"Essai pour localiser le fichier sur le web.",
                              u"Versuch, um die Datei auf dem Web."}(lang);

        // The About text: five lines joined by the line end.
        const QString eol = fw::EndOfLine();
        // The About text is built in three assignments. The first replaces any earlier text, so
        // repeated calls do not grow it, and the next two append to it. Lines one to four each end
        // with the platform line end from fw::EndOfLine; the fifth has none.
        AboutStr =
            Tr{u"     Feedwright is an utility for patching an application using Sparkle.framework v.1.1 (from Monkeybread Software).",
               u"     Feedwright est un utilitaire pour patcher une application employant Sparkle.framework v1.1 (de Monkeybread Software).",
               u"   Feedwrightist ein Programm für eine Anwendung patcher verwendet Sparkle.framework v1.1 (von Monkeybread Software)."}(
                lang) +
            eol + Tr{u"     Type F1 for access", u"     Tapez F1 fpour accéder", u"Geben Sie F1 fpour Zugriff"}(lang) +
            eol + Tr{u"to the help file.", u"au fichier d'aide.", u"in der Hilfe."}(lang) + eol;
        AboutStr = AboutStr +
                   Tr{u"     Modificaion date: February 26 2009", u"     Date de modification: 26 février 2009",
                      u"Datum der Änderung: 26. Februar 2009"}(lang) +
                   eol;
        AboutStr = AboutStr + Tr{u"     Creation date     : January 20 2009",
                                 u"     Date de création       : 20 janvier 2009", u"Erstellt: 20. Januar 2009"}(lang);

        // File errors, buttons, the texts nothing shows, the splash.
        StrDestDoesNotExistError =
            Tr{u"Destination does not exist", u"La destination n'existe pas", u"Das Ziel ist nicht vorhanden"}(lang);
        // FileErrorText below returns these file texts for their codes. StrDestDoesNotExistError
        // is returned for DestinationDoesNotExist, and StrAccessDenied for both access-denied
        // codes.
        StrFileNotFound = Tr{u"File not found", u"Fichier introuvable", u"Datei nicht gefunden"}(lang);
        StrAccessDenied = Tr{u"Access denied. Adjust your access right in folder ",
                             u"Accès non autorisé. Ajuster vos droits d'accés dans le répertoire ",
                             u"Zugriff verweigert. Anpassen der Zugriffsberechtigungen in das Verzeichnis"}(lang);
        StrNotEnoughMemory = Tr{u"Out of memory", u"Mémoire insuffisante", u"Nicht genügend Speicher"}(lang);
        StrFileInUse = Tr{u"File in use", u"Fichier en cours d'utilisation", u"Datei wird verwendet"}(lang);
        StrInvalidName = Tr{u"Invalid name", u"Nom invalide", u"Ungültiger Name"}(lang);
        // Warning is a title word, and the read and write texts end with a period so that they
        // stand alone.
        Warning = Tr{u"Warning", u"Attention", u"Warnung"}(lang);
        ReadFileError = Tr{u"Read error.", u"Erreur de lecture.", u"Fehler beim Lesen."}(lang);
        WriteFileError = Tr{u"Write error.", u"Erreur d'écriture.", u"Fehler beim Schreiben."}(lang);
        UnKnownError = Tr{u"Unknown error I/O ", u"Erreur inconnue E/S ", u"Unknown error I / O"}(lang);
        // These are the button words. StrOk and StrCancel are also put on the preferences and
        // root-URL dialogs after this block, so they must be set before that point.
        StrOk = Tr{u"Ok", u"Ok", u"Ok"}(lang);
        StrCancel = Tr{u"Cancel", u"Annuler", u"Abbrechen"}(lang);
        StrYes = Tr{u"Yes", u"Oui", u"Ja"}(lang);
        StrNo = Tr{u"No", u"Non", u"Nein"}(lang);
        StrAbort = Tr{u"Abort", u"Abandonner", u"Abbrechen"}(lang);
        StrRetry = Tr{u"Retry", u"Réessayer", u"Wiederholen"}(lang);
        StrIgnore = Tr{u"Ignore", u"Ignorer", u"Ignorieren"}(lang);
        // Both limit texts end with a space in every language, so a number can follow. For
        // example, the English maximum text followed by 100.
        StrEditNumMax = Tr{u"This value should be less than ", u"Cette valeur doit être inférieure à ",
                           u"Dieser Wert sollte kleiner sein als "}(lang);
        StrEditNumMin = Tr{u"This value should be greater than ", u"Cette valeur doit être supérieure à ",
                           u"Dieser Wert sollte größer sein als "}(lang);
        LastWarningBeforeLiving = Tr{u"Quit anyway?", u"Quitter quand même ?", u"Trotzdem beenden?"}(lang);
        StrWelcome = Tr{u"Wellcome in", u"Bienvenue dans", u"Willkommen"}(lang);
        StrToStart = Tr{u"Click in the window to start...", u"Cliquez dans la fenêtre pour démarrer...",
                        u"Klicken Sie im Fenster zu starten ..."}(lang);

        // Tools title, patcher messages, main window, root-URL dialog.
        Tools().SetTitle(Tr{u"Tools", u"Outils", u"Extras"}(lang));
        // These are messages about installing the framework into an application. StrFindSparkle
        // and StrNotSparkle both ask for the framework folder or a folder holding it; the second
        // also says why the last choice was refused.
        StrSparkleInstallOk = Tr{u"The installation  of Sparkle.FrameWork in the application is successfull.",
                                 u"Installation  de Sparkle.FrameWork dans l'application est réussie.",
                                 u"Installation von Sparkle.FrameWork in der Anwendung erfolgreich ist."}(lang);
        StrSparkleAlereadyThere =
            Tr{u"Sparkle.FrameWork was already installed.", u"Sparkle.FrameWork était déjà installé.",
               u"Sparkle.FrameWork war bereits installiert."}(lang);
        StrWhereIsSparkle =
            Tr{u"Where is Sparkle.framework?", u"Où est Sparkle.framework ?", u"Wo ist Sparkle.framework?"}(lang);
        StrFindSparkle = Tr{u"Choose the Sparkle.framework folder, or the folder that holds it.",
                            u"Choisissez le dossier Sparkle.framework, ou le dossier qui le contient.",
                            u"Wählen Sie den Ordner Sparkle.framework oder den Ordner, der ihn enthält."}(lang);
        StrNotSparkle = Tr{u"This folder is not Sparkle.framework and holds none. Choose the Sparkle.framework "
                           u"folder, or the folder that holds it.",
                           u"Ce dossier n'est pas Sparkle.framework et n'en contient pas. Choisissez le dossier "
                           u"Sparkle.framework, ou le dossier qui le contient.",
                           u"Dieser Ordner ist nicht Sparkle.framework und enthält keinen. Wählen Sie den Ordner "
                           u"Sparkle.framework oder den Ordner, der ihn enthält."}(lang);
        // Each reason here is one kind of item found inside the framework. The kinds are: a link
        // that is absolute, a link that climbs out, a link that leads nowhere, a target that holds
        // the application, a named pipe, a socket, and a device. Each message ends by asking the
        // user to correct the framework and reopen the application.
        StrSparkleLinkAbsolute =
            Tr{u"This link of Sparkle.framework leads to an absolute path and would lead nowhere in the users' "
               u"copies of the application, so Sparkle.framework was not installed. Correct the framework and open "
               u"the application again.",
               u"Ce lien de Sparkle.framework mène à un chemin absolu et ne mènerait à rien dans les copies de "
               u"l'application des utilisateurs : Sparkle.framework n'a donc pas été installé. Corrigez le framework "
               u"et ouvrez à nouveau l'application.",
               u"Dieser Link von Sparkle.framework führt zu einem absoluten Pfad und ginge in den Kopien der "
               u"Anwendung bei den Benutzern ins Leere, daher wurde Sparkle.framework nicht installiert. Korrigieren "
               u"Sie das Framework und öffnen Sie die Anwendung erneut."}(lang);
        StrSparkleLinkClimbsOut =
            Tr{u"This link of Sparkle.framework leads out of the framework and would lead nowhere in the users' "
               u"copies of the application, so Sparkle.framework was not installed. Correct the framework and open "
               u"the application again.",
               u"Ce lien de Sparkle.framework mène hors du framework et ne mènerait à rien dans les copies de "
               u"l'application des utilisateurs : Sparkle.framework n'a donc pas été installé. Corrigez le framework "
               u"et ouvrez à nouveau l'application.",
               u"Dieser Link von Sparkle.framework führt aus dem Framework hinaus und ginge in den Kopien der "
               u"Anwendung bei den Benutzern ins Leere, daher wurde Sparkle.framework nicht installiert. Korrigieren "
               u"Sie das Framework und öffnen Sie die Anwendung erneut."}(lang);
        StrSparkleLinkNowhere =
            Tr{u"This link of Sparkle.framework leads to nothing, so Sparkle.framework was not installed. Correct "
               u"the framework and open the application again.",
               u"Ce lien de Sparkle.framework ne mène à rien : Sparkle.framework n'a donc pas été installé. Corrigez "
               u"le framework et ouvrez à nouveau l'application.",
               u"Dieser Link von Sparkle.framework führt ins Leere, daher wurde Sparkle.framework nicht installiert. "
               u"Korrigieren Sie das Framework und öffnen Sie die Anwendung erneut."}(lang);
        StrSparkleHoldsTheApp =
            Tr{u"Sparkle.framework leads to a folder that holds the application and cannot be copied into it, so "
               u"Sparkle.framework was not installed. Correct where it leads and open the application again.",
               u"Sparkle.framework mène à un dossier qui contient l'application et ne peut pas y être copié : "
               u"Sparkle.framework n'a donc pas été installé. Corrigez l'endroit où il mène et ouvrez à nouveau "
               u"l'application.",
               u"Sparkle.framework führt zu einem Ordner, der die Anwendung enthält, und kann nicht in sie kopiert "
               u"werden, daher wurde Sparkle.framework nicht installiert. Korrigieren Sie, wohin es führt, und "
               u"öffnen Sie die Anwendung erneut."}(lang);
        StrSparkleNamedPipe =
            Tr{u"This item of Sparkle.framework is a named pipe, not a file, folder or link, so Sparkle.framework "
               u"was not installed. Remove it from the framework and open the application again.",
               u"Cet élément de Sparkle.framework est un tube nommé, et non un fichier, un dossier ou un lien : "
               u"Sparkle.framework n'a donc pas été installé. Retirez-le du framework et ouvrez à nouveau "
               u"l'application.",
               u"Dieses Element von Sparkle.framework ist eine benannte Pipe und keine Datei, kein Ordner und kein "
               u"Link, daher wurde Sparkle.framework nicht installiert. Entfernen Sie es aus dem Framework und "
               u"öffnen Sie die Anwendung erneut."}(lang);
        StrSparkleSocket =
            Tr{u"This item of Sparkle.framework is a socket, not a file, folder or link, so Sparkle.framework was "
               u"not installed. Remove it from the framework and open the application again.",
               u"Cet élément de Sparkle.framework est un socket, et non un fichier, un dossier ou un lien : "
               u"Sparkle.framework n'a donc pas été installé. Retirez-le du framework et ouvrez à nouveau "
               u"l'application.",
               u"Dieses Element von Sparkle.framework ist ein Socket und keine Datei, kein Ordner und kein Link, "
               u"daher wurde Sparkle.framework nicht installiert. Entfernen Sie es aus dem Framework und öffnen Sie "
               u"die Anwendung erneut."}(lang);
        StrSparkleDevice =
            Tr{u"This item of Sparkle.framework is a device, not a file, folder or link, so Sparkle.framework was "
               u"not installed. Remove it from the framework and open the application again.",
               u"Cet élément de Sparkle.framework est un périphérique, et non un fichier, un dossier ou un lien : "
               u"Sparkle.framework n'a donc pas été installé. Retirez-le du framework et ouvrez à nouveau "
               u"l'application.",
               u"Dieses Element von Sparkle.framework ist ein Gerät und keine Datei, kein Ordner und kein Link, "
               u"daher wurde Sparkle.framework nicht installiert. Entfernen Sie es aus dem Framework und öffnen Sie "
               u"die Anwendung erneut."}(lang);
        // These reasons concern the place in the application where the framework goes, not the
        // framework's contents. That place may hold a file, a dangling link, a link leading out of
        // the application, or anything else that is not a framework folder.
        StrFileAtSparkle = Tr{u"A file stands where Sparkle.framework goes; remove it and open the application again.",
                              u"Un fichier occupe la place de Sparkle.framework ; supprimez-le et ouvrez à nouveau "
                              u"l'application.",
                              u"Eine Datei steht dort, wo Sparkle.framework hingehört; entfernen Sie sie und öffnen "
                              u"Sie die Anwendung erneut."}(lang);
        StrDanglingLinkAtSparkle = Tr{u"A link that leads to nothing stands where Sparkle.framework goes; remove it "
                                      u"and open the application again.",
                                      u"Un lien qui ne mène à rien occupe la place de Sparkle.framework ; "
                                      u"supprimez-le et ouvrez à nouveau l'application.",
                                      u"Ein Link, der ins Leere führt, steht dort, wo Sparkle.framework hingehört; "
                                      u"entfernen Sie ihn und öffnen Sie die Anwendung erneut."}(lang);
        StrOutsideLinkAtSparkle = Tr{u"A link that leads outside the application stands where Sparkle.framework "
                                     u"goes; remove it and open the application again.",
                                     u"Un lien qui mène hors de l'application occupe la place de Sparkle.framework ; "
                                     u"supprimez-le et ouvrez à nouveau l'application.",
                                     u"Ein Link, der aus der Anwendung hinausführt, steht dort, wo Sparkle.framework "
                                     u"hingehört; entfernen Sie ihn und öffnen Sie die Anwendung erneut."}(lang);
        StrOtherAtSparkle = Tr{u"Something that is no framework folder stands where Sparkle.framework goes; remove "
                               u"it and open the application again.",
                               u"Un élément qui n'est pas un dossier de framework occupe la place de "
                               u"Sparkle.framework ; supprimez-le et ouvrez à nouveau l'application.",
                               u"Etwas, das kein Framework-Ordner ist, steht dort, wo Sparkle.framework hingehört; "
                               u"entfernen Sie es und öffnen Sie die Anwendung erneut."}(lang);
        // Ends with a colon and a space in every language, so a cause can follow it in the same
        // message.
        StrSparkleCopyFailed = Tr{u"Sparkle.framework could not be copied into the application, which was left "
                                  u"as it was: ",
                                  u"Sparkle.framework n'a pas pu être copié dans l'application, qui est restée "
                                  u"telle quelle : ",
                                  u"Sparkle.framework konnte nicht in die Anwendung kopiert werden, die "
                                  u"unverändert blieb: "}(lang);
        // These two concern the opened application's own version and name. StrNotAFileNamePart
        // also ends with a colon and a space, so more text can follow.
        StrNoBundleVersion = Tr{u"This application has no version (CFBundleVersion in its Info.plist). An updater "
                                u"compares that version: set it, then open the application again.",
                                u"Cette application n'a pas de version (CFBundleVersion dans son Info.plist). Une "
                                u"mise à jour compare cette version : indiquez-la, puis ouvrez à nouveau "
                                u"l'application.",
                                u"Diese Anwendung hat keine Version (CFBundleVersion in ihrer Info.plist). Eine "
                                u"Aktualisierung vergleicht diese Version: Tragen Sie sie ein und öffnen Sie die "
                                u"Anwendung erneut."}(lang);
        StrNotAFileNamePart = Tr{u"The name and version of this application cannot name the files Feedwright "
                                 u"writes (a version holds no \"/\", \":\" or control character, and each file "
                                 u"name, with what a save adds to it for a moment, must be at most 255 bytes "
                                 u"long): ",
                                 u"Le nom et la version de cette application ne peuvent pas nommer les fichiers "
                                 u"que Feedwright écrit (une version ne contient ni « / », ni « : », ni caractère "
                                 u"de contrôle, et chaque nom de fichier, avec ce qu'un enregistrement y ajoute un "
                                 u"instant, a au plus 255 octets) : ",
                                 u"Name und Version dieser Anwendung können die Dateien, die Feedwright schreibt, "
                                 u"nicht benennen (eine Version enthält kein „/“, „:“ oder Steuerzeichen, und jeder "
                                 u"Dateiname ist, mit dem, was ein Speichern kurz anfügt, höchstens 255 Byte "
                                 u"lang): "}(lang);
        // The button name quoted in each language is the same as the PBChangeMainUrl caption set
        // further down for that language. If one of them changes, change the other to match.
        StrRootUrlFirst = Tr{u"Nothing was saved: this preview was prepared without a root URL, so its feed URL "
                             u"would have no host. Press \"Change root URL\": the dialog shows the root URL the "
                             u"preferences hold, if any; confirm it or give one (for example www.example.com/apps/) "
                             u"with Ok, which takes it into the preview, then save again.",
                             u"Rien n'a été enregistré : cet aperçu a été préparé sans URL racine, son URL de flux "
                             u"n'aurait donc pas d'hôte. Cliquez sur « Changer l'URL racine » : le dialogue montre "
                             u"l'URL racine des préférences, s'il y en a une ; confirmez-la ou indiquez-en une (par "
                             u"exemple www.example.com/apps/) avec Ok, qui la reporte dans l'aperçu, puis "
                             u"enregistrez à nouveau.",
                             u"Nichts wurde gespeichert: Diese Vorschau wurde ohne Stamm-URL erstellt, ihre Feed-URL "
                             u"hätte also keinen Host. Klicken Sie auf „Verändern der URL Stamm“: Der Dialog zeigt die "
                             u"Stamm-URL der Einstellungen, falls es eine gibt; bestätigen Sie sie oder geben Sie eine "
                             u"an (zum Beispiel www.example.com/apps/) mit Ok, das sie in die Vorschau übernimmt, und "
                             u"speichern Sie erneut."}(lang);
        // These two are refusals to save the appcast: one for text that is not well-formed XML,
        // and one for a zip that changed after it was made.
        StrNotXml = Tr{u"The appcast was not saved: this text is not well-formed XML. Correct it and save again.",
                       u"L'appcast n'a pas été enregistré : ce texte n'est pas du XML bien formé. Corrigez-le et "
                       u"enregistrez à nouveau.",
                       u"Der Appcast wurde nicht gespeichert: Dieser Text ist kein wohlgeformtes XML. Korrigieren "
                       u"Sie ihn und speichern Sie erneut."}(lang);
        StrZipChanged = Tr{u"The appcast was not saved: the zip was changed or removed since it was made, so the "
                           u"appcast would not describe it. Open the application again to make a new one.",
                           u"L'appcast n'a pas été enregistré : le zip a été modifié ou supprimé depuis sa "
                           u"création, l'appcast ne le décrirait donc pas. Ouvrez à nouveau l'application pour en "
                           u"faire un nouveau.",
                           u"Der Appcast wurde nicht gespeichert: Das Zip wurde seit seiner Erstellung geändert "
                           u"oder entfernt, der Appcast würde es also nicht beschreiben. Öffnen Sie die Anwendung "
                           u"erneut, um ein neues zu erstellen."}(lang);
        // These zip-name reasons start in lower case, unlike the texts above, so they read after
        // other text rather than on their own.
        StrZipNameIsFolder = Tr{u"a folder has this name, and Feedwright replaces only an earlier zip. Move or "
                                u"rename the folder, then save again.",
                                u"un dossier porte ce nom, et Feedwright ne remplace qu'un zip précédent. Déplacez "
                                u"ou renommez le dossier, puis enregistrez à nouveau.",
                                u"Ein Ordner trägt diesen Namen, und Feedwright ersetzt nur ein früheres Zip. "
                                u"Verschieben oder benennen Sie den Ordner um und speichern Sie erneut."}(lang);
        StrZipNameIsLink = Tr{u"a link has this name, and Feedwright replaces only an earlier zip. Move or rename "
                              u"the link, then save again.",
                              u"un lien porte ce nom, et Feedwright ne remplace qu'un zip précédent. Déplacez ou "
                              u"renommez le lien, puis enregistrez à nouveau.",
                              u"Ein Link trägt diesen Namen, und Feedwright ersetzt nur ein früheres Zip. "
                              u"Verschieben oder benennen Sie den Link um und speichern Sie erneut."}(lang);
        StrZipNameIsOther =
            Tr{u"an item that is not a file has this name, and Feedwright replaces only an earlier "
               u"zip. Move or rename it, then save again.",
               u"un élément qui n'est pas un fichier porte ce nom, et Feedwright ne remplace qu'un "
               u"zip précédent. Déplacez-le ou renommez-le, puis enregistrez à nouveau.",
               u"Ein Element, das keine Datei ist, trägt diesen Namen, und Feedwright ersetzt nur "
               u"ein früheres Zip. Verschieben oder benennen Sie es um und speichern Sie erneut."}(lang);
        StrZipNameTakenMeanwhile =
            Tr{u"an item took this name while the application was being zipped, and Feedwright left it as it is. "
               u"Save again.",
               u"un élément a pris ce nom pendant la compression de l'application, et Feedwright l'a laissé tel "
               u"quel. Enregistrez à nouveau.",
               u"Ein Element hat diesen Namen während der Komprimierung der Anwendung erhalten, und Feedwright hat "
               u"es unverändert gelassen. Speichern Sie erneut."}(lang);
        // The last of the zip-name reasons, for a name that the volume holding the application
        // refused.
        StrZipNameRefusedByVolume =
            Tr{u"the volume that holds the application refused to give the archive this name.",
               u"le volume qui contient l'application a refusé de donner ce nom à l'archive.",
               u"Das Volume, auf dem die Anwendung liegt, hat sich geweigert, dem Archiv diesen Namen zu geben."}(lang);
        // The main window's controls are set directly: the Update and Save buttons, the folder
        // label, and the root-URL button whose caption StrRootUrlFirst quotes.
        MW().PBUpdate->SetCaption(Tr{u"Update", u"Mise à jour", u"Update"}(lang));
        MW().PBSave->SetCaption(Tr{u"Save", u"Enregistrer", u"Speichern"}(lang));
        MW().STFolderName->SetText(Tr{u"URL folder", u"URL répertoire", u"URL-Verzeichnis"}(lang));
        MW().PBChangeMainUrl->SetCaption(
            Tr{u"Change root URL", u"Changer l'URL racine", u"Verändern der URL Stamm"}(lang));
        // In French and German the root-URL dialog's title differs from the caption of the button
        // that opens it. This dialog and the preferences dialog share the same label text.
        DlgRootUrlChange().SetTitle(
            Tr{u"Change root URL", u"Changement d'URL racine", u"Änderung der Stamm-URL"}(lang));
        DlgRootUrlChange().STRootName->SetText(Tr{u"Root  URL", u"URL racine", u"URL Stamm"}(lang));
        PrefsDlg().STRootName->SetText(Tr{u"Root  URL", u"URL racine", u"URL Stamm"}(lang));
        // StrAbetterHTML and StrNextApp are only stored here.
        StrAbetterHTML = Tr{u"You can make a better html file with an html editor.",
                            u"Vous pouvez améliorer le fichier html avec un éditeur html.",
                            u"Sie verbessern die HTML-Datei mit einem HTML-Editor."}(lang);
        StrNextApp = Tr{u"You may now go to another application...", u"Vous-pouvez traiter une autre application...",
                        u"Sie verarbeiten können eine andere Anwendung..."}(lang);
        // These are refusals to change an application, or to save its Info.plist, found from how
        // its bundle is laid out or from its text.
        StrOutsideTheBundle = Tr{u"Feedwright does not change this application: its Contents folder, Info.plist or "
                                 u"MacOS folder is a link to a place outside it.",
                                 u"Feedwright ne modifie pas cette application : son dossier Contents, son Info.plist "
                                 u"ou son dossier MacOS est un lien vers un emplacement hors de l'application.",
                                 u"Feedwright ändert diese Anwendung nicht: Ihr Ordner Contents, ihre Info.plist oder "
                                 u"ihr Ordner MacOS ist ein Link auf einen Ort außerhalb der Anwendung."}(lang);
        StrNotAPropertyList = Tr{u"The Info.plist was not saved: this text is not a property list dictionary. "
                                 u"Correct it and save again.",
                                 u"Le fichier Info.plist n'a pas été enregistré : ce texte n'est pas un dictionnaire "
                                 u"de liste de propriétés. Corrigez-le et enregistrez à nouveau.",
                                 u"Die Info.plist wurde nicht gespeichert: Dieser Text ist kein Wörterbuch einer "
                                 u"Eigenschaftsliste. Korrigieren Sie ihn und speichern Sie erneut."}(lang);

        // Causes of a failed write.
        StrDiskFull = Tr{u"The disk is full", u"Le disque est plein", u"Der Datenträger ist voll"}(lang);
        // FileErrorText returns these texts for DiskFull, QuotaExceeded, FileTooLarge,
        // ReadOnlyVolume and VolumeHoldsNoLinks. Unlike most of the texts above, they have no
        // final period.
        StrQuotaExceeded = Tr{u"The disk quota is exceeded", u"Le quota de disque est dépassé",
                              u"Das Speicherkontingent ist überschritten"}(lang);
        StrFileTooLarge = Tr{u"File too large", u"Fichier trop volumineux", u"Datei zu groß"}(lang);
        StrReadOnlyVolume =
            Tr{u"The volume is read-only", u"Le volume est en lecture seule", u"Das Volume ist schreibgeschützt"}(lang);
        StrVolumeHoldsNoLinks =
            Tr{u"The volume that holds the application cannot hold symbolic links, and Sparkle.framework has some",
               u"Le volume qui contient l'application ne peut pas contenir de liens symboliques, et Sparkle.framework "
               u"en a",
               u"Das Volume, auf dem die Anwendung liegt, kann keine symbolischen Links aufnehmen, und "
               u"Sparkle.framework enthält welche"}(lang);

        // Why an application's Info.plist was not read.
        StrInfoPlistTooLarge = Tr{u"Feedwright does not open this application: its Info.plist is too large to be read.",
                                  u"Feedwright n'ouvre pas cette application : son Info.plist est trop volumineux pour "
                                  u"être lu.",
                                  u"Feedwright öffnet diese Anwendung nicht: Ihre Info.plist ist zu groß, um gelesen "
                                  u"zu werden."}(lang);
        // These are reasons an application's Info.plist was not read or the item was not opened.
        // The reasons are: nesting too deep, not a bundle, not a dictionary, a wrong package type,
        // or no package type.
        StrInfoPlistTooDeep = Tr{u"Feedwright does not open this application: its Info.plist nests its values too "
                                 u"deeply to be read.",
                                 u"Feedwright n'ouvre pas cette application : son Info.plist imbrique ses valeurs trop "
                                 u"profondément pour être lu.",
                                 u"Feedwright öffnet diese Anwendung nicht: Ihre Info.plist verschachtelt ihre Werte "
                                 u"zu tief, um gelesen zu werden."}(lang);
        StrNotABundle = Tr{u"Feedwright does not open this item: it is no application bundle, a folder whose "
                           u"Contents folder holds an Info.plist.",
                           u"Feedwright n'ouvre pas cet élément : ce n'est pas un paquet d'application, un dossier "
                           u"dont le dossier Contents contient un Info.plist.",
                           u"Feedwright öffnet dieses Objekt nicht: Es ist kein Anwendungspaket, ein Ordner, dessen "
                           u"Ordner Contents eine Info.plist enthält."}(lang);
        StrInfoPlistNotAList =
            Tr{u"Feedwright does not open this application: its Info.plist is not a property list dictionary.",
               u"Feedwright n'ouvre pas cette application : son Info.plist n'est pas un dictionnaire de liste de "
               u"propriétés.",
               u"Feedwright öffnet diese Anwendung nicht: Ihre Info.plist ist kein Wörterbuch einer "
               u"Eigenschaftsliste."}(lang);
        // Followed by the bundle's own type, when it gives one, and a period.
        StrNotAnApplication = Tr{u"Feedwright opens only applications: the CFBundlePackageType in this bundle's "
                                 u"Info.plist is not APPL",
                                 u"Feedwright n'ouvre que des applications : le CFBundlePackageType de l'Info.plist "
                                 u"de ce paquet n'est pas APPL",
                                 u"Feedwright öffnet nur Anwendungen: Der CFBundlePackageType in der Info.plist dieses "
                                 u"Pakets ist nicht APPL"}(lang);
        StrNoPackageType = Tr{u"Feedwright opens only applications: this bundle's Info.plist has no "
                              u"CFBundlePackageType.",
                              u"Feedwright n'ouvre que des applications : l'Info.plist de ce paquet n'a pas de "
                              u"CFBundlePackageType.",
                              u"Feedwright öffnet nur Anwendungen: Die Info.plist dieses Pakets hat keinen "
                              u"CFBundlePackageType."}(lang);
    }

    // For every language value: result codes, buttons, the key line and the
    // URL template.
    OKPressed = fw::MsgBoxAnswer::Ok;
    // This part runs for any Langage value, even one outside 0 to 2, so the answer codes are
    // always set.
    CancelPressed = fw::MsgBoxAnswer::Cancel;
    AbortPressed = fw::MsgBoxAnswer::Abort;
    RetryPressed = fw::MsgBoxAnswer::Retry;
    IgnorePressed = fw::MsgBoxAnswer::Ignore;
    YesPressed = fw::MsgBoxAnswer::Yes;
    NoPressed = fw::MsgBoxAnswer::No;
    // The dialog buttons take StrOk and StrCancel as the block above left them. When the block was
    // skipped, they take the values the two texts already held.
    PrefsDlg().PBOk->SetCaption(StrOk);
    PrefsDlg().PBCancel->SetCaption(StrCancel);
    DlgRootUrlChange().PBOk->SetCaption(StrOk);
    DlgRootUrlChange().PBCancel->SetCaption(StrCancel);
    // The key line keeps its three leading spaces and is the same in every language.
    StrPlistKey = QStringLiteral("   <key>SUFeedURL</key>");
    // StrPlistPath is reset to this template on every call, whatever its value was before.
    StrPlistPath = QStringLiteral("http://aaa/");
    // Runs last, after every text in this module has been set for the language.
    SparkleModule::SetLangageSparkle();
}

void ShowTools(bool show) { (void)show; }

// Maps an fw::ErrorCode to a text, and only AccessDenied uses folderToAdjust. The access text ends
// with a space, so the code AccessDenied with the folder Docs gives that text followed by Docs.
// SystemAccessDenied gives the same text with nothing after it.
QString FileErrorText(int code, const QString& folderToAdjust)
{
    switch (code) {
    case fw::ErrorCode::DestinationDoesNotExist:
        return StrDestDoesNotExistError;
    case fw::ErrorCode::FileNotFound:
        return StrFileNotFound;
    case fw::ErrorCode::AccessDenied:
        return StrAccessDenied + folderToAdjust;
    case fw::ErrorCode::SystemAccessDenied:
        return StrAccessDenied;
    case fw::ErrorCode::NotEnoughMemory:
        return StrNotEnoughMemory;
    case fw::ErrorCode::FileInUse:
        return StrFileInUse;
    case fw::ErrorCode::InvalidName:
        return StrInvalidName;
    case fw::ErrorCode::DiskFull:
        return StrDiskFull;
    case fw::ErrorCode::QuotaExceeded:
        return StrQuotaExceeded;
    case fw::ErrorCode::FileTooLarge:
        return StrFileTooLarge;
    case fw::ErrorCode::ReadOnlyVolume:
        return StrReadOnlyVolume;
    case fw::ErrorCode::VolumeHoldsNoLinks:
        return StrVolumeHoldsNoLinks;
    default:
        // A code not listed above keeps its number. For example, 42 gives UnKnownError followed by
        // " (42).".
        return UnKnownError + QStringLiteral(" (") + fw::Str(code) + QStringLiteral(").");
    }
}

// Replaces the whole shared state with a default-constructed State, so every field goes back to
// its default at once.
void ResetState() { state = State{}; }

} // namespace Verbaline

#pragma once
// Every user-visible text of the program in the current language (0
// English, 1 French, 2 German), and the few settings all windows share.
#include <QString>

namespace Verbaline {

// Settings and fixed values.
inline qint32 Langage = 0;
inline bool PaperScaling = false;
inline QString StrBBB;                      // the root URL
inline QString StrAAA;                      // the root URL before preferences are read
inline bool SparlkleFolderItemElsewhere = false;
inline QString SparkleFolerPath;
inline QString StrPlistKey;
inline QString StrPlistPath;
inline qint32 OKPressed = 0, CancelPressed = 0, AbortPressed = 0, RetryPressed = 0, IgnorePressed = 0,
              YesPressed = 0, NoPressed = 0;

// Preferences dialog.
inline QString PrefsDlgTitle, GBScalingCaption, STAskLenghtText, MMUnits, InchesUnits, InMMUnits, InInchesUnits,
    EnglishLangage, FrenchLangage, GermanLangage, STLangageText, STOrientationText, CBOrientationPortrait,
    CBOrientationLandscape;
// About box.
inline QString AboutDlgTitle, STCopyrightText, STVersionText, STLocalIPText, STUpdateText, TinkerSiteURL, AboutStr;
// Help.
inline QString HelpFileName, URLHelpFileName, UnableToOpenFile, LookFileOnTheWeb;
// File errors and buttons.
inline QString Warning, StrDestDoesNotExistError, StrFileNotFound, StrAccessDenied, StrNotEnoughMemory,
    StrFileInUse, StrInvalidName, UnKnownError, ReadFileError, WriteFileError, StrOk, StrCancel;
// Texts nothing shows.
inline QString StrYes, StrNo, StrAbort, StrRetry, StrIgnore, StrEditNumMax, StrEditNumMin, LastWarningBeforeLiving;
// Splash screen.
inline QString StrWelcome, StrToStart;
// The patcher.
inline QString StrSparkleInstallOk, StrSparkleAlereadyThere, StrAbetterHTML, StrNextApp, StrOutsideTheBundle,
    StrNotAPropertyList;
// Never assigned: they stay empty in every language.
inline QString StrNotAnApp, StrFindSparkle, StrWhereIsSparkle;

// One text in the three languages; the language index picks it (English
// for any index but 1 and 2).
struct Tr {
    const char16_t* en;
    const char16_t* fr;
    const char16_t* de;
    QString operator()(int lang) const { return QString::fromUtf16(lang == 1 ? fr : lang == 2 ? de : en); }
};

// Fills every text for Langage and re-texts the menus and windows.
void SetLangage();
// Shows or hides the tools palette: the palette stays hidden in this program.
void ShowTools(bool show);

} // namespace Verbaline

#pragma once
// Every user-visible text of the program in the current language (0
// English, 1 French, 2 German), and the few settings all windows share.
#include <QString>

namespace Verbaline {

// The module's state, each value as the program starts with it. One State
// lives for the whole process; ResetState puts it back as it was at start.
struct State {
    // Settings and fixed values.
    qint32 Langage = 0;
    bool PaperScaling = false;
    QString StrBBB; // the root URL
    QString StrAAA; // the root URL before preferences are read
    bool SparlkleFolderItemElsewhere = false;
    QString SparkleFolerPath;
    QString StrPlistKey;
    QString StrPlistPath;
    qint32 OKPressed = 0, CancelPressed = 0, AbortPressed = 0, RetryPressed = 0, IgnorePressed = 0, YesPressed = 0,
           NoPressed = 0;

    // Preferences dialog.
    QString PrefsDlgTitle, GBScalingCaption, STAskLenghtText, MMUnits, InchesUnits, InMMUnits, InInchesUnits,
        EnglishLangage, FrenchLangage, GermanLangage, STLangageText, STOrientationText, CBOrientationPortrait,
        CBOrientationLandscape;
    // About box.
    QString AboutDlgTitle, STCopyrightText, STVersionText, STLocalIPText, STUpdateText, TinkerSiteURL, AboutStr;
    // Help.
    QString HelpFileName, URLHelpFileName, UnableToOpenFile, LookFileOnTheWeb;
    // File errors and buttons.
    QString Warning, StrDestDoesNotExistError, StrFileNotFound, StrAccessDenied, StrNotEnoughMemory, StrFileInUse,
        StrInvalidName, UnKnownError, ReadFileError, WriteFileError, StrOk, StrCancel;
    // Texts nothing shows.
    QString StrYes, StrNo, StrAbort, StrRetry, StrIgnore, StrEditNumMax, StrEditNumMin, LastWarningBeforeLiving;
    // Splash screen.
    QString StrWelcome, StrToStart;
    // The patcher.
    QString StrSparkleInstallOk, StrSparkleAlereadyThere, StrAbetterHTML, StrNextApp, StrOutsideTheBundle,
        StrNotAPropertyList;
    // The folder dialog that asks for Sparkle.framework.
    QString StrFindSparkle, StrWhereIsSparkle, StrNotSparkle;
    // A link of Sparkle.framework that would dangle in the application.
    QString StrSparkleLinkAbsolute, StrSparkleLinkClimbsOut, StrSparkleLinkNowhere;
    // Sparkle.framework leads to a folder that holds the application.
    QString StrSparkleHoldsTheApp;
    // An item of Sparkle.framework that is no file, folder or link.
    QString StrSparkleNamedPipe, StrSparkleSocket, StrSparkleDevice;
    // What stands where Sparkle.framework goes when it is no framework.
    QString StrFileAtSparkle, StrDanglingLinkAtSparkle, StrOutsideLinkAtSparkle, StrOtherAtSparkle;
    // What stops the patch road before it writes anything wrong.
    QString StrSparkleCopyFailed, StrNoBundleVersion, StrNotAFileNamePart, StrRootUrlFirst, StrNotXml, StrZipChanged;
    // What stands at the zip's name where only an earlier zip may be replaced,
    // and at the archiver's name, taken while it ran; the volume that would
    // not give the archive that name.
    QString StrZipNameIsFolder, StrZipNameIsLink, StrZipNameIsOther, StrZipNameTakenMeanwhile,
        StrZipNameRefusedByVolume;
    // Causes of a failed write, or of a failed copy of Sparkle.framework.
    QString StrDiskFull, StrQuotaExceeded, StrFileTooLarge, StrReadOnlyVolume, StrVolumeHoldsNoLinks;
    // Why an application's Info.plist was not read, or why an item is no
    // application.
    QString StrInfoPlistTooLarge, StrInfoPlistTooDeep, StrNotABundle, StrInfoPlistNotAList, StrNotAnApplication,
        StrNoPackageType;
    // Never assigned: it stays empty in every language.
    QString StrNotAnApp;
};
inline State state;

// Every value of the state under the name the program uses.
inline qint32& Langage = state.Langage;
inline bool& PaperScaling = state.PaperScaling;
inline QString& StrBBB = state.StrBBB;
inline QString& StrAAA = state.StrAAA;
inline bool& SparlkleFolderItemElsewhere = state.SparlkleFolderItemElsewhere;
inline QString& SparkleFolerPath = state.SparkleFolerPath;
inline QString& StrPlistKey = state.StrPlistKey;
inline QString& StrPlistPath = state.StrPlistPath;
inline qint32 &OKPressed = state.OKPressed, &CancelPressed = state.CancelPressed, &AbortPressed = state.AbortPressed,
              &RetryPressed = state.RetryPressed, &IgnorePressed = state.IgnorePressed, &YesPressed = state.YesPressed,
              &NoPressed = state.NoPressed;

inline QString &PrefsDlgTitle = state.PrefsDlgTitle, &GBScalingCaption = state.GBScalingCaption,
               &STAskLenghtText = state.STAskLenghtText, &MMUnits = state.MMUnits, &InchesUnits = state.InchesUnits,
               &InMMUnits = state.InMMUnits, &InInchesUnits = state.InInchesUnits,
               &EnglishLangage = state.EnglishLangage, &FrenchLangage = state.FrenchLangage,
               &GermanLangage = state.GermanLangage, &STLangageText = state.STLangageText,
               &STOrientationText = state.STOrientationText, &CBOrientationPortrait = state.CBOrientationPortrait,
               &CBOrientationLandscape = state.CBOrientationLandscape;
inline QString &AboutDlgTitle = state.AboutDlgTitle, &STCopyrightText = state.STCopyrightText,
               &STVersionText = state.STVersionText, &STLocalIPText = state.STLocalIPText,
               &STUpdateText = state.STUpdateText, &TinkerSiteURL = state.TinkerSiteURL, &AboutStr = state.AboutStr;
inline QString &HelpFileName = state.HelpFileName, &URLHelpFileName = state.URLHelpFileName,
               &UnableToOpenFile = state.UnableToOpenFile, &LookFileOnTheWeb = state.LookFileOnTheWeb;
inline QString &Warning = state.Warning, &StrDestDoesNotExistError = state.StrDestDoesNotExistError,
               &StrFileNotFound = state.StrFileNotFound, &StrAccessDenied = state.StrAccessDenied,
               &StrNotEnoughMemory = state.StrNotEnoughMemory, &StrFileInUse = state.StrFileInUse,
               &StrInvalidName = state.StrInvalidName, &UnKnownError = state.UnKnownError,
               &ReadFileError = state.ReadFileError, &WriteFileError = state.WriteFileError, &StrOk = state.StrOk,
               &StrCancel = state.StrCancel;
inline QString &StrYes = state.StrYes, &StrNo = state.StrNo, &StrAbort = state.StrAbort, &StrRetry = state.StrRetry,
               &StrIgnore = state.StrIgnore, &StrEditNumMax = state.StrEditNumMax, &StrEditNumMin = state.StrEditNumMin,
               &LastWarningBeforeLiving = state.LastWarningBeforeLiving;
inline QString &StrWelcome = state.StrWelcome, &StrToStart = state.StrToStart;
inline QString &StrSparkleInstallOk = state.StrSparkleInstallOk,
               &StrSparkleAlereadyThere = state.StrSparkleAlereadyThere, &StrAbetterHTML = state.StrAbetterHTML,
               &StrNextApp = state.StrNextApp, &StrOutsideTheBundle = state.StrOutsideTheBundle,
               &StrNotAPropertyList = state.StrNotAPropertyList;
inline QString &StrFindSparkle = state.StrFindSparkle, &StrWhereIsSparkle = state.StrWhereIsSparkle,
               &StrNotSparkle = state.StrNotSparkle;
inline QString &StrSparkleLinkAbsolute = state.StrSparkleLinkAbsolute,
               &StrSparkleLinkClimbsOut = state.StrSparkleLinkClimbsOut,
               &StrSparkleLinkNowhere = state.StrSparkleLinkNowhere;
inline QString& StrSparkleHoldsTheApp = state.StrSparkleHoldsTheApp;
inline QString &StrSparkleNamedPipe = state.StrSparkleNamedPipe, &StrSparkleSocket = state.StrSparkleSocket,
               &StrSparkleDevice = state.StrSparkleDevice;
inline QString &StrFileAtSparkle = state.StrFileAtSparkle, &StrDanglingLinkAtSparkle = state.StrDanglingLinkAtSparkle,
               &StrOutsideLinkAtSparkle = state.StrOutsideLinkAtSparkle, &StrOtherAtSparkle = state.StrOtherAtSparkle;
inline QString &StrSparkleCopyFailed = state.StrSparkleCopyFailed, &StrNoBundleVersion = state.StrNoBundleVersion,
               &StrNotAFileNamePart = state.StrNotAFileNamePart, &StrRootUrlFirst = state.StrRootUrlFirst,
               &StrNotXml = state.StrNotXml, &StrZipChanged = state.StrZipChanged;
inline QString &StrZipNameIsFolder = state.StrZipNameIsFolder, &StrZipNameIsLink = state.StrZipNameIsLink,
               &StrZipNameIsOther = state.StrZipNameIsOther, &StrZipNameTakenMeanwhile = state.StrZipNameTakenMeanwhile,
               &StrZipNameRefusedByVolume = state.StrZipNameRefusedByVolume;
inline QString &StrDiskFull = state.StrDiskFull, &StrQuotaExceeded = state.StrQuotaExceeded,
               &StrFileTooLarge = state.StrFileTooLarge, &StrReadOnlyVolume = state.StrReadOnlyVolume,
               &StrVolumeHoldsNoLinks = state.StrVolumeHoldsNoLinks;
inline QString &StrInfoPlistTooLarge = state.StrInfoPlistTooLarge, &StrInfoPlistTooDeep = state.StrInfoPlistTooDeep,
               &StrNotABundle = state.StrNotABundle, &StrInfoPlistNotAList = state.StrInfoPlistNotAList,
               &StrNotAnApplication = state.StrNotAnApplication, &StrNoPackageType = state.StrNoPackageType;
inline QString& StrNotAnApp = state.StrNotAnApp;

// Puts every setting and text back to its value at the program's start.
void ResetState();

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

// What a file error code means, in the current language: the text of each
// framework code, or UnKnownError with the number for any other code. A
// refused access (102) names the folder whose rights to adjust, when given.
QString FileErrorText(int code, const QString& folderToAdjust = QString());

} // namespace Verbaline

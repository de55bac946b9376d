#pragma once
// The program's own update check, the folder of the application being
// patched, and the texts of both.
#include "program/extras/TSparkle.h"
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"
#include "platform/kit/NSExceptionMBS.h" // what callers of the checker catch

#include <QString>
#include <memory>

namespace SparkleModule {

// The module's state, each value as the program starts with it. One State
// lives for the whole process; ResetState puts it back as it was at start.
struct State {
    // The update checker, made once by InitSparkle. gSparkleOn: it was made
    // and initialised, so it can be used.
    std::unique_ptr<TSparkle> Sparkle;
    bool gSparkleOn = false;
    bool CheckAtStart = false;
    QString AppAbsolutePath;
    QString StrSparkleInitError;
    QString StrErrorInCompression;
    // Texts nothing shows.
    QString StrYourApp, StrUptoDate, StrNewerVersion, StrOf, StrwWishUpdate, StrUrl, StrCannotLoadCURL;
};
inline State state;

// Every value of the state under the name the program uses.
inline std::unique_ptr<TSparkle>& Sparkle = state.Sparkle;
inline bool& gSparkleOn = state.gSparkleOn;
inline bool& CheckAtStart = state.CheckAtStart;
inline QString& AppAbsolutePath = state.AppAbsolutePath;
inline QString& StrSparkleInitError = state.StrSparkleInitError;
inline QString& StrErrorInCompression = state.StrErrorInCompression;
inline QString &StrYourApp = state.StrYourApp, &StrUptoDate = state.StrUptoDate,
               &StrNewerVersion = state.StrNewerVersion, &StrOf = state.StrOf, &StrwWishUpdate = state.StrwWishUpdate,
               &StrUrl = state.StrUrl, &StrCannotLoadCURL = state.StrCannotLoadCURL;

void InitSparkle();
void CheckUpdate(bool b);
void SetLangageSparkle();
void ReadCheckStartPrefs(fw::TextInputStream& stream);
void WriteCheckStartPrefs(fw::TextOutputStream& stream);
// Puts the state back as the program starts with it: the checker, if made,
// is released; the menu is not touched.
void ResetState();

} // namespace SparkleModule

#pragma once
// The program's own update check, the folder of the application being
// patched, and the texts of both.
#include "program/extras/TSparkle.h"
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"
#include "platform/kit/NSExceptionMBS.h" // what callers of the checker catch

#include <QString>
#include <functional>
#include <memory>

namespace SparkleModule {

// The update checker, made once by InitSparkle. gSparkleOn: it was made and
// initialised, so it can be used.
inline std::unique_ptr<TSparkle> Sparkle;
inline bool gSparkleOn = false;
inline bool CheckAtStart = false;
inline QString AppAbsolutePath;
inline QString StrSparkleInitError;
inline QString StrErrorInCompression;
// Texts nothing shows.
inline QString StrYourApp, StrUptoDate, StrNewerVersion, StrOf, StrwWishUpdate, StrUrl, StrCannotLoadCURL;

// How InitSparkle makes the checker from the framework folder's POSIX path.
// The tests' hook: they put in checkers that count their calls or throw.
inline std::function<std::unique_ptr<TSparkle>(const QString&)> MakeChecker = [](const QString& frameworkFolder) {
    return std::make_unique<TSparkle>(frameworkFolder);
};

void InitSparkle();
void CheckUpdate(bool b);
void SetLangageSparkle();
void ReadCheckStartPrefs(fw::TextInputStream& stream);
void WriteCheckStartPrefs(fw::TextOutputStream& stream);

} // namespace SparkleModule

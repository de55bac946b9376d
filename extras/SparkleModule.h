#pragma once
// The program's own update check, the folder of the application being
// patched, and the texts of both.
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"

#include <QString>

namespace SparkleModule {

inline bool gSparkleOn = false;
inline bool CheckAtStart = false;
inline QString AppAbsolutePath;
inline QString StrSparkleInitError;
inline QString StrErrorInCompression;
// Texts nothing shows.
inline QString StrYourApp, StrUptoDate, StrNewerVersion, StrOf, StrwWishUpdate, StrUrl, StrCannotLoadCURL;

void InitSparkle();
void CheckUpdate(bool b);
void SetLangageSparkle();
void ReadCheckStartPrefs(fw::TextInputStream& stream);
void WriteCheckStartPrefs(fw::TextOutputStream& stream);

} // namespace SparkleModule

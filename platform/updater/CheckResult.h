#pragma once
#include <QString>

namespace updater {

// The answer of one update check.
struct CheckResult {
    enum class Outcome { Newer, UpToDate, Failed };
    Outcome outcome = Outcome::Failed;
    QString appName;
    QString bundleVersion;
    QString foundVersion; // the feed's highest version
    QString pageUrl;      // an http(s) page for it, or ""
    QString errorText;    // for the user, when Failed
};

} // namespace updater

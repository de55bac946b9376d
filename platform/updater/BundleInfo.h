#pragma once
#include <QString>

namespace updater {

// What the engine needs from the running bundle's Contents/Info.plist.
class BundleInfo {
public:
    // Reads <bundlePath>/Contents/Info.plist (an XML property list). On
    // failure the result has an Error() for the user and empty values.
    static BundleInfo Read(const QString& bundlePath);

    const QString& Error() const { return error_; }
    const QString& FeedUrl() const { return feedUrl_; } // SUFeedURL
    const QString& Version() const { return version_; } // CFBundleVersion
    const QString& AppName() const { return appName_; } // for messages

private:
    QString error_;
    QString feedUrl_;
    QString version_;
    QString appName_;
};

} // namespace updater

/*
 * Reads a bundle's Contents/Info.plist, at most 4 MiB of it, as an XML property list. It collects
 * the string values of the top-level dictionary by key and takes the app name, feed URL and
 * version from them, with a fallback for the name. It sets one user-facing error when the file
 * cannot be read or parsed, or when the feed or the version is missing.
 */
#include "platform/updater/BundleInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

namespace updater {

namespace {

constexpr qint64 kMaxPlistBytes = 4 * 1024 * 1024;

// The string values of the top-level dictionary; other value kinds are skipped.
bool ReadTopLevelStrings(QXmlStreamReader& xml, QHash<QString, QString>& strings)
{
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return false;
    if (!xml.readNextStartElement() || xml.name() != u"dict")
        return false;
    // A string that appears before any key is stored under the empty key. A key followed by a
    // non-string value keeps its name until the next key, and a repeated key keeps its last
    // string.
    QString key;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"key") {
            key = xml.readElementText();
        } else if (xml.name() == u"string") {
            strings.insert(key, xml.readElementText());
        } else {
            // Nested dictionaries and arrays are skipped whole, so their strings never mix with
            // the top-level ones.
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

} // namespace

BundleInfo BundleInfo::Read(const QString& bundlePath)
{
    BundleInfo info;
    const QString plistPath = QDir(bundlePath).filePath(QStringLiteral("Contents/Info.plist"));
    QFile file(plistPath);
    if (!file.open(QIODevice::ReadOnly)) {
        info.error_ = QStringLiteral("The application's Info.plist could not be read (%1): %2.")
                          .arg(QDir::toNativeSeparators(plistPath), file.errorString());
        return info;
    }
    // Only the first kMaxPlistBytes bytes are read; anything past that point is never seen by the
    // parser.
    QXmlStreamReader xml(file.read(kMaxPlistBytes));
    QHash<QString, QString> strings;
    if (!ReadTopLevelStrings(xml, strings)) {
        info.error_ = QStringLiteral("The application's Info.plist is not a readable XML property list (%1).")
                          .arg(QDir::toNativeSeparators(plistPath));
        return info;
    }
    info.appName_ = strings.value(QStringLiteral("CFBundleName")).trimmed();
    if (info.appName_.isEmpty())
        info.appName_ = QFileInfo(QDir::cleanPath(bundlePath)).completeBaseName();
    info.feedUrl_ = strings.value(QStringLiteral("SUFeedURL")).trimmed();
    info.version_ = strings.value(QStringLiteral("CFBundleVersion")).trimmed();
    // The missing feed is reported before the missing version, so a file lacking both names only
    // the feed.
    if (info.feedUrl_.isEmpty())
        info.error_ = QStringLiteral("%1 does not say where to look for updates: its Info.plist has no SUFeedURL.")
                          .arg(info.appName_);
    else if (info.version_.isEmpty())
        info.error_ =
            QStringLiteral("%1 cannot compare versions: its Info.plist has no CFBundleVersion.").arg(info.appName_);
    return info;
}

} // namespace updater

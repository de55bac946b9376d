#pragma once
// The web addresses of one application's published files: the folder on the
// web that holds them (the base URL), the appcast, the release notes and the
// zip. The root URL is used as typed; the folder, the name and the version
// are percent-encoded as path segments, so a blank, '&', '#' or '?' in them
// cannot change what the address points to.
#include <QString>

namespace FeedUrls {

// Percent-encoding of one path segment (UTF-8; everything but the unreserved
// characters is encoded).
QString Segment(const QString& text);

// "http://" + root + folder + "/", the folder encoded with its "/" kept;
// "http://" + root when the folder is empty. urlTemplate is "http://aaa/",
// whose first "aaa/" the root replaces.
QString Base(const QString& urlTemplate, const QString& root, const QString& folder);

QString Appcast(const QString& base, const QString& name);
QString ReleaseNotes(const QString& base, const QString& name);
QString Zip(const QString& base, const QString& name, const QString& version);

} // namespace FeedUrls

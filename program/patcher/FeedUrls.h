#pragma once
// The web addresses of one application's published files: the folder on the
// web that holds them (the base URL), the appcast, the release notes and the
// zip. The root URL is used as typed, but for blanks around it, control
// characters and its final "/"; the folder, the name and the version are
// percent-encoded as path segments, so a blank, '&', '#' or '?' in them
// cannot change what the address points to.
#include <QString>

namespace FeedUrls {

// The text without control characters (tabs, line breaks) and without the
// blanks around it: what a typed root URL or folder stands for.
QString Cleaned(const QString& text);

// Whether the root URL names a host: false when, cleaned, it is empty, holds
// only a scheme ("http://") or has nothing between the scheme and its first
// "/".
bool RootIsSet(const QString& root);

// Percent-encoding of one path segment (UTF-8; everything but the unreserved
// characters is encoded).
QString Segment(const QString& text);

// "http://" + root + "/" + folder + "/", or "http://" + root + "/" when the
// folder is empty: exactly one "/" after the root and after each of the
// folder's segments, whatever slashes were typed around them. An empty root
// gives "http://" + folder + "/", or "http://" alone. The folder is
// encoded segment by segment, its inner "/" kept and its empty segments
// dropped. urlTemplate is "http://aaa/": its text before "aaa/" is the
// scheme, used when the root does not name one of its own.
QString Base(const QString& urlTemplate, const QString& root, const QString& folder);

QString Appcast(const QString& base, const QString& name);
QString ReleaseNotes(const QString& base, const QString& name);
QString Zip(const QString& base, const QString& name, const QString& version);

} // namespace FeedUrls

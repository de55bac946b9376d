#pragma once
// Filling the appcast and release-notes templates. Every inserted value is
// escaped for XML and HTML, and each template is filled in one pass, so an
// inserted value is never searched for a placeholder.
#include <QString>

namespace Documents {

// text with & < > " ' replaced by their character references.
QString Escape(const QString& text);

// The appcast template with the first XXXXXX, VVVVVV, DDDDDD, YYYYYY, ZZZZZZ
// and LLLLLL (case ignored) replaced by the escaped values.
QString Appcast(const QString& appcastTemplate, const QString& channelTitle, const QString& itemTitle,
                const QString& releaseNotesUrl, const QString& appcastUrl, const QString& zipUrl,
                const QString& zipLength);

// The release-notes template with every PPPPPP replaced by the escaped
// name + " (Version " + version + ")".
QString ReleaseNotes(const QString& notesTemplate, const QString& name, const QString& version);

} // namespace Documents

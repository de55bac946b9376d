#pragma once
// The text edit of an XML Info.plist: cutting an old feed key out and
// inserting the new one.
#include <QString>

namespace PlistEdit {

// Removes the line that holds the first "SUFeedURL" (case ignored) and the
// line after it, with their line ends; every other character stays. When
// fewer lines follow, the cut stops at the end of the text. A key element
// that shares its line with other elements is removed with the value that
// follows it instead, and nothing else. Unchanged when the text holds no
// "SUFeedURL".
QString CutFeedKey(const QString& text);

// The text with keyLine and feedLine inserted after its first "<dict>" (case
// ignored), each line preceded by eol; unchanged when there is no "<dict>".
QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol);

// "   <string>" + url + "</string>", the url escaped for XML.
QString FeedLine(const QString& url);

} // namespace PlistEdit

#pragma once
// The text edit of an XML Info.plist: cutting an old feed key out and
// inserting the new one.
#include <QString>

namespace PlistEdit {

// Removes the first <key>SUFeedURL</key> element (case ignored) and the
// value element after it, wherever the lines break, with the blanks and the
// one line end that lead to the key (or, for a key that starts the text, the
// blanks and line end after its value). A key that InsertFeedKey put in thus
// goes with exactly what it added; every other character stays. Unchanged
// when the text holds no such key outside comments.
QString CutFeedKey(const QString& text);

// The text with keyLine and feedLine inserted after its first "<dict>" (case
// ignored), each line preceded by eol; unchanged when there is no "<dict>".
QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol);

// The text's own line end (CR LF, CR or LF, the first one it holds), or
// fallback when it holds none.
QString LineEnd(const QString& text, const QString& fallback);

// "   <string>" + url + "</string>", the url escaped for XML.
QString FeedLine(const QString& url);

} // namespace PlistEdit

#pragma once
// The text edit of an XML Info.plist: cutting an old feed key out and
// inserting the new one.
#include <QString>

namespace PlistEdit {

// Removes every SUFeedURL key of the list's top dictionary (the first
// element, or the first inside <plist>, as the updater reads it) with the
// value after it, both read as a property-list reader reads them: the key's
// text matched exactly, with its references decoded, CDATA sections taken as
// they stand and comments left out; white space, comments and processing
// instructions between key and value passed over, wherever the lines break.
// Each goes with the blanks and the one line end that lead to its key, so a
// key that InsertFeedKey put in goes with exactly what it added; every other
// character stays. A key with no value element after it goes alone. Keys of
// nested dictionaries, a key that is another key's value and markup inside
// comments, CDATA and processing instructions stay. Unchanged when there is
// no such key.
QString CutFeedKey(const QString& text);

// The text with keyLine and feedLine inserted right after the start tag of
// the top dictionary that CutFeedKey reads, each line preceded by eol;
// unchanged when there is no such dictionary.
QString InsertFeedKey(const QString& text, const QString& keyLine, const QString& feedLine, const QString& eol);

// The text's own line end (CR LF, CR or LF, the first one it holds), or
// fallback when it holds none.
QString LineEnd(const QString& text, const QString& fallback);

// "   <string>" + url + "</string>", the url escaped for XML.
QString FeedLine(const QString& url);

} // namespace PlistEdit

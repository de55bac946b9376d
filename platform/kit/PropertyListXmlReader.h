#pragma once
#include "platform/kit/PropertyListScan.h"
#include <QByteArray>

namespace kit {

// An XML property list measured as libplist 2.2's parser would build it.
// That parser keeps its own path of open elements, but frees, copies and
// writes the list it builds by recursion, so the list's depth must be known
// before it is built. A byte search for tags can be fooled by markup the
// parser skips (comments, CDATA sections, processing instructions, a DOCTYPE
// with an internal subset, quoted attribute values), so the document is read
// here with the parser's own rules: the same markup is skipped the same way,
// the same elements make values, and where the parser stops on an error this
// reading refuses, so both always agree on where each value starts.
class PropertyListXmlReader {
public:
    PropertyListXmlReader(const QByteArray& bytes, const PropertyListScan::Bounds& bounds);

    PropertyListScan::Extent Read();

private:
    enum class Kind { Array, Dict, Plist, Leaf, Key, Text, Closing, Unknown };

    bool IsSpace(qsizetype at) const;
    bool Matches(qsizetype at, const char* text, qsizetype length) const;
    void SkipSpace();
    void FindChar(char c);
    void FindText(const char* text, qsizetype length, bool quotes);
    bool FoundText(const char* text, qsizetype length) const;
    void FindAny(const char* chars, bool quotes);
    static Kind KindOf(const QByteArray& name);
    bool SkipMarkup();
    bool ReadText(const QByteArray& name, qsizetype rawLength, bool decoded, bool skipSpace);
    void CountPart(qsizetype from, qsizetype to, bool decoded);
    bool CountValue(int depth);
    PropertyListScan::Extent Refused();

    const char* data_;
    qsizetype end_;
    const PropertyListScan::Bounds& bounds_;
    qsizetype pos_ = 0;
    PropertyListScan::Extent extent_;
};

} // namespace kit

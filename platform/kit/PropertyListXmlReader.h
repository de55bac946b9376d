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
// the same elements make values, and whatever the parser would refuse is
// refused here too, so both always agree on where each value starts.
class PropertyListXmlReader {
public:
    PropertyListXmlReader(const QByteArray& bytes, const PropertyListScan::Bounds& bounds)
        : data_(bytes.constData()), end_(bytes.size()), bounds_(bounds)
    {
    }

    PropertyListScan::Extent Read();

private:
    enum class Kind { Array, Dict, Plist, Leaf, Key, Text, Closing, Unknown };

    bool IsSpace(qsizetype at) const
    {
        const char c = data_[at];
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }
    bool Matches(qsizetype at, const char* text, qsizetype length) const
    {
        return at >= 0 && at + length <= end_ && std::memcmp(data_ + at, text, std::size_t(length)) == 0;
    }
    void SkipSpace()
    {
        while (pos_ < end_ && IsSpace(pos_))
            ++pos_;
    }
    void FindChar(char c)
    {
        while (pos_ < end_ && data_[pos_] != c)
            ++pos_;
    }
    // Moves to the text, or past the last place it could start; with quotes,
    // a double-quoted run is passed over whole.
    void FindText(const char* text, qsizetype length, bool quotes)
    {
        while (pos_ < end_ - length) {
            if (Matches(pos_, text, length))
                break;
            if (quotes && data_[pos_] == '"') {
                ++pos_;
                FindChar('"');
                if (pos_ >= end_)
                    return;
            }
            ++pos_;
        }
    }
    bool FoundText(const char* text, qsizetype length) const
    {
        return pos_ <= end_ - length && Matches(pos_, text, length);
    }
    // Moves to the first of the characters, passing over double-quoted runs
    // when asked.
    void FindAny(const char* chars, bool quotes)
    {
        while (pos_ < end_) {
            if (quotes && data_[pos_] == '"') {
                ++pos_;
                FindChar('"');
                if (pos_ >= end_)
                    return;
            }
            if (std::strchr(chars, data_[pos_]) && data_[pos_] != '\0')
                return;
            ++pos_;
        }
    }

    static Kind KindOf(const QByteArray& name);
    bool SkipMarkup();
    bool ReadText(const QByteArray& name, qsizetype rawLength, bool decoded, bool skipSpace);
    void CountPart(qsizetype from, qsizetype to, bool decoded);
    bool CountValue(int depth);
    PropertyListScan::Extent Refused()
    {
        extent_.readable = false;
        return extent_;
    }

    const char* data_;
    qsizetype end_;
    const PropertyListScan::Bounds& bounds_;
    qsizetype pos_ = 0;
    PropertyListScan::Extent extent_;
};

} // namespace kit

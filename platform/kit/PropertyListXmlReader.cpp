#include "platform/kit/PropertyListXmlReader.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace kit {

PropertyListXmlReader::PropertyListXmlReader(const QByteArray& bytes, const PropertyListScan::Bounds& bounds)
    : data_(bytes.constData()), end_(bytes.size()), bounds_(bounds)
{}

bool PropertyListXmlReader::IsSpace(qsizetype at) const
{
    const char c = data_[at];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool PropertyListXmlReader::Matches(qsizetype at, const char* text, qsizetype length) const
{
    return at >= 0 && at + length <= end_ && std::memcmp(data_ + at, text, std::size_t(length)) == 0;
}

void PropertyListXmlReader::SkipSpace()
{
    while (pos_ < end_ && IsSpace(pos_))
        ++pos_;
}

void PropertyListXmlReader::FindChar(char c)
{
    while (pos_ < end_ && data_[pos_] != c)
        ++pos_;
}

// Moves to the text, or past the last place it could start; with quotes,
// a double-quoted run is passed over whole.
void PropertyListXmlReader::FindText(const char* text, qsizetype length, bool quotes)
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

bool PropertyListXmlReader::FoundText(const char* text, qsizetype length) const
{
    return pos_ <= end_ - length && Matches(pos_, text, length);
}

// Moves to the first of the characters, passing over double-quoted runs
// when asked.
void PropertyListXmlReader::FindAny(const char* chars, bool quotes)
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

PropertyListScan::Extent PropertyListXmlReader::Refused()
{
    extent_.readable = false;
    return extent_;
}

PropertyListXmlReader::Kind PropertyListXmlReader::KindOf(const QByteArray& name)
{
    if (name == "array")
        return Kind::Array;
    if (name == "dict")
        return Kind::Dict;
    if (name == "plist")
        return Kind::Plist;
    if (name == "key")
        return Kind::Key;
    if (name == "string")
        return Kind::Text;
    if (name == "integer" || name == "real" || name == "true" || name == "false" || name == "data" || name == "date")
        return Kind::Leaf;
    if (name.startsWith('/'))
        return Kind::Closing;
    return Kind::Unknown;
}

// After "<?" or "<!": passes a processing instruction, a comment or a DOCTYPE
// (with its internal subset); false where the parser stops with an error.
bool PropertyListXmlReader::SkipMarkup()
{
    if (data_[pos_] == '?') {
        FindText("?>", 2, true);
        if (!FoundText("?>", 2))
            return false;
        pos_ += 2;
        return true;
    }
    if (end_ - pos_ > 3 && Matches(pos_, "!--", 3)) {
        pos_ += 3;
        FindText("-->", 3, false);
        if (!FoundText("-->", 3))
            return false;
        pos_ += 3;
        return true;
    }
    if (end_ - pos_ > 8 && Matches(pos_, "!DOCTYPE", 8)) {
        pos_ += 8;
        while (pos_ < end_) {
            FindAny(" \t\r\n[>", true);
            if (pos_ >= end_)
                return false;
            if (data_[pos_] == '[') {
                FindText("]>", 2, true);
                if (!FoundText("]>", 2))
                    return false;
                pos_ += 2;
                return true;
            }
            if (data_[pos_] == '>') {
                ++pos_;
                return true;
            }
            SkipSpace();
        }
        return true;
    }
    return false;
}

void PropertyListXmlReader::CountPart(qsizetype from, qsizetype to, bool decoded)
{
    const qint64 length = to - from;
    extent_.bytes += length;
    if (decoded && length > 0)
        extent_.entityWork += qint64(std::count(data_ + from, data_ + to, '&')) * length;
}

// The text of a leaf up to its end tag, as the parser gathers it: runs of
// text, comments and CDATA sections, nothing else. Each part beyond the first
// is held apart until the parts are joined, so it counts as a value.
bool PropertyListXmlReader::ReadText(const QByteArray& name, qsizetype rawLength, bool decoded, bool skipSpace)
{
    if (skipSpace)
        SkipSpace();
    qint64 parts = 0;
    qsizetype from = 0;
    qsizetype to = 0;
    for (;;) {
        from = pos_;
        FindChar('<');
        if (pos_ >= end_)
            return false;
        to = pos_;
        if (++pos_ >= end_)
            return false;
        if (data_[pos_] == '/')
            break;
        if (data_[pos_] != '!' || ++pos_ >= end_ - 1)
            return false;
        if (data_[pos_] == '-' && data_[pos_ + 1] == '-') {
            CountPart(from, to, decoded);
            ++parts;
            pos_ += 2;
            FindText("-->", 3, false);
            if (!FoundText("-->", 3))
                return false;
            pos_ += 3;
        } else if (data_[pos_] == '[') {
            if (++pos_ >= end_ - 8 || !Matches(pos_, "CDATA[", 6))
                return false;
            if (to > from) {
                CountPart(from, to, decoded);
                ++parts;
            }
            pos_ += 6;
            from = pos_;
            FindText("]]>", 3, false);
            if (!FoundText("]]>", 3))
                return false;
            CountPart(from, pos_, false);
            ++parts;
            pos_ += 3;
        } else {
            return false;
        }
    }
    // The end tag is matched against the name as the parser holds it: the
    // name, then NULs up to the length the start tag gave it.
    ++pos_;
    if (pos_ >= end_ - rawLength || !Matches(pos_, name.constData(), name.size()) ||
        (name.size() < rawLength && data_[pos_ + name.size()] != '\0'))
        return false;
    pos_ += rawLength;
    SkipSpace();
    if (pos_ >= end_ || data_[pos_] != '>')
        return false;
    ++pos_;
    if (to > from) {
        CountPart(from, to, decoded);
        ++parts;
    }
    extent_.nodes += std::max<qint64>(parts - 1, 0);
    return true;
}

bool PropertyListXmlReader::CountValue(int depth)
{
    ++extent_.nodes;
    extent_.depth = std::max(extent_.depth, depth);
    return extent_.Within(bounds_);
}

PropertyListScan::Extent PropertyListXmlReader::Read()
{
    std::vector<Kind> path;    // the parser's open elements
    std::vector<Kind> parents; // the containers new values go into
    bool haveRoot = false;
    bool hasContent = false;
    bool haveKey = false;
    // Open elements, leaving out the plist element around the whole list.
    const auto openElements = [&path] {
        return int(path.size()) - (!path.empty() && path.front() == Kind::Plist ? 1 : 0);
    };

    while (pos_ < end_) {
        SkipSpace();
        if (pos_ >= end_)
            break;
        if (data_[pos_] != '<' || ++pos_ >= end_)
            return Refused();
        if (data_[pos_] == '?' || data_[pos_] == '!') {
            if (!SkipMarkup())
                return Refused();
            continue;
        }

        const qsizetype start = pos_;
        FindAny(" \r\n\t<>", false);
        if (pos_ >= end_)
            return Refused();
        const qsizetype nameEnd = pos_;
        // The parser holds the name as a C string: a NUL ends it.
        const qsizetype rawLength = nameEnd - start;
        QByteArray name(data_ + start, qstrnlen(data_ + start, uint(rawLength)));
        if (data_[pos_] != '>')
            FindAny("<>", true);
        if (pos_ >= end_ || data_[pos_] != '>')
            return Refused();
        const bool empty = data_[pos_ - 1] == '/';
        if (empty && nameEnd == pos_)
            name.truncate(rawLength - 1); // <array/>
        ++pos_;

        const Kind kind = KindOf(name);
        if (kind == Kind::Plist) {
            if (path.empty() && haveRoot)
                break; // the parser reads one list and stops
            if (empty)
                return Refused();
            path.push_back(Kind::Plist);
            hasContent = false;
            continue;
        }
        if (name == "/plist") {
            if (!hasContent || path.empty() || path.back() != Kind::Plist)
                return Refused();
            path.pop_back();
            continue;
        }
        hasContent = true;
        if (kind == Kind::Unknown)
            return Refused();

        if (kind == Kind::Closing) {
            const Kind closed = KindOf(name.mid(1));
            if (path.empty() || parents.empty() || path.back() != closed ||
                (closed != Kind::Array && closed != Kind::Dict))
                return Refused();
            path.pop_back();
            parents.pop_back();
            if (parents.empty())
                return extent_; // the root is complete: the parser reads no further
            haveKey = false;
            continue;
        }

        const int depth = std::max(int(parents.size()), openElements()) + 1;
        if (kind == Kind::Key || kind == Kind::Text || kind == Kind::Leaf) {
            const bool decoded = kind != Kind::Leaf;
            if (!empty && !ReadText(name, rawLength, decoded, !decoded))
                return Refused();
            if (!CountValue(depth))
                return extent_;
            if (kind == Kind::Key && !empty && !haveKey && !parents.empty() && parents.back() == Kind::Dict) {
                haveKey = true;
                continue;
            }
        } else if (!CountValue(depth)) {
            return extent_;
        }

        const bool container = kind == Kind::Array || kind == Kind::Dict;
        if (!haveRoot) {
            haveRoot = true;
            if (!container)
                return extent_; // a lone value is the whole list
            parents.push_back(kind);
            if (!empty)
                path.push_back(kind);
        } else {
            if (parents.back() == Kind::Dict && !haveKey)
                return Refused();
            if (container && !empty) {
                path.push_back(kind);
                parents.push_back(kind);
            }
        }
        haveKey = false;
    }
    if (!path.empty())
        return Refused();
    return extent_;
}

} // namespace kit

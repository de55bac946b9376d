#include "platform/kit/PropertyList.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kit {

namespace {

bool IsNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool TagNameAt(const QByteArray& bytes, qsizetype pos, const char* name, qsizetype length)
{
    return pos + length < bytes.size() && bytes.mid(pos, length) == QByteArrayView(name, length)
        && IsNameEnd(bytes.at(pos + length));
}

// Counts open <array> and <dict> elements; errs towards refusing, which only
// matters for lists nested far deeper than any real one.
bool XmlDepthWithin(const QByteArray& bytes, int maxDepth)
{
    int depth = 0;
    for (qsizetype i = bytes.indexOf('<'); i >= 0; i = bytes.indexOf('<', i + 1)) {
        const bool closing = i + 1 < bytes.size() && bytes.at(i + 1) == '/';
        const qsizetype name = i + (closing ? 2 : 1);
        if (!TagNameAt(bytes, name, "array", 5) && !TagNameAt(bytes, name, "dict", 4))
            continue;
        if (closing) {
            --depth;
            continue;
        }
        const qsizetype end = bytes.indexOf('>', name);
        if (end < 0)
            return true; // unterminated: the parser rejects it
        if (bytes.at(end - 1) == '/')
            continue; // <array/>
        if (++depth > maxDepth)
            return false;
    }
    return true;
}

// The binary parser expands every reference anew and recurses per level, so
// a small file with shared or cyclic references could make it run out of
// memory or stack. Walk the object graph without recursion first and refuse
// it when it nests too deep or expands to too many nodes, or when a
// dictionary key holds a NUL character (the library aborts on reading such a
// key back). Anything else that is wrong with the file is left to the parser.
bool BinaryShapeWithin(const QByteArray& bytes, int maxDepth)
{
    constexpr qsizetype headerSize = 8;
    constexpr qsizetype trailerSize = 32;
    const qsizetype size = bytes.size();
    if (size < headerSize + trailerSize)
        return true;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto readUInt = [data](qsizetype at, int width) {
        std::uint64_t v = 0;
        for (int k = 0; k < width; ++k)
            v = (v << 8) | data[at + k];
        return v;
    };

    const qsizetype trailer = size - trailerSize;
    const int offsetSize = data[trailer + 6];
    const int refSize = data[trailer + 7];
    const std::uint64_t objectCount = readUInt(trailer + 8, 8);
    const std::uint64_t rootObject = readUInt(trailer + 16, 8);
    const std::uint64_t tableOffset = readUInt(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0
        || rootObject >= objectCount || tableOffset < std::uint64_t(headerSize)
        || tableOffset >= std::uint64_t(trailer)
        || objectCount > (std::uint64_t(trailer) - tableOffset) / std::uint64_t(offsetSize))
        return false;
    const auto table = static_cast<qsizetype>(tableOffset);

    struct Children {
        qsizetype refs = 0; // offset of the first reference
        std::uint64_t count = 0; // references left
        std::uint64_t keys = 0; // of which the leading ones name dictionary keys
    };
    // Offset of an object's contents and its count, or -1 when they lie
    // outside the objects.
    const auto contentsOf = [&](qsizetype pos, std::uint64_t& count) -> qsizetype {
        count = data[pos] & 0xF;
        ++pos;
        if (count == 0xF) {
            if (pos >= table || (data[pos] >> 4) != 0x1 || (data[pos] & 0xF) > 3)
                return -1;
            const int width = 1 << (data[pos] & 0xF);
            if (pos + 1 + width > table)
                return -1;
            count = readUInt(pos + 1, width);
            pos += 1 + width;
        }
        return pos;
    };
    const auto offsetOf = [&](std::uint64_t object) {
        return readUInt(table + static_cast<qsizetype>(object) * offsetSize, offsetSize);
    };
    // False for a UTF-16 key with a NUL in it; other kinds are the parser's.
    const auto keyReadable = [&](std::uint64_t object) {
        const std::uint64_t offset = offsetOf(object);
        if (offset < std::uint64_t(headerSize) || offset >= tableOffset || (data[offset] >> 4) != 0x6)
            return true;
        std::uint64_t units = 0;
        const qsizetype at = contentsOf(static_cast<qsizetype>(offset), units);
        if (at < 0 || units > std::uint64_t(table - at) / 2)
            return true;
        for (std::uint64_t k = 0; k < units; ++k) {
            if (readUInt(at + static_cast<qsizetype>(2 * k), 2) == 0)
                return false;
        }
        return true;
    };
    // The references an object holds; false when they lie outside the objects.
    const auto childrenOf = [&](std::uint64_t object, Children& out) {
        const std::uint64_t offset = offsetOf(object);
        if (offset < std::uint64_t(headerSize) || offset >= tableOffset)
            return false;
        const int kind = data[offset] >> 4;
        out = {};
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        std::uint64_t count = 0;
        const qsizetype pos = contentsOf(static_cast<qsizetype>(offset), count);
        if (pos < 0)
            return false;
        const std::uint64_t room = std::uint64_t(table - pos) / std::uint64_t(refSize);
        if (count > room || (kind == 0xD && count > room / 2))
            return false;
        out = {pos, kind == 0xD ? count * 2 : count, kind == 0xD ? count : 0};
        return true;
    };

    const std::uint64_t maxNodes = 4'000'000 + 4 * objectCount;
    std::uint64_t nodes = 1;
    std::vector<Children> path(1);
    if (!childrenOf(rootObject, path.back()))
        return false;
    while (!path.empty()) {
        Children& top = path.back();
        if (top.count == 0) {
            path.pop_back();
            continue;
        }
        const std::uint64_t child = readUInt(top.refs, refSize);
        const bool isKey = top.keys > 0;
        top.refs += refSize;
        --top.count;
        if (isKey)
            --top.keys;
        if (child >= objectCount || ++nodes > maxNodes)
            return false;
        if (isKey && !keyReadable(child))
            return false;
        Children next;
        if (!childrenOf(child, next))
            return false;
        if (next.count == 0)
            continue;
        if (static_cast<int>(path.size()) >= maxDepth)
            return false;
        path.push_back(next);
    }
    return true;
}

} // namespace

PropertyList PropertyList::FromBytes(const QByteArray& bytes)
{
    PropertyList list;
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return list;
    const auto length = static_cast<uint32_t>(bytes.size());
    plist_t root = nullptr;
    if (IsBinary(bytes)) {
        if (BinaryShapeWithin(bytes, MaxDepth))
            plist_from_bin(bytes.constData(), length, &root);
    } else if (XmlDepthWithin(bytes, MaxDepth)) {
        plist_from_xml(bytes.constData(), length, &root);
    }
    list.root_.reset(root);
    return list;
}

bool PropertyList::IsBinary(const QByteArray& bytes)
{
    return plist_is_binary(bytes.constData(),
                           static_cast<uint32_t>(std::min(bytes.size(), MaxBytes)))
        != 0;
}

bool PropertyList::IsNull() const { return !root_; }

plist_t PropertyList::Root() const { return root_.get(); }

QByteArray PropertyList::ToXml() const
{
    if (!root_)
        return {};
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root_.get(), &raw, &length);
    const std::unique_ptr<char, decltype(&plist_to_xml_free)> xml(raw, &plist_to_xml_free);
    return xml ? QByteArray(xml.get(), static_cast<qsizetype>(length)) : QByteArray();
}

} // namespace kit

#include "platform/kit/PropertyListScan.h"
#include "platform/kit/PropertyListXmlReader.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kit {

namespace {

using Bounds = PropertyListScan::Bounds;
using Extent = PropertyListScan::Extent;

// ---- Binary ------------------------------------------------------------------
//
// The binary parser expands every reference anew and recurses per level, so a
// small file with shared or cyclic references could make it run out of memory,
// time or stack. The object graph is walked here without recursion, counting
// what the parser would build: each value once per reference that reaches it,
// and the text and data it copies. A dictionary key holding a NUL character is
// refused too (the library aborts on reading such a key back). Anything else
// wrong with the file is the parser's to refuse.

Extent ScanBinary(const QByteArray& bytes, const Bounds& bounds)
{
    Extent extent;
    constexpr qsizetype headerSize = 8;
    constexpr qsizetype trailerSize = 32;
    const qsizetype size = bytes.size();
    if (size < headerSize + trailerSize)
        return extent;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto readUInt = [data](qsizetype at, int width) {
        std::uint64_t v = 0;
        for (int k = 0; k < width; ++k)
            v = (v << 8) | data[at + k];
        return v;
    };
    const auto refused = [&extent] {
        extent.readable = false;
        return extent;
    };

    const qsizetype trailer = size - trailerSize;
    const int offsetSize = data[trailer + 6];
    const int refSize = data[trailer + 7];
    const std::uint64_t objectCount = readUInt(trailer + 8, 8);
    const std::uint64_t rootObject = readUInt(trailer + 16, 8);
    const std::uint64_t tableOffset = readUInt(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0 ||
        rootObject >= objectCount || tableOffset < std::uint64_t(headerSize) || tableOffset >= std::uint64_t(trailer) ||
        objectCount > (std::uint64_t(trailer) - tableOffset) / std::uint64_t(offsetSize))
        return refused();
    const auto table = static_cast<qsizetype>(tableOffset);

    struct Children {
        qsizetype refs = 0;      // offset of the first reference
        std::uint64_t count = 0; // references left
        std::uint64_t keys = 0;  // of which the leading ones name dictionary keys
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
    // The offset of an object, or -1 when it lies outside the objects.
    const auto offsetOf = [&](std::uint64_t object) -> qsizetype {
        const std::uint64_t offset = readUInt(table + static_cast<qsizetype>(object) * offsetSize, offsetSize);
        return offset < std::uint64_t(headerSize) || offset >= tableOffset ? -1 : static_cast<qsizetype>(offset);
    };
    // Counts a value the parser builds; for a text or data, what it copies
    // (bytes, or UTF-16 code units). False when the value lies outside the
    // objects, or it is a key holding a NUL character.
    const auto countValue = [&](qsizetype offset, bool isKey) {
        const int kind = data[offset] >> 4;
        if (kind != 0x4 && kind != 0x5 && kind != 0x6)
            return true;
        std::uint64_t count = 0;
        const qsizetype at = contentsOf(offset, count);
        const std::uint64_t width = kind == 0x6 ? 2 : 1;
        if (at < 0 || count > std::uint64_t(table - at) / width)
            return false;
        extent.bytes += static_cast<qint64>(count);
        if (!isKey || kind != 0x6 || !extent.Within(bounds))
            return true;
        for (std::uint64_t k = 0; k < count; ++k) {
            if (readUInt(at + static_cast<qsizetype>(2 * k), 2) == 0)
                return false;
        }
        return true;
    };
    // The references a container holds; false when they lie outside the
    // objects.
    const auto childrenOf = [&](qsizetype offset, Children& out) {
        const int kind = data[offset] >> 4;
        out = {};
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        std::uint64_t count = 0;
        const qsizetype pos = contentsOf(offset, count);
        if (pos < 0)
            return false;
        const std::uint64_t room = std::uint64_t(table - pos) / std::uint64_t(refSize);
        if (count > room || (kind == 0xD && count > room / 2))
            return false;
        out = {pos, kind == 0xD ? count * 2 : count, kind == 0xD ? count : 0};
        return true;
    };
    // Counts one value at the given depth and finds what it holds.
    const auto visit = [&](std::uint64_t object, int depth, bool isKey, Children& out) {
        const qsizetype offset = offsetOf(object);
        if (offset < 0 || !countValue(offset, isKey) || !childrenOf(offset, out))
            return false;
        ++extent.nodes;
        extent.depth = std::max(extent.depth, depth);
        return true;
    };

    std::vector<Children> path(1);
    if (!visit(rootObject, 1, false, path.back()))
        return refused();
    while (!path.empty() && extent.Within(bounds)) {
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
        Children next;
        if (child >= objectCount || !visit(child, int(path.size()) + 1, isKey, next))
            return refused();
        if (next.count > 0)
            path.push_back(next);
    }
    return extent;
}

// ---- The XML form of a built list ---------------------------------------------
//
// The length of what plist_to_xml writes (libplist 2.2), node by node: tabs
// for the depth, the tags, and the escaped text or the base64 lines of data.
// Numbers and dates are counted at their longest; all else exactly.

constexpr qint64 XmlProlog = 164; // the XML declaration, DOCTYPE and <plist> lines
constexpr qint64 XmlEpilog = 9;   // "</plist>\n"

struct FreeWithC {
    void operator()(void* p) const { std::free(p); }
};

// A string or key as written: "<", ">" and "&" become entities, which the
// parser decodes again on reading the XML form back.
void CountText(Extent& extent, const char* text, std::uint64_t length, int indent, qint64 tagLength)
{
    qint64 escaped = 0;
    qint64 entities = 0;
    for (std::uint64_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '<':
        case '>':
            escaped += 4;
            ++entities;
            break;
        case '&':
            escaped += 5;
            ++entities;
            break;
        default:
            ++escaped;
        }
    }
    extent.bytes += indent + 2 * tagLength + 6 + escaped;
    extent.entityWork += entities * escaped;
}

qint64 DataBytes(std::uint64_t length, int indent)
{
    const qint64 lineIndent = std::min(indent, 8);
    const auto perLine = static_cast<std::uint64_t>(((76 - lineIndent * 8) / 4) * 3);
    const std::uint64_t lines = (length + perLine - 1) / perLine;
    const std::uint64_t base64 = (length + 2) / 3 * 4;
    return 2 * qint64(indent) + 15 + static_cast<qint64>(base64 + lines * std::uint64_t(lineIndent + 1));
}

// Counts a node without its children.
void CountNode(Extent& extent, plist_t node, int indent)
{
    ++extent.nodes;
    extent.depth = std::max(extent.depth, indent + 1);
    std::uint64_t length = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        const char* text = plist_get_string_ptr(node, &length);
        CountText(extent, text, text ? length : 0, indent, 6);
        break;
    }
    case PLIST_DATA:
        plist_get_data_ptr(node, &length);
        extent.bytes += DataBytes(length, indent);
        break;
    case PLIST_BOOLEAN:
        extent.bytes += indent + 9; // <false/>
        break;
    case PLIST_UINT:
        extent.bytes += indent + 20 + 20; // <integer>, 20 digits, </integer>
        break;
    case PLIST_REAL:
        extent.bytes += indent + 14 + 24; // "%.17g" writes at most 24 characters
        break;
    case PLIST_DATE:
        extent.bytes += indent + 14 + 23;
        break;
    case PLIST_ARRAY:
        extent.bytes += 2 * qint64(indent) + 17; // <array>, </array>: the contents are the children's
        break;
    case PLIST_DICT:
        extent.bytes += 2 * qint64(indent) + 15;
        break;
    case PLIST_UID:
        // Written as a dictionary holding a key and an integer.
        extent.nodes += 2;
        extent.depth = std::max(extent.depth, indent + 2);
        extent.bytes += 4 * qint64(indent) + 55 + 20;
        break;
    default:
        extent.bytes += indent + 8;
        break;
    }
}

Extent ScanList(plist_t root, const Bounds& bounds)
{
    Extent extent;
    extent.bytes = XmlProlog + XmlEpilog;
    struct Level {
        plist_t node;
        bool dict;
        std::unique_ptr<void, FreeWithC> iter;
    };
    std::vector<Level> path;
    const auto enter = [&](plist_t node) {
        CountNode(extent, node, int(path.size()));
        const plist_type type = plist_get_node_type(node);
        void* iter = nullptr;
        if (type == PLIST_ARRAY)
            plist_array_new_iter(node, &iter);
        else if (type == PLIST_DICT)
            plist_dict_new_iter(node, &iter);
        else
            return;
        path.push_back({node, type == PLIST_DICT, std::unique_ptr<void, FreeWithC>(iter)});
    };

    enter(root);
    while (!path.empty() && extent.Within(bounds)) {
        Level& top = path.back();
        plist_t child = nullptr;
        if (top.dict) {
            char* rawKey = nullptr;
            plist_dict_next_item(top.node, top.iter.get(), &rawKey, &child);
            const std::unique_ptr<char, FreeWithC> key(rawKey);
            if (key && child) {
                const int indent = int(path.size());
                ++extent.nodes;
                extent.depth = std::max(extent.depth, indent + 1);
                CountText(extent, key.get(), std::strlen(key.get()), indent, 3);
            }
        } else {
            plist_array_next_item(top.node, top.iter.get(), &child);
        }
        if (!child) {
            path.pop_back();
            continue;
        }
        enter(child);
    }
    return extent;
}

} // namespace

bool PropertyListScan::Extent::Within(const Bounds& bounds) const
{
    return readable && depth <= bounds.depth && nodes <= bounds.nodes && bytes <= bounds.bytes &&
           entityWork <= bounds.entityWork;
}

PropertyListScan::Extent PropertyListScan::OfXml(const QByteArray& bytes, const Bounds& bounds)
{
    return PropertyListXmlReader(bytes, bounds).Read();
}

PropertyListScan::Extent PropertyListScan::OfBinary(const QByteArray& bytes, const Bounds& bounds)
{
    return ScanBinary(bytes, bounds);
}

PropertyListScan::Extent PropertyListScan::OfList(plist_t root, const Bounds& bounds)
{
    if (!root)
        return {};
    return ScanList(root, bounds);
}

} // namespace kit

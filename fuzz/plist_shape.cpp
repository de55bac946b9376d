// The kit's measures of a property list against what libplist 2.2 builds from
// the same bytes: the list the parser builds is never deeper, nor holds more
// values, than was measured on the bytes before it was built; the XML reader
// refuses no list that the parser reads; and the XML form the library writes
// is never longer than measured on the built list.
#include "platform/kit/PropertyList.h"
#include "platform/kit/PropertyListScan.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "plist shape: %s\n", what);
        abort();
    }
}

struct FreeWithC {
    void operator()(void* p) const { std::free(p); }
};

struct Shape {
    int depth = 0;
    qint64 nodes = 0;
};

// Depth and values of a built list, dictionary keys included, counted here
// apart from the kit's own walk.
Shape ShapeOf(plist_t root)
{
    Shape shape;
    std::vector<std::pair<plist_t, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++shape.nodes;
        shape.depth = std::max(shape.depth, depth);
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.emplace_back(plist_array_get_item(node, i), depth + 1);
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter rawIter = nullptr;
            plist_dict_new_iter(node, &rawIter);
            const std::unique_ptr<void, FreeWithC> iter(rawIter);
            for (;;) {
                char* rawKey = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter.get(), &rawKey, &value);
                const std::unique_ptr<char, FreeWithC> key(rawKey);
                if (!value)
                    break;
                ++shape.nodes;
                shape.depth = std::max(shape.depth, depth + 1);
                pending.emplace_back(value, depth + 1);
            }
        }
    }
    return shape;
}

struct FreeList {
    void operator()(plist_t node) const { plist_free(node); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small enough that the parser's own recursion stays within the stack
    // whatever it builds.
    if (size == 0 || size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool binary = kit::PropertyList::IsBinary(bytes);
    const kit::PropertyListScan::Bounds bounds{kit::PropertyList::MaxDepth, kit::PropertyList::MaxNodes,
                                               kit::PropertyList::MaxXmlBytes, kit::PropertyList::MaxEntityWork};
    const kit::PropertyListScan::Extent before =
        binary ? kit::PropertyListScan::OfBinary(bytes, bounds) : kit::PropertyListScan::OfXml(bytes, bounds);
    // A binary list expands as it is built: only one measured within the
    // bounds is built here.
    if (binary && !before.Within(bounds))
        return 0;

    plist_t raw = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), uint32_t(size), &raw);
    else
        plist_from_xml(bytes.constData(), uint32_t(size), &raw);
    const std::unique_ptr<void, FreeList> root(raw);
    if (!root)
        return 0;

    Check(before.readable, "the reader refuses a list that the parser reads");
    if (before.Within(bounds)) {
        const Shape built = ShapeOf(root.get());
        Check(built.depth <= before.depth, "the parser built a list deeper than measured");
        Check(built.nodes <= before.nodes, "the parser built more values than measured");
    }

    constexpr kit::PropertyListScan::Bounds unbounded{
        std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::max()};
    const kit::PropertyListScan::Extent after = kit::PropertyListScan::OfList(root.get(), unbounded);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    const std::unique_ptr<char, FreeWithC> text(xml);
    Check(text != nullptr, "the library wrote no XML form");
    Check(qint64(length) <= after.bytes, "the XML form is longer than measured");
    return 0;
}

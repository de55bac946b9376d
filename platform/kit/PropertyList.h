#pragma once
#include <QByteArray>
#include <memory>
#include <plist/plist.h>

namespace kit {

// A parsed property list, XML or binary, that frees itself.
class PropertyList {
public:
    // Larger files are refused rather than parsed: the parser takes 32-bit
    // lengths and holds the whole tree in memory.
    static constexpr qsizetype MaxBytes = qsizetype(256) * 1024 * 1024;
    // The parser recurses once per level of nesting; deeper lists are refused
    // so that a hostile file cannot exhaust the stack.
    static constexpr int MaxDepth = 256;

    // Null when the bytes hold no property list, or one larger, deeper or
    // (binary) more self-referencing than can be read safely.
    static PropertyList FromBytes(const QByteArray& bytes);
    static bool IsBinary(const QByteArray& bytes);

    bool IsNull() const;
    plist_t Root() const;
    // The list as XML text (UTF-8); empty for a null list.
    QByteArray ToXml() const;

private:
    struct Free {
        void operator()(plist_t node) const { plist_free(node); }
    };
    std::unique_ptr<void, Free> root_;
};

} // namespace kit

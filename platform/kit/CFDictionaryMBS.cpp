/*
 * Turns the dictionary at a property list's root into key and value pairs in libplist's iteration
 * order. Keys become strings, string values keep their text, and every other value becomes a plain
 * object. The entries sit behind a shared const pointer that each List shares.
 */
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/CFStringMBS.h"
#include "platform/kit/PropertyList.h"
#include <cstdlib>
#include <plist/plist.h>

namespace kit {

namespace {

// Releases, with std::free, the iterator and each key that libplist hands back here.
struct FreeWithC {
    void operator()(void* p) const { std::free(p); }
};

// Only strings carry text; every other kind of value is a plain object.
std::shared_ptr<CFObjectMBS> ObjectFor(plist_t node)
{
    if (plist_get_node_type(node) == PLIST_STRING) {
        uint64_t length = 0;
        // The text is taken by the length given, not up to a terminator; a null pointer yields a
        // plain object.
        const char* text = plist_get_string_ptr(node, &length);
        if (text)
            return std::make_shared<CFStringMBS>(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    return std::make_shared<CFObjectMBS>();
}

} // namespace

CFDictionaryMBS::CFDictionaryMBS(CFDictionaryEntries entries)
    : entries_(std::make_shared<const CFDictionaryEntries>(std::move(entries)))
{}

std::shared_ptr<CFDictionaryMBS> CFDictionaryMBS::FromPropertyListBytes(const QByteArray& bytes)
{
    return FromPropertyList(PropertyList::FromBytes(bytes));
}

std::shared_ptr<CFDictionaryMBS> CFDictionaryMBS::FromPropertyList(const PropertyList& plist)
{
    // A null list, or a root of any other kind, gives no dictionary.
    if (plist.IsNull() || plist_get_node_type(plist.Root()) != PLIST_DICT)
        return nullptr;

    CFDictionaryEntries entries;
    entries.reserve(plist_dict_get_size(plist.Root()));
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(plist.Root(), &rawIter);
    // Owning the iterator frees it on every way out of the loop.
    const std::unique_ptr<void, FreeWithC> iter(rawIter);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(plist.Root(), iter.get(), &rawKey, &value);
        // Each key is freed at the end of its round, including the final round that ends the loop.
        const std::unique_ptr<char, FreeWithC> key(rawKey);
        // A null key or value marks the end of the entries.
        if (!key || !value)
            break;
        entries.emplace_back(std::make_shared<CFStringMBS>(QString::fromUtf8(key.get())), ObjectFor(value));
    }
    return std::make_shared<CFDictionaryMBS>(std::move(entries));
}

std::shared_ptr<CFDictionaryListMBS> CFDictionaryMBS::List() const
{
    return std::make_shared<CFDictionaryListMBS>(entries_);
}

} // namespace kit

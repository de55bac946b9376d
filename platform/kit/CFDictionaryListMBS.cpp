/*
 * Indexes a dictionary's entries, which it shares with that dictionary through the pointer rather
 * than copying them.
 */
#include "platform/kit/CFDictionaryListMBS.h"

namespace kit {

CFDictionaryListMBS::CFDictionaryListMBS(std::shared_ptr<const CFDictionaryEntries> entries)
    : entries_(std::move(entries))
{}

int CFDictionaryListMBS::Count() const { return static_cast<int>(entries_->size()); }

std::shared_ptr<CFObjectMBS> CFDictionaryListMBS::Key(int i) const
{
    // An index out of range gives nullptr.
    if (i < 0 || i >= Count())
        return nullptr;
    return (*entries_)[static_cast<std::size_t>(i)].first;
}

std::shared_ptr<CFObjectMBS> CFDictionaryListMBS::Value(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return (*entries_)[static_cast<std::size_t>(i)].second;
}

} // namespace kit

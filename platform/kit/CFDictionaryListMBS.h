#pragma once
#include "platform/kit/CFObjectMBS.h"
#include <memory>
#include <utility>
#include <vector>

namespace kit {

// Key and value of each dictionary entry, in the order the file gives them.
using CFDictionaryEntries = std::vector<std::pair<std::shared_ptr<CFObjectMBS>, std::shared_ptr<CFObjectMBS>>>;

class CFDictionaryListMBS : public CFObjectMBS {
public:
    explicit CFDictionaryListMBS(std::shared_ptr<const CFDictionaryEntries> entries);

    int Count() const;
    // Entry i, counted from 0; nullptr outside 0 .. Count() - 1.
    std::shared_ptr<CFObjectMBS> Key(int i) const;
    std::shared_ptr<CFObjectMBS> Value(int i) const;

private:
    std::shared_ptr<const CFDictionaryEntries> entries_;
};

} // namespace kit

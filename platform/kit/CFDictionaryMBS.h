#pragma once
#include "platform/kit/CFDictionaryListMBS.h"
#include "platform/kit/CFObjectMBS.h"
#include <QByteArray>
#include <memory>

namespace kit {

class PropertyList;

class CFDictionaryMBS : public CFObjectMBS {
public:
    explicit CFDictionaryMBS(CFDictionaryEntries entries);

    // nullptr unless the bytes hold a property list (XML or binary) whose
    // root is a dictionary.
    static std::shared_ptr<CFDictionaryMBS> FromPropertyListBytes(const QByteArray& bytes);
    // nullptr unless the list read is one whose root is a dictionary.
    static std::shared_ptr<CFDictionaryMBS> FromPropertyList(const PropertyList& plist);

    std::shared_ptr<CFDictionaryListMBS> List() const;

private:
    std::shared_ptr<const CFDictionaryEntries> entries_;
};

} // namespace kit

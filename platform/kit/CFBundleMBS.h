#pragma once
#include "platform/kit/CFObjectMBS.h"
#include "platform/kit/PropertyList.h"
#include <QString>
#include <memory>

namespace kit {

class CFDictionaryMBS;
class CFURLMBS;

// A bundle folder. Any folder makes a bundle; whether it has an information
// dictionary shows only when that is asked for.
class CFBundleMBS : public CFObjectMBS {
public:
    explicit CFBundleMBS(QString folderPath);

    // The dictionary in Contents/Info.plist (XML or binary), read afresh on
    // every call; nullptr when that file is missing, unreadable, not a
    // property list, or its root is not a dictionary.
    std::shared_ptr<CFDictionaryMBS> GetInfoDictionary() const;
    // Why GetInfoDictionary gives nullptr, read afresh: TooLarge or TooDeep
    // for a list past the bounds the kit reads within, NotAList for every
    // other reason, None when it gives a dictionary.
    PropertyList::Refusal InfoDictionaryRefusal() const;

private:
    std::shared_ptr<CFDictionaryMBS> ReadInfoDictionary(PropertyList::Refusal& why) const;

    QString folder_;
};

// nullptr when the URL is null or does not name an existing folder.
std::shared_ptr<CFBundleMBS> CreateBundleMBS(const std::shared_ptr<CFURLMBS>& url);

} // namespace kit

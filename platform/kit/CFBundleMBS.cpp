/*
 * Reads a bundle's Contents/Info.plist into a dictionary. Both public calls go through
 * ReadInfoDictionary, which reads the file again each time and records why no dictionary came
 * back. CreateBundleMBS only checks that the folder exists.
 */
#include "platform/kit/CFBundleMBS.h"
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/CFURLMBS.h"
#include "platform/kit/PropertyList.h"
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace kit {

CFBundleMBS::CFBundleMBS(QString folderPath) : folder_(std::move(folderPath)) {}

std::shared_ptr<CFDictionaryMBS> CFBundleMBS::GetInfoDictionary() const
{
    PropertyList::Refusal ignored{};
    return ReadInfoDictionary(ignored);
}

PropertyList::Refusal CFBundleMBS::InfoDictionaryRefusal() const
{
    PropertyList::Refusal why{};
    ReadInfoDictionary(why);
    return why;
}

std::shared_ptr<CFDictionaryMBS> CFBundleMBS::ReadInfoDictionary(PropertyList::Refusal& why) const
{
    // NotAList is set first, so every early return below reports it unless it sets another reason.
    why = PropertyList::Refusal::NotAList;
    const QFileInfo info(folder_ + QStringLiteral("/Contents/Info.plist"));
    // Only a regular file: a folder or a pipe of that name would fail or
    // block the read.
    if (!info.isFile())
        return nullptr;
    if (info.size() > PropertyList::MaxBytes) {
        why = PropertyList::Refusal::TooLarge;
        return nullptr;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // One byte past the bound is read, so a file that grew after the size check still arrives
    // larger than MaxBytes and is not cut down to it.
    const PropertyList plist = PropertyList::FromBytes(file.read(PropertyList::MaxBytes + 1));
    why = plist.Why();
    auto dictionary = CFDictionaryMBS::FromPropertyList(plist);
    // A list that read without a refusal but whose root is not a dictionary still counts as
    // NotAList.
    if (!dictionary && why == PropertyList::Refusal::None)
        why = PropertyList::Refusal::NotAList;
    return dictionary;
}

std::shared_ptr<CFBundleMBS> CreateBundleMBS(const std::shared_ptr<CFURLMBS>& url)
{
    if (!url || !QFileInfo(url->Path()).isDir())
        return nullptr;
    return std::make_shared<CFBundleMBS>(url->Path());
}

} // namespace kit

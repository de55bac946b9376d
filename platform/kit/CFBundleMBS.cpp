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
    const QFileInfo info(folder_ + QStringLiteral("/Contents/Info.plist"));
    // Only a regular file: a folder or a pipe of that name would fail or
    // block the read.
    if (!info.isFile() || info.size() > PropertyList::MaxBytes)
        return nullptr;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.read(PropertyList::MaxBytes + 1);
    return CFDictionaryMBS::FromPropertyListBytes(bytes);
}

std::shared_ptr<CFBundleMBS> CreateBundleMBS(const std::shared_ptr<CFURLMBS>& url)
{
    if (!url || !QFileInfo(url->Path()).isDir())
        return nullptr;
    return std::make_shared<CFBundleMBS>(url->Path());
}

} // namespace kit

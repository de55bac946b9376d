#include "platform/kit/InfoPlistText.h"
#include "platform/kit/PropertyList.h"

namespace kit {

InfoPlistText InfoPlistText::FromFileBytes(const QByteArray& fileBytes)
{
    InfoPlistText result;
    if (!PropertyList::IsBinary(fileBytes)) {
        result.text_ = QString::fromUtf8(fileBytes);
        return result;
    }
    result.wasBinary_ = true;
    const PropertyList plist = PropertyList::FromBytes(fileBytes);
    const QByteArray xml = plist.ToXml();
    result.ok_ = !xml.isEmpty();
    result.text_ = QString::fromUtf8(xml);
    return result;
}

QString InfoPlistText::Text() const { return text_; }

bool InfoPlistText::WasBinary() const { return wasBinary_; }

bool InfoPlistText::Ok() const { return ok_; }

} // namespace kit

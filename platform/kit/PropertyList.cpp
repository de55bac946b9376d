#include "platform/kit/PropertyList.h"
#include "platform/kit/PropertyListScan.h"
#include <algorithm>
#include <cstdint>
#include <limits>

namespace kit {

namespace {

constexpr PropertyListScan::Bounds BinaryBounds{PropertyList::MaxDepth, PropertyList::MaxNodes,
                                                PropertyList::MaxXmlBytes, PropertyList::MaxEntityWork};
constexpr PropertyListScan::Bounds XmlBounds{PropertyList::MaxDepth, std::numeric_limits<qint64>::max(),
                                             PropertyList::MaxBytes, PropertyList::MaxEntityWork};

} // namespace

PropertyList PropertyList::FromBytes(const QByteArray& bytes)
{
    PropertyList list;
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return list;
    const auto length = static_cast<uint32_t>(bytes.size());
    const bool binary = IsBinary(bytes);
    const PropertyListScan::Bounds& bounds = binary ? BinaryBounds : XmlBounds;
    // Measured before parsing, so that the parser never builds what it
    // cannot hold, and again on what it built, which is what the XML form
    // and every later walk follow.
    const PropertyListScan::Extent before =
        binary ? PropertyListScan::OfBinary(bytes, bounds) : PropertyListScan::OfXml(bytes, bounds);
    if (!before.Within(bounds))
        return list;
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    list.root_.reset(root);
    const PropertyListScan::Extent extent = PropertyListScan::OfList(root, bounds);
    if (!extent.Within(bounds)) {
        list.root_.reset();
        return list;
    }
    list.xmlBytes_ = extent.bytes;
    return list;
}

bool PropertyList::IsBinary(const QByteArray& bytes)
{
    return plist_is_binary(bytes.constData(), static_cast<uint32_t>(std::min(bytes.size(), MaxBytes))) != 0;
}

bool PropertyList::IsNull() const { return !root_; }

plist_t PropertyList::Root() const { return root_.get(); }

QByteArray PropertyList::ToXml() const
{
    if (!root_)
        return {};
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root_.get(), &raw, &length);
    const std::unique_ptr<char, decltype(&plist_to_xml_free)> xml(raw, &plist_to_xml_free);
    // The library reports a 32-bit length; one longer than measured means
    // the text is not what was measured, and it is refused rather than cut.
    if (!xml || qint64(length) > xmlBytes_)
        return {};
    return QByteArray(xml.get(), static_cast<qsizetype>(length));
}

} // namespace kit

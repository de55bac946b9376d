#include "platform/kit/PropertyList.h"
#include "platform/kit/ByteOrderMark.h"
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

PropertyList::Refusal RefusalOf(const PropertyListScan::Extent& extent, const PropertyListScan::Bounds& bounds)
{
    if (!extent.readable)
        return PropertyList::Refusal::NotAList;
    return extent.depth > bounds.depth ? PropertyList::Refusal::TooDeep : PropertyList::Refusal::TooLarge;
}

// The XML as libplist reads it: UTF-8 (or any encoding in which ASCII is
// itself), with no byte-order mark, which it does not know. Null when text
// after a UTF-16 mark is not whole.
QByteArray WithoutMark(const QByteArray& xml)
{
    const ByteOrderMark mark = ByteOrderMark::Of(xml);
    const QByteArrayView body = QByteArrayView(xml).sliced(mark.Bytes().size());
    if (!mark.IsUtf16())
        return mark.Bytes().isEmpty() ? xml : body.toByteArray();
    QString text;
    return mark.DecodeUtf16(body, text) ? text.toUtf8() : QByteArray();
}

} // namespace

PropertyList PropertyList::FromBytes(const QByteArray& fileBytes)
{
    PropertyList list;
    if (fileBytes.size() > MaxBytes)
        list.refusal_ = Refusal::TooLarge;
    if (fileBytes.isEmpty() || fileBytes.size() > MaxBytes)
        return list;
    const bool binary = IsBinary(fileBytes);
    const QByteArray bytes = binary ? fileBytes : WithoutMark(fileBytes);
    if (bytes.size() > MaxBytes)
        list.refusal_ = Refusal::TooLarge;
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return list;
    const auto length = static_cast<uint32_t>(bytes.size());
    const PropertyListScan::Bounds& bounds = binary ? BinaryBounds : XmlBounds;
    // Measured before parsing, so that the parser never builds what it
    // cannot hold, and again on what it built, which is what the XML form
    // and every later walk follow.
    const PropertyListScan::Extent before =
        binary ? PropertyListScan::OfBinary(bytes, bounds) : PropertyListScan::OfXml(bytes, bounds);
    if (!before.Within(bounds)) {
        list.refusal_ = RefusalOf(before, bounds);
        return list;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    list.root_.reset(root);
    if (!root)
        return list;
    const PropertyListScan::Extent extent = PropertyListScan::OfList(root, bounds);
    if (!extent.Within(bounds)) {
        list.root_.reset();
        list.refusal_ = RefusalOf(extent, bounds);
        return list;
    }
    list.xmlBytes_ = extent.bytes;
    list.refusal_ = Refusal::None;
    return list;
}

bool PropertyList::IsBinary(const QByteArray& bytes)
{
    return plist_is_binary(bytes.constData(), static_cast<uint32_t>(std::min(bytes.size(), MaxBytes))) != 0;
}

bool PropertyList::IsNull() const { return !root_; }

PropertyList::Refusal PropertyList::Why() const { return refusal_; }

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

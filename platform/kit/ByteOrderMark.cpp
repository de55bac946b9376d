/*
 * Tells a file's byte-order mark from its first bytes, gives the mark's bytes back, and turns the
 * body after a UTF-16 mark into text and back in the mark's byte order.
 */
#include "platform/kit/ByteOrderMark.h"

namespace kit {

ByteOrderMark::ByteOrderMark(Encoding encoding) : encoding_(encoding) {}

ByteOrderMark ByteOrderMark::Of(QByteArrayView fileBytes)
{
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark(Encoding::Utf8);
    if (fileBytes.startsWith("\xFF\xFE"))
        return ByteOrderMark(Encoding::Utf16LE);
    if (fileBytes.startsWith("\xFE\xFF"))
        return ByteOrderMark(Encoding::Utf16BE);
    // No known mark, including empty input, gives the default None.
    return {};
}

ByteOrderMark::Encoding ByteOrderMark::Names() const { return encoding_; }

bool ByteOrderMark::IsUtf16() const { return encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE; }

QByteArray ByteOrderMark::Bytes() const
{
    switch (encoding_) {
    case Encoding::Utf8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case Encoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case Encoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    case Encoding::None:
        break;
    }
    return {};
}

bool ByteOrderMark::DecodeUtf16(QByteArrayView body, QString& text) const
{
    // Returns without touching text for a mark that is not UTF-16; an empty body gives empty text
    // and true.
    if (!IsUtf16() || body.size() % 2 != 0)
        return false;
    const bool little = encoding_ == Encoding::Utf16LE;
    text.resize(body.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(body[2 * i]);
        const auto second = static_cast<unsigned char>(body[2 * i + 1]);
        // Example: bytes 0x41 0x00 give U+0041 when little-endian, and U+4100 when big-endian.
        text[i] = QChar(char16_t(little ? (second << 8) | first : (first << 8) | second));
    }
    // A surrogate with no partner makes this false, but text still holds the decoded units.
    return text.isValidUtf16();
}

QByteArray ByteOrderMark::EncodeUtf16(QStringView text) const
{
    const bool little = encoding_ == Encoding::Utf16LE;
    QByteArray bytes;
    bytes.reserve(2 * text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate counts only when a low one follows it, a low one only when a high one
        // precedes it, and every other unit always counts.
        const bool paired = c.isHighSurrogate()  ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                            : c.isLowSurrogate() ? i > 0 && text[i - 1].isHighSurrogate()
                                                 : true;
        const char16_t unit = paired ? c.unicode() : char16_t(QChar::ReplacementCharacter);
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Example: U+0041 little-endian is 0x41 then 0x00.
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

} // namespace kit

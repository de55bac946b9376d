/*
 * Converts between stored bytes and QString without losing bytes that are not valid UTF-8. Decode
 * turns each valid sequence into its character and each stray byte 0x80–0xFF into a lone surrogate
 * U+DC80–U+DCFF. Encode writes characters as UTF-8 and those surrogates back as their bytes, so
 * encoding what Decode gave returns the original bytes. IndexOfRawByte finds such kept bytes.
 */
#include "platform/framework/StoredText.h"

#include <algorithm>

namespace fw::StoredText {

namespace {
// Byte b maps to kRawByteBase + b, so 0xE9 becomes U+DCE9; only the upper half counts, since ASCII
// always stands for itself.
constexpr char16_t kRawByteBase = 0xDC00;

bool IsRawByte(QChar c) { return c.unicode() >= kRawByteBase + 0x80 && c.unicode() <= kRawByteBase + 0xFF; }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at bytes[i] and its code point, or
// 0 when the bytes there are not one (overlong forms, surrogates and values
// past U+10FFFF included).
int SequenceAt(QByteArrayView bytes, qsizetype i, char32_t& codePoint)
{
    // Continuation bytes 80–BF, and leads C0, C1 and F5–FF that can only begin overlong or
    // out-of-range forms, fall to the final else.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - i < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if (!IsContinuation(b))
            return 0;
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    // E0 80 80 gives 0, below least 0x800, so it is overlong; ED A0 80 gives U+D800, a surrogate.
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

QString Decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += QChar(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int length = SequenceAt(bytes, i, cp)) {
            text += QStringView(QChar::fromUcs4(cp));
            i += length;
        } else {
            // Only the failing lead byte is kept raw, and decoding resumes at the next byte: C3 28
            // gives U+DCC3 then "(".
            text += QChar(char16_t(kRawByteBase + b));
            ++i;
        }
    }
    return text;
}

// Keeps every byte of 0x80 or more raw, even inside valid UTF-8: C3 A9 gives U+DCC3 U+DCA9, not é.
QString DecodeBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        text += byte < 0x80 ? QChar(byte) : QChar(char16_t(kRawByteBase + byte));
    }
    return text;
}

QByteArray Encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else if (IsRawByte(c)) {
            bytes += static_cast<char>(c.unicode() - kRawByteBase);
        } else if (c.isSurrogate()) {
            // Other lone surrogates, which UTF-8 cannot hold, become U+FFFD.
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, c.unicode());
        }
    }
    return bytes;
}

bool HoldsRawBytes(QStringView text) { return IndexOfRawByte(text) >= 0; }

qsizetype IndexOfRawByte(QStringView text, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        // The low half of a valid pair is skipped, matching Encode, so it is never reported as
        // raw.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (IsRawByte(text[i]))
            return i;
    }
    return -1;
}

} // namespace fw::StoredText

#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kit {

// The byte-order mark a text file may start with. It names the file's
// encoding, which the system reads a property list in: UTF-8, or UTF-16 in
// one of its two byte orders, whatever the XML declaration says.
class ByteOrderMark {
public:
    enum class Encoding { None, Utf8, Utf16LE, Utf16BE };

    ByteOrderMark() = default;
    explicit ByteOrderMark(Encoding encoding);

    // The mark fileBytes start with; None when they start with none.
    static ByteOrderMark Of(QByteArrayView fileBytes);

    Encoding Names() const;
    bool IsUtf16() const;
    // The mark itself: empty for None.
    QByteArray Bytes() const;

    // For a UTF-16 mark: the text of what follows the mark; false when those
    // bytes are no whole UTF-16 text (an odd length, a lone surrogate).
    bool DecodeUtf16(QByteArrayView body, QString& text) const;
    // For a UTF-16 mark: text as the bytes that follow the mark. A lone
    // surrogate, which no file read here holds, is written as U+FFFD.
    QByteArray EncodeUtf16(QStringView text) const;

    bool operator==(const ByteOrderMark&) const = default;

private:
    Encoding encoding_ = Encoding::None;
};

} // namespace kit

#pragma once
// Text as stored in a file, taken without conversion: the bytes of a file
// become a string and that string becomes the same bytes again, whatever
// they hold. Valid UTF-8 reads as its characters; a byte that is not part
// of valid UTF-8 (a Latin-1 letter, a cut sequence) reads as the lone
// surrogate U+DC00 + byte, which no valid text holds, and is written back as
// that byte.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace fw::StoredText {

QString Decode(QByteArrayView bytes);
// ASCII as its characters and every other byte as a raw byte, UTF-8 or not:
// for bytes known to be in another encoding that cannot be read.
QString DecodeBytes(QByteArrayView bytes);
QByteArray Encode(QStringView text);
// True when text holds a byte that was not valid UTF-8.
bool HoldsRawBytes(QStringView text);
// Where the first raw byte at or after from stands in text; -1 for none.
qsizetype IndexOfRawByte(QStringView text, qsizetype from = 0);

} // namespace fw::StoredText

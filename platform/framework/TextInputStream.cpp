/*
 * Reads lines from an in-memory byte buffer through a cursor, pos_, that only moves forward. Each
 * line is decoded through StoredText, so bytes that are not UTF-8 survive a later write.
 */
#include "platform/framework/TextInputStream.h"

#include "platform/framework/StoredText.h"

namespace fw {

TextInputStream::TextInputStream(QByteArray content) : data_(std::move(content)) {}

QString TextInputStream::ReadLine()
{
    const qsizetype size = data_.size();
    if (pos_ >= size)
        return {};
    const char* begin = data_.constData();
    qsizetype end = pos_;
    while (end < size && begin[end] != '\n' && begin[end] != '\r')
        ++end;
    // Line ends are ASCII bytes that never occur inside a UTF-8 sequence.
    QString line = StoredText::Decode(QByteArrayView(begin + pos_, end - pos_));
    // CRLF counts as a single line end. Example: for "a\r\nb", the first ReadLine gives "a" and
    // moves pos_ to 3.
    if (end < size && begin[end] == '\r' && end + 1 < size && begin[end + 1] == '\n')
        ++end;
    // When the data ends in a line end, pos_ reaches the size, so AtEnd is true and no extra empty
    // line is read.
    pos_ = end < size ? end + 1 : end;
    return line;
}

QString TextInputStream::ReadAll()
{
    const QString rest = StoredText::Decode(QByteArrayView(data_).sliced(pos_));
    pos_ = data_.size();
    return rest;
}

bool TextInputStream::AtEnd() const { return pos_ >= data_.size(); }

void TextInputStream::Close()
{
    data_.clear();
    pos_ = 0;
}

} // namespace fw

#pragma once
#include "platform/kit/ByteOrderMark.h"
#include <QByteArray>
#include <QString>

namespace kit {

// The Info.plist as the text the patcher shows and saves. An XML file is
// taken as stored: read in the encoding its byte-order mark or else its
// declaration names, so that its letters show as they are, and written back
// in that same encoding with the same mark, so that every byte nobody edited
// comes back unchanged. A binary Info.plist cannot be edited as text, so it
// is offered as its XML form and saved as such.
class InfoPlistText {
public:
    static InfoPlistText FromFileBytes(const QByteArray& fileBytes);

    // The bytes that save text in a file that starts with mark (the Mark()
    // of the file it was read from). After a UTF-16 mark, UTF-16 in the
    // mark's byte order. Otherwise the encoding the XML declaration names
    // (UTF-8 when it names none, or one that is not known here), a character
    // that encoding lacks as a character reference; a byte that was read as
    // no text of the encoding is written back as it was.
    static QByteArray ToFileBytes(const QString& text, const ByteOrderMark& mark);

    // True when bytes hold a property list whose top is a dictionary, as an
    // Info.plist must.
    static bool IsDictionary(const QByteArray& bytes);

    // The file's text without its byte-order mark, or the XML form of a
    // binary file; "" when a binary file holds no readable property list.
    QString Text() const;
    // The mark the file starts with, which saving the text puts back; None
    // for a binary file and for UTF-16 that is not whole, which is taken as
    // stored bytes.
    ByteOrderMark Mark() const;
    bool WasBinary() const;
    // False for a binary file that could not be read, and for a file larger
    // than any property list the kit reads.
    bool Ok() const;

private:
    QString text_;
    ByteOrderMark mark_;
    bool wasBinary_ = false;
    bool ok_ = true;
};

} // namespace kit

#pragma once
#include <QByteArray>
#include <QString>

namespace kit {

// The Info.plist as the text the patcher shows and saves. An XML file is
// taken as stored: read in the encoding its declaration names, so that its
// letters show as they are, and written back in that same encoding, so that
// every byte nobody edited comes back unchanged. A binary Info.plist cannot
// be edited as text, so it is offered as its XML form and saved as such.
class InfoPlistText {
public:
    static InfoPlistText FromFileBytes(const QByteArray& fileBytes);

    // The bytes that save text: in the encoding its XML declaration names
    // (UTF-8 when it names none, or one that is not known here), a
    // character that encoding lacks as a character reference. Bytes that
    // were read as no text of their encoding are written back as they were.
    static QByteArray ToFileBytes(const QString& text);

    // True when bytes hold a property list whose top is a dictionary, as an
    // Info.plist must.
    static bool IsDictionary(const QByteArray& bytes);

    // The file's text, or the XML form of a binary file; "" when a binary
    // file holds no readable property list.
    QString Text() const;
    bool WasBinary() const;
    // False for a binary file that could not be read, and for a file larger
    // than any property list the kit reads.
    bool Ok() const;

private:
    QString text_;
    bool wasBinary_ = false;
    bool ok_ = true;
};

} // namespace kit

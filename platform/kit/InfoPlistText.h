#pragma once
#include <QByteArray>
#include <QString>

namespace kit {

// The Info.plist as the text the patcher shows and saves. A binary
// Info.plist cannot be edited as text, so it is offered as its XML form and
// saved as such.
class InfoPlistText {
public:
    static InfoPlistText FromFileBytes(const QByteArray& fileBytes);

    // The file as stored (UTF-8), or the XML form of a binary file; "" when
    // a binary file holds no readable property list.
    QString Text() const;
    bool WasBinary() const;
    // False only for a binary file that could not be read.
    bool Ok() const;

private:
    QString text_;
    bool wasBinary_ = false;
    bool ok_ = true;
};

} // namespace kit

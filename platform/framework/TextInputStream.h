#pragma once
#include <QByteArray>
#include <QString>

namespace fw {

// Reads a text file held in memory, as stored (see StoredText): UTF-8 reads
// as its characters, and other bytes come back unchanged when the text is
// written. Lines end in LF, CRLF or CR.
class TextInputStream {
public:
    explicit TextInputStream(QByteArray content);
    // The next line without its line end; "" at the end of the file.
    QString ReadLine();
    // Everything not read yet, as stored (no line-end conversion).
    QString ReadAll();
    bool AtEnd() const;
    void Close();

private:
    QByteArray data_;
    qsizetype pos_ = 0;
};

} // namespace fw

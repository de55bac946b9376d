#pragma once
#include <QString>
#include <memory>

class QSaveFile;

namespace fw {

class FolderItem;

// Writes a text file atomically: nothing replaces the target until Close()
// commits. Destroying an unclosed stream discards what was written. Text
// goes out as stored (see StoredText): UTF-8, with the bytes a text read
// from a file held as they were.
class TextOutputStream {
public:
    TextOutputStream(std::unique_ptr<QSaveFile> file, std::weak_ptr<FolderItem> owner);
    ~TextOutputStream();
    void Write(const QString& text);
    // Bytes as they are: a text already in its own encoding.
    void WriteBytes(const QByteArray& bytes);
    // text + EndOfLine()
    void WriteLine(const QString& text);
    // Commits; sets the owner's LastErrorCode (0 on success) and returns
    // whether the file was written. Writing after Close does nothing.
    bool Close();

private:
    std::unique_ptr<QSaveFile> file_;
    std::weak_ptr<FolderItem> owner_;
    bool failed_ = false;
    int error_ = 0; // errno of the first failure
};

} // namespace fw

#pragma once
#include <QString>
#include <memory>

class QSaveFile;

namespace fw {

class FolderItem;

// Writes a text file (UTF-8) atomically: nothing replaces the target until
// Close() commits. Destroying an unclosed stream discards what was written.
class TextOutputStream {
public:
    TextOutputStream(std::unique_ptr<QSaveFile> file, std::weak_ptr<FolderItem> owner);
    ~TextOutputStream();
    void Write(const QString& text);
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

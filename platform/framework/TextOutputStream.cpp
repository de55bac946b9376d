/*
 * Writes through a QSaveFile the stream owns until Close. Every write goes through WriteBytes,
 * which skips all writes after the first failure and keeps that failure's errno. Close commits or
 * discards the file, releases it, and reports the outcome to the owning FolderItem if it still
 * exists.
 */
#include "platform/framework/TextOutputStream.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/StoredText.h"
#include "platform/framework/TextFunctions.h"

#include <QSaveFile>

#include <cerrno>

namespace fw {

TextOutputStream::TextOutputStream(std::unique_ptr<QSaveFile> file, std::weak_ptr<FolderItem> owner)
    : file_(std::move(file)), owner_(std::move(owner))
{}

TextOutputStream::~TextOutputStream()
{
    // Never commit half a document: the previous file stays as it was.
    if (file_)
        file_->cancelWriting();
}

void TextOutputStream::Write(const QString& text) { WriteBytes(StoredText::Encode(text)); }

void TextOutputStream::WriteBytes(const QByteArray& bytes)
{
    if (!file_ || failed_)
        return;
    // errno is cleared so that a stale value is not recorded. EIO stands in when the failed write
    // left errno at 0.
    errno = 0;
    if (file_->write(bytes) != bytes.size()) {
        failed_ = true;
        error_ = errno ? errno : EIO;
    }
}

void TextOutputStream::WriteLine(const QString& text) { Write(text + EndOfLine()); }

bool TextOutputStream::Close()
{
    // A second Close only repeats the first outcome. It does not touch the owner again.
    if (!file_)
        return !failed_;
    if (failed_) {
        // cancelWriting makes the following commit discard the temporary file, so the target keeps
        // its previous content.
        file_->cancelWriting();
        file_->commit();
    } else {
        errno = 0;
        if (!file_->commit()) {
            failed_ = true;
            error_ = errno ? errno : EIO;
        }
    }
    file_.reset();
    if (const auto owner = owner_.lock())
        owner->SetLastErrorCode(failed_ ? ErrorCode::FromErrno(error_) : ErrorCode::None);
    return !failed_;
}

} // namespace fw

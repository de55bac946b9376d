/*
 * Wraps a POSIX path as a file URL object.
 */
#include "platform/kit/CFURLMBS.h"
#include <utility>

namespace kit {

CFURLMBS::CFURLMBS(QString posixPath) : path_(std::move(posixPath)) {}

QString CFURLMBS::Path() const { return path_; }

std::shared_ptr<CFURLMBS> NewCFURLMBSFile(const QString& posixPath)
{
    // Only an empty path is refused; any other path is kept unchecked.
    if (posixPath.isEmpty())
        return nullptr;
    return std::make_shared<CFURLMBS>(posixPath);
}

} // namespace kit

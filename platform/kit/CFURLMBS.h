#pragma once
#include "platform/kit/CFObjectMBS.h"
#include <QString>
#include <memory>

namespace kit {

// A file URL, kept as the POSIX path it was made from.
class CFURLMBS : public CFObjectMBS {
public:
    explicit CFURLMBS(QString posixPath);
    QString Path() const;

private:
    QString path_;
};

// nullptr for an empty path. The item need not exist.
std::shared_ptr<CFURLMBS> NewCFURLMBSFile(const QString& posixPath);

} // namespace kit

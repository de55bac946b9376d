#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace kit {

// A failed kit call, as the program catches it: Message() can be shown to the
// user as it is.
class NSExceptionMBS : public std::exception {
public:
    explicit NSExceptionMBS(QString message);

    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace kit

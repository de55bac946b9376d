/*
 * Makes a FIFO and a bound Unix socket's file through the POSIX calls. Each ASSERT returns only
 * from the helper, so a caller that must stop needs to check for a fatal failure itself.
 */
#include "support/SpecialItems.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fwtest {

void MakeNamedPipe(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
}

void MakeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At least one byte of the zeroed sun_path must stay free, so it keeps the name's terminating
    // NUL.
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path) << path.toStdString();
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0) << path.toStdString();
}

} // namespace fwtest

/*
 * Moves, replaces and releases the owned descriptor, closing the old one while keeping errno as
 * the failed call left it.
 */
#include "platform/ditto/UniqueFd.h"

#include <cerrno>
#include <unistd.h>

namespace ditto {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void UniqueFd::Reset(int fd)
{
    // Resetting to the descriptor already held skips the close, so it stays open.
    if (fd_ >= 0 && fd_ != fd) {
        const int saved = errno;
        close(fd_);
        errno = saved;
    }
    fd_ = fd;
}

int UniqueFd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace ditto

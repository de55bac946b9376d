#include "platform/ditto/UniqueFd.h"

#include <cerrno>
#include <unistd.h>

namespace ditto {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

void UniqueFd::reset(int fd)
{
    if (fd_ >= 0 && fd_ != fd) {
        const int saved = errno;
        close(fd_);
        errno = saved;
    }
    fd_ = fd;
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace ditto

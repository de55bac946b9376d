#include "support/AsUnprivilegedUser.h"

#include <QFile>

#include <cstdlib>
#include <grp.h>
#include <unistd.h>

namespace fwtest {

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
} // namespace

bool AsUnprivilegedUser::HandOver(const QString& path)
{
    if (::geteuid() != 0)
        return true;
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNogroup) == 0;
}

AsUnprivilegedUser::AsUnprivilegedUser()
{
    if (::geteuid() != 0) {
        applies_ = true;
        return;
    }
    const int count = ::getgroups(0, nullptr);
    if (count < 0)
        return;
    groups_.resize(static_cast<size_t>(count));
    if (::getgroups(count, groups_.data()) != count)
        return;
    // Groups first, then the group, then the user: each step needs root.
    // The real ids change with the effective ones, so that a program started
    // in the scope runs as nobody too (a shell resets an effective id that
    // differs from the real one); the saved ones stay root's, to come back.
    if (::setgroups(0, nullptr) != 0)
        return;
    switched_ = true;
    applies_ = ::setresgid(kNogroup, kNogroup, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser()
{
    if (!switched_)
        return;
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0)
        std::abort();
}

} // namespace fwtest

/*
 * Test helpers that set up file system faults for the fault tests. Scratch folders, byte-exact
 * writes and reads, and a sorted listing let tests build a tree and compare it afterwards. Start
 * and RunProgram run an executable directly with fork and execv. ScopedMount puts a small tmpfs or
 * a read-only bind over a folder. ScopedExFatVolume formats a 64 MiB image, attaches it to a loop
 * device and mounts it through FUSE, in that order. FillUp and FileSizeLimit make writes fail; the
 * size limit is process-wide and holds only while its object lives.
 */
#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/loop.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

Scratch::Scratch()
{
    // mkdtemp rewrites the six X's in place, so pattern holds the created path afterwards; on
    // failure path_ keeps the unfilled template and the test is marked failed but goes on.
    std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/faults-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "mkdtemp: " << errno;
    path_ = pattern;
}

// Two walks are needed: the first restores owner rwx on every folder so the second can list and
// delete inside it, and FTW_DEPTH in the second removes children before their folder so remove()
// can delete the emptied folder.
Scratch::~Scratch()
{
    // Folders made unwritable by a test are made writable again first.
    ::nftw(
        path_.c_str(),
        [](const char* p, const struct stat* st, int kind, FTW*) {
            // 07777 keeps the setuid, setgid, sticky and permission bits as they were and only
            // adds 0700.
            if (kind == FTW_D || kind == FTW_DNR)
                ::chmod(p, (st->st_mode & 07777) | 0700);
            return 0;
        },
        64, FTW_PHYS);
    ::nftw(
        path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p) == 0 ? 0 : 0; }, 64,
        FTW_DEPTH | FTW_PHYS);
}

// A fatal gtest assertion in a void helper returns only from the helper, so the calling test keeps
// running after a failed mkdir.
void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path << ": " << errno; }

void WriteFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path << ": " << errno;
    // A short write counts as a failure, since the whole buffer must land in one call.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

std::string ReadFile(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The marker never equals expected contents, so a failed open shows up as a mismatch instead
    // of an empty string; a read error midway returns what was read so far.
    if (fd < 0)
        return "<unreadable>";
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    ::close(fd);
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {
void ListInto(const std::string& root, const std::string& rel, std::vector<std::string>& out)
{
    DIR* dir = ::opendir((root + rel).c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string relPath = rel + '/' + name;
        // Zero-initialised, so if lstat fails the entry falls through to the plain-file branch.
        struct stat st {};
        ::lstat((root + relPath).c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink((root + relPath).c_str(), target, sizeof target);
            // readlink does not null-terminate, so only n bytes are kept, and a failed readlink
            // (-1) gives an empty target, e.g. "lnk@".
            out.push_back(relPath.substr(1) + '@' + std::string(target, size_t(std::max<ssize_t>(n, 0))));
        } else if (S_ISDIR(st.st_mode)) {
            // rel starts as "" and grows as "/d", so substr(1) drops the leading slash: entry a in
            // folder d becomes "d/a", after "d/".
            out.push_back(relPath.substr(1) + '/');
            ListInto(root, relPath, out);
        } else {
            out.push_back(relPath.substr(1));
        }
    }
    ::closedir(dir);
}
} // namespace

std::vector<std::string> Listing(const std::string& root)
{
    std::vector<std::string> out;
    ListInto(root, "", out);
    // Sorting makes the result independent of readdir order, so two listings compare equal with
    // ==.
    std::sort(out.begin(), out.end());
    return out;
}

std::string DittoPath() { return FEEDWRIGHT_BUILT_BUNDLE "/Contents/MacOS/ditto"; }

std::vector<std::string> DittoArgs(const std::string& source, const std::string& archive)
{
    return {DittoPath(), "-c", "-k", "--rsrc", "--keepParent", source, archive};
}

pid_t Start(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child only sends stdout to /dev/null and keeps stderr; execv does no PATH search, so
    // argv[0] must be a full path, and 127 marks a failed exec.
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

int RunProgram(const std::vector<std::string>& argv, long* maxRssKb)
{
    const pid_t pid = Start(argv);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return -1;
    if (maxRssKb)
        *maxRssKb = usage.ru_maxrss;
    // A run killed by SIGKILL (9) yields 137; a failed exec yields 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ScopedMount::ScopedMount(const std::string& folder, Kind kind) : folder_(folder)
{
    const char* path = folder_.c_str();
    if (kind == Kind::SmallVolume) {
        // With kSmallVolume this gives "size=262144,mode=0755".
        const std::string options = "size=" + std::to_string(kSmallVolume) + ",mode=0755";
        mounted_ = ::mount("tmpfs", path, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        return;
    }
    // A bind mount takes its read-only flag only on a second, remounting call.
    mounted_ = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0;
    // The remount flags apply to this bind alone, not the filesystem below; if it fails, the
    // writable bind is detached so no writable mount stays behind.
    if (mounted_ && ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount2(path, MNT_DETACH);
        mounted_ = false;
    }
}

ScopedMount::~ScopedMount()
{
    // MNT_DETACH unmounts even when files on the volume are still open.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

namespace {

const char* const kMountExFat = "/usr/sbin/mount.exfat-fuse";
const char* const kMakeExFat = "/usr/sbin/mkfs.exfat";

// Attaches image to a free loop device that detaches itself when the last
// user closes it; its path, or "" with why in error. The descriptor keeps
// it attached until closed.
std::string AttachLoopDevice(const std::string& image, int& deviceFd, std::string& error)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int imageFd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    std::string device;
    // GET_FREE and CONFIGURE are separate calls, so a device can be taken in between; up to 20
    // tries, stopping once one is configured.
    for (int attempt = 0; attempt < 20 && device.empty() && control >= 0 && imageFd >= 0; ++attempt) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0)
            break;
        const std::string path = "/dev/loop" + std::to_string(n);
        // Where no device manager makes the node, make it ourselves.
        if (::access(path.c_str(), F_OK) != 0)
            ::mknod(path.c_str(), S_IFBLK | 0600, ::makedev(7, static_cast<unsigned>(n)));
        deviceFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (deviceFd < 0)
            break;
        loop_config config{};
        config.fd = static_cast<std::uint32_t>(imageFd);
        // Autoclear detaches the device once its last holder closes it, so no explicit detach is
        // needed after unmount.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(deviceFd, LOOP_CONFIGURE, &config) == 0) {
            device = path;
        } else {
            ::close(deviceFd); // taken meanwhile by somebody else: the next free one
            deviceFd = -1;
            // Only EBUSY means lost to another process; any other error ends the search.
            if (errno != EBUSY)
                break;
        }
    }
    if (device.empty())
        error = "no loop device for the image: " + std::string(std::strerror(errno));
    if (imageFd >= 0)
        ::close(imageFd);
    if (control >= 0)
        ::close(control);
    return device;
}

} // namespace

std::string ScopedExFatVolume::WhyNot()
{
    // Checks run in order and the first one missing is reported.
    if (::geteuid() != 0)
        return "mounting a volume takes root";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse";
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
        return "no loop devices (/dev/loop-control)";
    if (::access(kMountExFat, X_OK) != 0 || ::access(kMakeExFat, X_OK) != 0)
        return std::string("no ") + kMountExFat + " or " + kMakeExFat +
               " (scripts/setup installs exfat-fuse and exfatprogs)";
    return {};
}

ScopedExFatVolume::ScopedExFatVolume(const std::string& folder) : folder_(folder)
{
    error_ = WhyNot();
    if (!error_.empty())
        return;
    // The image goes with the scratch folder at once: the loop device
    // holds it while mounted.
    const Scratch scratch;
    const std::string image = scratch / "exfat.img";
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // 64 << 20 is 67108864 bytes; ftruncate makes a sparse file of that size.
    const bool made = fd >= 0 && ::ftruncate(fd, 64 << 20) == 0;
    if (!made)
        error_ = "cannot make the volume's image: " + std::string(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    if (!made)
        return;
    int deviceFd = -1;
    // The image file is formatted directly, before any loop device is attached.
    if (RunProgram({kMakeExFat, image}) != 0) {
        error_ = std::string(kMakeExFat) + " failed";
    } else if (const std::string device = AttachLoopDevice(image, deviceFd, error_); !device.empty()) {
        if (RunProgram({kMountExFat, device, folder_}) == 0)
            mounted_ = true;
        else
            error_ = std::string(kMountExFat) + " " + device + " " + folder_ + " failed";
    }
    // Closing leaves the loop device to autoclear once the mount no longer holds it.
    if (deviceFd >= 0)
        ::close(deviceFd);
}

ScopedExFatVolume::~ScopedExFatVolume()
{
    // A plain unmount first; if the volume is busy it is detached lazily.
    if (mounted_ && ::umount2(folder_.c_str(), 0) != 0)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

bool FillUp(const std::string& folder)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    ssize_t n = 0;
    // A short write loops on; the loop ends only when write returns 0 or -1, and only ENOSPC
    // counts as full, so EFBIG or EIO give false.
    while ((n = ::write(fd, block.data(), block.size())) > 0) {
    }
    const bool full = n < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; a value above the hard limit makes setrlimit fail, which
    // records a failure while the old limit stays. The limit covers the whole process and is
    // inherited by children forked meanwhile.
    old_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // The hard limit is read again so only the soft limit is put back.
    limit.rlim_cur = old_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace faults

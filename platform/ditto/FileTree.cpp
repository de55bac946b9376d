#include "platform/ditto/FileTree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ditto {

namespace {

// Folders of the tree: never through a symlink.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Files for reading: not a symlink, and no blocking on a FIFO that took a file's place.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A path for a message: as it is, unless it is longer than any path can be
// (a deep tree's), then its start and its end.
std::string Shown(const std::string& path)
{
    if (path.size() <= PATH_MAX)
        return path;
    auto boundary = [&](std::size_t at) { // not inside a UTF-8 sequence
        while (at > 0 && (static_cast<unsigned char>(path[at]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    const std::size_t head = boundary(160);
    const std::size_t tail = boundary(path.size() - 80);
    return path.substr(0, head) + "..." + path.substr(tail);
}

std::string Describe(const std::string& what, const std::string& path, int error)
{
    return what + " '" + Shown(path) + "': " + std::strerror(error);
}

std::string ChangedMessage(const std::string& path)
{
    return "the source changed while it was being archived: '" + Shown(path) + "' is not what was listed";
}

TreeEntry MakeEntry(TreeEntry::Kind kind, std::string name, const struct stat& st)
{
    TreeEntry e;
    e.kind = kind;
    e.name = std::move(name);
    e.mode = st.st_mode;
    e.mtime = st.st_mtime;
    e.size = kind == TreeEntry::Kind::File ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (kind == TreeEntry::Kind::File) {
        e.device = st.st_dev;
        e.inode = st.st_ino;
    }
    return e;
}

bool ReadLink(int folderFd, const char* name, std::uint64_t sizeHint, std::string& target)
{
    std::size_t capacity = std::max<std::size_t>(static_cast<std::size_t>(sizeHint) + 1, 256);
    for (;;) {
        target.resize(capacity);
        const ssize_t n = readlinkat(folderFd, name, target.data(), capacity);
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < capacity) {
            target.resize(static_cast<std::size_t>(n));
            return true;
        }
        capacity *= 2; // the link changed under us and grew: try again
    }
}

// The names in an open folder but "." and "..", in byte order. Reads through
// a second descriptor (closed before it returns), so fd stays usable.
bool ListNames(int fd, std::vector<std::string>& names)
{
    UniqueFd copy(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.Valid())
        return false;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(copy.Get()));
    if (!dir)
        return false;
    copy.Release(); // the DIR closes it
    errno = 0;
    while (const dirent* d = readdir(dir.get())) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
        errno = 0;
    }
    if (errno != 0)
        return false;
    std::sort(names.begin(), names.end());
    return true;
}

// Opens relative (names joined by '/', as the walk found them) below the
// folder root, through no symlink and never out of root: with openat2 where
// the kernel has it, else (or for a path longer than the kernel takes) one
// folder at a time with O_NOFOLLOW. ELOOP, ENOTDIR or EXDEV: something on the
// way is no longer a folder of the tree.
int OpenBeneath(int root, const char* relative)
{
    static std::atomic<bool> noOpenat2{false};
    if (std::strlen(relative) < PATH_MAX && !noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(kFileFlags);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const long fd = syscall(SYS_openat2, root, relative, &how, sizeof(how));
            if (fd >= 0)
                return static_cast<int>(fd);
            if (errno == EAGAIN || errno == EINTR) // a rename elsewhere raced the lookup
                continue;
            if (errno == ENOSYS || errno == EINVAL || errno == E2BIG) // no openat2, or not these flags
                noOpenat2.store(true, std::memory_order_relaxed);
            else if (errno != EPERM) // EPERM: a sandbox may refuse the call itself
                return -1;
            break;
        }
    }

    UniqueFd folder; // the folder reached so far, when below root
    int at = root;
    std::string component;
    const char* start = relative;
    for (const char* slash = std::strchr(start, '/'); slash; slash = std::strchr(start, '/')) {
        component.assign(start, slash);
        UniqueFd next(openat(at, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid())
            return -1;
        folder = std::move(next);
        at = folder.Get();
        start = slash + 1;
    }
    return openat(at, start, kFileFlags);
}

} // namespace

bool FileTree::Fail(const std::string& what, const std::string& path, int error)
{
    error_ = Describe(what, path, error);
    return false;
}

bool FileTree::FailChanged(const std::string& path)
{
    error_ = ChangedMessage(path);
    return false;
}

std::string FileTree::TopName(const std::string& source)
{
    const std::string path = StripTrailingSlashes(source);
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == ".." || name.empty()) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) {
            const std::string real(resolved);
            name = real.substr(real.rfind('/') + 1);
        }
    }
    return name;
}

bool FileTree::Walk(const std::string& source, bool keepParent)
{
    entries_.clear();
    skipped_.clear();
    error_.clear();
    root_.Reset();
    prefixLength_ = 0;

    const std::string root = StripTrailingSlashes(source);
    struct stat st;
    if (stat(root.c_str(), &st) != 0) // follows a symlink named as SRC itself
        return Fail("cannot read the source", source, errno);

    if (S_ISREG(st.st_mode)) {
        // A single file: its name is the entry, with or without --keepParent.
        TreeEntry e = MakeEntry(TreeEntry::Kind::File, TopName(root), st);
        e.path = root;
        entries_.push_back(std::move(e));
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        error_ = "the source '" + source + "' is neither a folder nor a file";
        return false;
    }

    std::string prefix;
    if (keepParent) {
        const std::string top = TopName(root);
        if (top.empty() || top == "/") {
            error_ = "--keepParent needs a folder with a name, not '" + source + "'";
            return false;
        }
        prefix = top + "/";
    }

    UniqueFd fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        return Fail("cannot open the folder", source, errno);
    struct stat opened;
    if (fstat(fd.Get(), &opened) != 0)
        return Fail("cannot read the source", source, errno);
    if (!SameFile(st, opened))
        return FailChanged(source);
    if (keepParent)
        entries_.push_back(MakeEntry(TreeEntry::Kind::Directory, prefix, opened));
    root_ = std::move(fd);
    prefixLength_ = prefix.size();
    return WalkFolders(root == "/" ? std::string() : root, prefix);
}

// Lists SRC's folder and everything below it (each folder's contents in byte
// order of the names, a folder's contents right after the folder), without
// recursion: one level record per folder on the way down, and only the
// current folder open besides SRC's (and, for a moment, the next one and a
// second descriptor to list it). The way back up goes through "..", which must
// be the very folder that was left.
bool FileTree::WalkFolders(const std::string& rootPath, std::string prefix)
{
    struct Level {
        std::vector<std::string> names; // the folder's contents
        std::size_t next = 0;           // the next of them to list
        dev_t device = 0;               // the folder itself
        ino_t inode = 0;
        std::size_t pathLength = 0; // of path and prefix while in this folder
        std::size_t prefixLength = 0;
    };

    std::string path = rootPath; // the current folder, for messages
    std::vector<Level> levels(1);
    {
        struct stat st;
        if (fstat(root_.Get(), &st) != 0)
            return Fail("cannot read the folder", rootPath, errno);
        Level& top = levels.back();
        top.device = st.st_dev;
        top.inode = st.st_ino;
        top.pathLength = path.size();
        top.prefixLength = prefix.size();
        if (!ListNames(root_.Get(), top.names))
            return Fail("cannot read the folder", rootPath.empty() ? "/" : rootPath, errno);
    }

    UniqueFd held; // the current folder when it is not SRC's
    int fd = root_.Get();
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.names.size()) {
            levels.pop_back();
            if (levels.empty())
                break;
            const Level& parent = levels.back();
            const std::string left = path;
            path.resize(parent.pathLength);
            prefix.resize(parent.prefixLength);
            if (levels.size() == 1) {
                held.Reset();
                fd = root_.Get();
                continue;
            }
            // O_PATH: the parent is not listed again, only looked into.
            UniqueFd up(openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            struct stat st;
            if (!up.Valid() || fstat(up.Get(), &st) != 0)
                return Fail("cannot open the folder", path, errno);
            if (st.st_dev != parent.device || st.st_ino != parent.inode)
                return FailChanged(left); // moved elsewhere while its contents were listed
            held = std::move(up);
            fd = held.Get();
            continue;
        }

        const std::string name = std::move(level.names[level.next++]);
        const std::string childPath = path + "/" + name;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Fail("cannot read", childPath, errno);

        const bool folder = S_ISDIR(st.st_mode);
        if (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode) || folder) {
            const std::size_t length = prefix.size() + name.size() + (folder ? 1 : 0);
            if (length > kMaxNameLength) {
                error_ = "cannot archive '" + Shown(childPath) + "': its name in the archive would be " +
                         std::to_string(length) + " bytes long, and a zip entry's name can have at most " +
                         std::to_string(kMaxNameLength);
                return false;
            }
        }

        if (S_ISLNK(st.st_mode)) {
            TreeEntry e = MakeEntry(TreeEntry::Kind::Symlink, prefix + name, st);
            if (!ReadLink(fd, name.c_str(), static_cast<std::uint64_t>(st.st_size), e.linkTarget))
                return Fail("cannot read the symlink", childPath, errno);
            entries_.push_back(std::move(e));
        } else if (S_ISREG(st.st_mode)) {
            TreeEntry e = MakeEntry(TreeEntry::Kind::File, prefix + name, st);
            e.path = childPath;
            entries_.push_back(std::move(e));
        } else if (folder) {
            if (levels.size() > kMaxDepth) {
                error_ = "cannot archive '" + Shown(childPath) + "': it is more than " + std::to_string(kMaxDepth) +
                         " folders deep, too deep for an archive";
                return false;
            }
            std::string childPrefix = prefix + name + "/";
            entries_.push_back(MakeEntry(TreeEntry::Kind::Directory, childPrefix, st));
            // O_NOFOLLOW and the device and inode: had the folder been
            // swapped since the fstatat above, the walk stops here instead of
            // listing something else.
            UniqueFd child(openat(fd, name.c_str(), kFolderFlags));
            if (!child.Valid()) {
                if (errno == ELOOP || errno == ENOTDIR)
                    return FailChanged(childPath);
                return Fail("cannot open the folder", childPath, errno);
            }
            struct stat opened;
            if (fstat(child.Get(), &opened) != 0)
                return Fail("cannot read the folder", childPath, errno);
            if (!SameFile(st, opened))
                return FailChanged(childPath);
            Level next;
            next.device = opened.st_dev;
            next.inode = opened.st_ino;
            if (!ListNames(child.Get(), next.names))
                return Fail("cannot read the folder", childPath, errno);
            // An empty folder is not gone into: the way back up through ".."
            // would need its search permission, which listing it does not.
            if (next.names.empty())
                continue;
            held = std::move(child);
            fd = held.Get();
            path = childPath;
            prefix = std::move(childPrefix);
            next.pathLength = path.size();
            next.prefixLength = prefix.size();
            levels.push_back(std::move(next));
        } else {
            skipped_.push_back(childPath); // FIFO, socket or device: no data to archive
        }
    }
    return true;
}

UniqueFd FileTree::OpenFile(const TreeEntry& entry, std::string& error) const
{
    // SRC itself as the one file is opened by its path, as the command line gave it.
    UniqueFd fd(root_.Valid() ? OpenBeneath(root_.Get(), entry.name.c_str() + prefixLength_)
                              : open(entry.path.c_str(), kFileFlags));
    if (!fd.Valid()) {
        error = errno == ELOOP || errno == ENOTDIR || errno == EXDEV ? ChangedMessage(entry.path)
                                                                     : Describe("cannot open", entry.path, errno);
        return {};
    }
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) {
        error = Describe("cannot read", entry.path, errno);
        return {};
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != entry.device || st.st_ino != entry.inode) {
        error = ChangedMessage(entry.path);
        return {};
    }
    return fd;
}

} // namespace ditto

#include "platform/ditto/FileTree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::ditto {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

std::string stripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

TreeEntry makeEntry(TreeEntry::Kind kind, std::string name, const struct stat& st)
{
    TreeEntry e;
    e.kind = kind;
    e.name = std::move(name);
    e.mode = st.st_mode;
    e.mtime = st.st_mtime;
    e.size = kind == TreeEntry::Kind::File ? static_cast<std::uint64_t>(st.st_size) : 0;
    return e;
}

bool readLink(int folderFd, const char* name, std::uint64_t sizeHint, std::string& target)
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

} // namespace

bool FileTree::fail(const std::string& what, const std::string& path, int error)
{
    m_error = what + " '" + path + "': " + std::strerror(error);
    return false;
}

std::string FileTree::topName(const std::string& source)
{
    const std::string path = stripTrailingSlashes(source);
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

bool FileTree::walk(const std::string& source, bool keepParent)
{
    m_entries.clear();
    m_skipped.clear();
    m_error.clear();

    const std::string root = stripTrailingSlashes(source);
    struct stat st;
    if (stat(root.c_str(), &st) != 0) // follows a symlink named as SRC itself
        return fail("cannot read the source", source, errno);

    if (S_ISREG(st.st_mode)) {
        // A single file: its name is the entry, with or without --keepParent.
        TreeEntry e = makeEntry(TreeEntry::Kind::File, topName(root), st);
        e.path = root;
        m_entries.push_back(std::move(e));
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        m_error = "the source '" + source + "' is neither a folder nor a file";
        return false;
    }

    std::string prefix;
    if (keepParent) {
        const std::string top = topName(root);
        if (top.empty() || top == "/") {
            m_error = "--keepParent needs a folder with a name, not '" + source + "'";
            return false;
        }
        prefix = top + "/";
        m_entries.push_back(makeEntry(TreeEntry::Kind::Directory, prefix, st));
    }

    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail("cannot open the folder", source, errno);
    return walkFolder(fd, root == "/" ? std::string() : root, prefix);
}

// Lists one folder's contents (in byte order of the names) and recurses.
// Takes ownership of folderFd. Recursion depth is the tree's depth, which the
// file system bounds (PATH_MAX-sized names), so the stack stays small.
bool FileTree::walkFolder(int folderFd, const std::string& path, const std::string& namePrefix)
{
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(folderFd));
    if (!dir) {
        const int err = errno;
        close(folderFd);
        return fail("cannot read the folder", path, err);
    }

    std::vector<std::string> names;
    errno = 0;
    while (const dirent* d = readdir(dir.get())) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
        errno = 0;
    }
    if (errno != 0)
        return fail("cannot read the folder", path, errno);
    std::sort(names.begin(), names.end());

    const int fd = dirfd(dir.get());
    for (const std::string& name : names) {
        const std::string childPath = path + "/" + name;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return fail("cannot read", childPath, errno);

        if (S_ISLNK(st.st_mode)) {
            TreeEntry e = makeEntry(TreeEntry::Kind::Symlink, namePrefix + name, st);
            if (!readLink(fd, name.c_str(), static_cast<std::uint64_t>(st.st_size), e.linkTarget))
                return fail("cannot read the symlink", childPath, errno);
            m_entries.push_back(std::move(e));
        } else if (S_ISREG(st.st_mode)) {
            TreeEntry e = makeEntry(TreeEntry::Kind::File, namePrefix + name, st);
            e.path = childPath;
            m_entries.push_back(std::move(e));
        } else if (S_ISDIR(st.st_mode)) {
            const std::string childPrefix = namePrefix + name + "/";
            m_entries.push_back(makeEntry(TreeEntry::Kind::Directory, childPrefix, st));
            // O_NOFOLLOW: had the folder been swapped for a symlink since the
            // fstatat above, the open fails instead of leaving the tree.
            const int childFd = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0)
                return fail("cannot open the folder", childPath, errno);
            if (!walkFolder(childFd, childPath, childPrefix))
                return false;
        } else {
            m_skipped.push_back(childPath); // FIFO, socket or device: no data to archive
        }
    }
    return true;
}

} // namespace fw::ditto

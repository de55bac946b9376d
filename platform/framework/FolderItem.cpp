#include "platform/framework/FolderItem.h"

#include "platform/framework/Application.h"

#include "platform/framework/ColonPath.h"
#include "platform/framework/Interaction.h"
#include "platform/framework/Picture.h"
#include "platform/framework/TextFunctions.h"
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {

namespace ErrorCode {
int FromErrno(int err)
{
    switch (err) {
    case 0:
        return None;
    case ENOENT:
        return FileNotFound;
    case EACCES:
    case EPERM:
        return AccessDenied;
    case ENOMEM:
        return NotEnoughMemory;
    case ENOSPC:
        return DiskFull;
    case EDQUOT:
        return QuotaExceeded;
    case EFBIG:
        return FileTooLarge;
    case EROFS:
        return ReadOnlyVolume;
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
        return FileInUse;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return InvalidName;
    // A folder on the way is a file.
    case ENOTDIR:
        return DestinationDoesNotExist;
    default:
        return -1000 - err;
    }
}

bool IsNamed(int code)
{
    return (code >= DestinationDoesNotExist && code <= VolumeHoldsNoLinks) || code == SystemAccessDenied;
}

bool EndsWithSystemText(QStringView report, int err)
{
    // The texts a tool prints in the C locale, whatever the program's locale.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return cLocale != locale_t(nullptr) && report.endsWith(QString::fromUtf8(::strerror_l(err, cLocale)));
}

int FromSystemText(QStringView report)
{
    for (const int err : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EEXIST})
        if (EndsWithSystemText(report, err))
            return FromErrno(err);
    return None;
}
} // namespace ErrorCode

namespace {

// Text files are read whole; anything larger is not a text the program edits.
constexpr qint64 MaxTextFileSize = qint64(256) * 1024 * 1024;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Colon-path names and POSIX names differ only in ':' versus '/'.
QString NameFromPosix(QString name) { return name.replace(u':', u'/'); }

bool IsValidName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u':') && name != u"." && name != u".." && !name.contains(QChar(0));
}

QString PosixName(QString name) { return name.replace(u'/', u':'); }

QString JoinPath(const QString& folder, const QString& posixName)
{
    if (folder.endsWith(u'/'))
        return folder + posixName;
    return folder + u'/' + posixName;
}

int WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int Get() const { return fd_; }
    // Closes now, so that a failing close is seen.
    int Close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int CopyRegularFile(const std::string& from, const std::string& to, const struct stat& st, bool& created)
{
    FdCloser in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.Get() < 0)
        return errno;
    FdCloser out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return errno;
    created = true;
    // No more than the file needs (plus one byte to see its end): a bundle of
    // many small files would otherwise take a megabyte for each.
    const auto wanted = std::clamp<std::size_t>(std::size_t(std::max<off_t>(st.st_size, 0)) + 1, 4096, 1 << 20);
    std::vector<char> buffer(wanted);
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (const int err = WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(n)))
            return err;
    }
    if (::fchmod(out.Get(), st.st_mode & 0777) != 0)
        return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.Get(), times);
    return out.Close();
}

// The names of a folder's items (without "." and ".."); err is the reason
// when the folder cannot be read whole.
std::vector<std::string> NamesIn(const std::string& folder, int& err)
{
    std::vector<std::string> names;
    err = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        err = errno;
        return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    err = errno;
    ::closedir(dir);
    return names;
}

// Removes what a failed copy made: never follows a symlink, and opens up
// folders whose copied modes would keep us from emptying them.
void RemoveTree(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    ::chmod(path.c_str(), 0700);
    int unread = 0;
    for (const std::string& name : NamesIn(path, unread))
        RemoveTree(path + '/' + name);
    ::rmdir(path.c_str());
}

// The text of the link at path, whose lstat is st. Returns an errno value.
int ReadLink(const std::string& path, const struct stat& st, std::string& target)
{
    target.assign(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0)
        return errno;
    if (static_cast<std::size_t>(n) >= target.size())
        return ENAMETOOLONG; // the link changed under us
    target.resize(static_cast<std::size_t>(n));
    return 0;
}

// What CopyTree returns when the volume it copies to cannot hold a link:
// no errno value.
constexpr int NoLinksOnThatVolume = -1;

// symlink's answers where the file system has no symbolic links at all
// (EPERM is what its manual gives for that; FUSE without the operation
// answers ENOSYS).
bool HoldsNoLinks(int err) { return err == EPERM || err == ENOSYS || err == EOPNOTSUPP; }

// Copies one item; to must not exist. Returns an errno value, or
// NoLinksOnThatVolume; created tells whether the item at to is ours to
// remove.
int CopyTree(const std::string& from, const std::string& to, bool& created)
{
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode)) {
        std::string target;
        if (const int err = ReadLink(from, st, target))
            return err;
        if (::symlink(target.c_str(), to.c_str()) != 0)
            return HoldsNoLinks(errno) ? NoLinksOnThatVolume : errno;
        created = true;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return 0;
    }
    if (S_ISREG(st.st_mode))
        return CopyRegularFile(from, to, st, created);
    if (!S_ISDIR(st.st_mode))
        return ENOTSUP; // devices, pipes and sockets have no place in a bundle

    int unread = 0;
    const std::vector<std::string> names = NamesIn(from, unread);
    if (unread)
        return unread;
    if (::mkdir(to.c_str(), 0700) != 0)
        return errno;
    created = true;
    for (const std::string& name : names) {
        bool inner = false;
        if (const int err = CopyTree(from + '/' + name, to + '/' + name, inner))
            return err;
    }
    // Last, so that a read-only folder could still be filled.
    if (::chmod(to.c_str(), st.st_mode & 0777) != 0)
        return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    return 0;
}

// The system's limit on the links one path may pass through.
constexpr int MaxLinksFollowed = 40;

std::string Joined(const std::string& root, const std::vector<std::string>& parts)
{
    std::string path = root;
    for (const std::string& part : parts)
        path += '/' + part;
    return path;
}

bool IsFolderAt(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where a link of a tree leads when the tree stands anywhere else.
enum class Reach { Inside, Outside, Nowhere, Unknown };

// Follows target from the tree's folder at parts as the system would, the
// tree's own links included; parts then name where it led. An absolute
// target, or one that climbs above the root, leads Outside.
Reach Follow(const std::string& root, std::vector<std::string>& parts, const std::string& target, int& linksLeft)
{
    if (target.empty())
        return Reach::Nowhere;
    if (target.front() == '/')
        return Reach::Outside;
    bool needsFolder = false;
    std::size_t start = 0;
    while (start < target.size()) {
        const std::size_t slash = std::min(target.find('/', start), target.size());
        const std::string name = target.substr(start, slash - start);
        start = slash + 1;
        if (name.empty())
            continue;
        // Every name but the first is looked up in what the path reached.
        if (needsFolder && !IsFolderAt(Joined(root, parts)))
            return Reach::Nowhere;
        needsFolder = true;
        if (name == ".")
            continue;
        if (name == "..") {
            if (parts.empty())
                return Reach::Outside;
            parts.pop_back();
            continue;
        }
        const std::string path = Joined(root, parts) + '/' + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Reach::Nowhere : Reach::Unknown;
        if (!S_ISLNK(st.st_mode)) {
            parts.push_back(name);
            continue;
        }
        if (--linksLeft < 0)
            return Reach::Nowhere;
        std::string inner;
        if (ReadLink(path, st, inner) != 0)
            return Reach::Unknown;
        if (const Reach reach = Follow(root, parts, inner, linksLeft); reach != Reach::Inside)
            return reach;
    }
    // A trailing slash asks for a folder.
    if (target.back() == '/' && !IsFolderAt(Joined(root, parts)))
        return Reach::Nowhere;
    return Reach::Inside;
}

// An item of a tree that is no folder, as a walk through the tree meets it.
struct TreeItem {
    const std::string& root;
    // The names from the root to the item's folder.
    const std::vector<std::string>& parts;
    const std::string& item;
    const struct stat& st; // the item's lstat
    // From the tree's own name on, '/' between the names.
    const QString& path;
};

// The first thing find finds in the tree's folder at parts and below it,
// names in order, depth first; path names that folder from the tree's own
// name on. find is shown every item that is no folder.
template <class Found, class Find>
std::optional<Found> FirstUnder(const std::string& root, std::vector<std::string>& parts, const QString& path,
                                const Find& find)
{
    const std::string folder = Joined(root, parts);
    // What cannot be read is the copy's to report.
    int unread = 0;
    std::vector<std::string> names = NamesIn(folder, unread);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string item = folder + '/' + name;
        const QString itemPath = path + u'/' + QFile::decodeName(QByteArray::fromStdString(name));
        struct stat st {};
        if (::lstat(item.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            parts.push_back(name);
            auto found = FirstUnder<Found>(root, parts, itemPath, find);
            parts.pop_back();
            if (found)
                return found;
            continue;
        }
        if (auto found = find(TreeItem{root, parts, item, st, itemPath}))
            return found;
    }
    return std::nullopt;
}

// The first thing find finds inside the folder at posixPath, which may be a
// link to one; nothing for a file.
template <class Found, class Find>
std::optional<Found> FirstInFolder(const QString& posixPath, const Find& find)
{
    const std::string root = Native(posixPath).toStdString();
    if (posixPath == u"/" || !IsFolderAt(root))
        return std::nullopt;
    std::vector<std::string> parts;
    return FirstUnder<Found>(root, parts, posixPath.mid(posixPath.lastIndexOf(u'/') + 1), find);
}

// The item when it is a link that would lead out of a copy of the tree or
// nowhere.
std::optional<FolderItem::StrayLink> StrayLinkAt(const TreeItem& at)
{
    std::string target;
    if (!S_ISLNK(at.st.st_mode) || ReadLink(at.item, at.st, target) != 0)
        return std::nullopt;
    std::vector<std::string> reached = at.parts;
    int linksLeft = MaxLinksFollowed;
    const Reach reach = Follow(at.root, reached, target, linksLeft);
    if (reach != Reach::Outside && reach != Reach::Nowhere)
        return std::nullopt;
    using Kind = FolderItem::StrayLink::Kind;
    const Kind kind = reach == Reach::Outside && target.front() == '/' ? Kind::Absolute
                      : reach == Reach::Outside                        ? Kind::ClimbsOut
                                                                       : Kind::LeadsNowhere;
    return FolderItem::StrayLink{at.path, QFile::decodeName(QByteArray::fromStdString(target)), kind};
}

// The item when it is no file, folder or link.
std::optional<FolderItem::SpecialItem> SpecialItemAt(const TreeItem& at)
{
    using Kind = FolderItem::SpecialItem::Kind;
    if (S_ISFIFO(at.st.st_mode))
        return FolderItem::SpecialItem{at.path, Kind::NamedPipe};
    if (S_ISSOCK(at.st.st_mode))
        return FolderItem::SpecialItem{at.path, Kind::Socket};
    if (S_ISCHR(at.st.st_mode) || S_ISBLK(at.st.st_mode))
        return FolderItem::SpecialItem{at.path, Kind::Device};
    return std::nullopt;
}

// The reason a new file at path cannot be written, probed as the effective
// user; 0 when nothing is in the way.
int WhyNotWritable(const QString& path)
{
    const QByteArray file = Native(path);
    const QByteArray folder = Native(QFileInfo(path).absolutePath());
    struct stat st {};
    // No folder to hold the file, whether missing or a file in its place:
    // the destination does not exist.
    if (::stat(folder.constData(), &st) != 0)
        return errno == ENOENT ? ENOTDIR : errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    if (::stat(file.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0)
            return errno;
    }
    return 0;
}

QString ApplicationFolder()
{
    // The folder that holds the bundle (or the executable outside one).
    const QString bundle = Application::BundlePath();
    if (!bundle.isEmpty())
        return QFileInfo(bundle).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

FolderItem::FolderItem(QString posixPath) : path_(std::move(posixPath)) {}

FolderItemRef FolderItem::FromPosix(const QString& posixPath)
{
    if (!posixPath.startsWith(u'/'))
        return nullptr;
    return FolderItemRef(new FolderItem(QDir::cleanPath(posixPath)));
}

int FolderItem::LongestName() { return NAME_MAX; }

// QSaveFile writes to an unnamed file where it can; one that replaces a file
// takes a name of the QTemporaryFile pattern "<name>.XXXXXX" first, and on a
// file system without unnamed files every one does.
int FolderItem::LongestTextFileName() { return NAME_MAX - int(sizeof ".XXXXXX" - 1); }

QString FolderItem::AbsolutePath() const { return ColonPath::FromPosix(path_, Directory()); }

QString FolderItem::ShellPath() const
{
    // Single quotes leave every character literal, a newline included; a
    // quote itself closes, escapes and reopens.
    QString quoted = path_;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString FolderItem::NativePath() const { return path_; }

QString FolderItem::Name() const
{
    if (path_ == u"/")
        return ColonPath::VolumeName();
    return NameFromPosix(path_.mid(path_.lastIndexOf(u'/') + 1));
}

void FolderItem::SetName(const QString& newName) { Rename(newName, false); }

void FolderItem::SetNameReplacing(const QString& newName) { Rename(newName, true); }

void FolderItem::Rename(const QString& newName, bool replaceFile)
{
    if (!IsValidName(newName) || path_ == u"/") {
        lastError_ = ErrorCode::InvalidName;
        return;
    }
    const QString target = JoinPath(path_.left(path_.lastIndexOf(u'/') + 1), PosixName(newName));
    const QByteArray from = Native(path_);
    const QByteArray to = Native(target);
    struct stat st {};
    int rc = 0;
    if (replaceFile) {
        if (::lstat(to.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            lastError_ = ErrorCode::FileInUse;
            return;
        }
        // rename() replaces a file atomically: the old one is there until the new one is.
        rc = ::rename(from.constData(), to.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // A file system without RENAME_NOREPLACE: check, then rename.
            if (::lstat(to.constData(), &st) == 0) {
                lastError_ = ErrorCode::FileInUse;
                return;
            }
            rc = ::rename(from.constData(), to.constData());
        }
    }
    if (rc != 0) {
        lastError_ = ErrorCode::FromErrno(errno);
        return;
    }
    path_ = target;
    lastError_ = ErrorCode::None;
}

QString FolderItem::DisplayName() const { return Name(); }

bool FolderItem::Exists() const
{
    struct stat st {};
    return ::lstat(Native(path_).constData(), &st) == 0;
}

bool FolderItem::Directory() const
{
    struct stat st {};
    return ::stat(Native(path_).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsLink() const
{
    struct stat st {};
    return ::lstat(Native(path_).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FolderItem::Dangles() const
{
    struct stat st {};
    const QByteArray path = Native(path_);
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0 &&
           (errno == ENOENT || errno == ENOTDIR || errno == ELOOP);
}

qint64 FolderItem::Length() const
{
    struct stat st {};
    if (::stat(Native(path_).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<qint64>(st.st_size);
}

bool FolderItem::LiesWithin(const FolderItem& folder) const
{
    char real[PATH_MAX];
    if (!::realpath(Native(folder.path_).constData(), real))
        return false;
    const std::string root = real;
    std::string path = Native(path_).toStdString();
    std::string rest;
    struct stat st {};
    while (::lstat(path.c_str(), &st) != 0) {
        const std::size_t slash = path.rfind('/');
        if (errno != ENOENT || slash == std::string::npos || path == "/")
            return false;
        rest = path.substr(slash) + rest;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    if (!::realpath(path.c_str(), real))
        return false;
    const std::string resolved = (std::string(real) == "/" && !rest.empty() ? std::string() : std::string(real)) + rest;
    return resolved == root || root == "/" ||
           (resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
            resolved[root.size()] == '/');
}

std::optional<std::pair<quint64, quint64>> FolderItem::FileIdentity() const
{
    struct stat st {};
    if (::lstat(Native(path_).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
}

FolderItemRef FolderItem::Resolved() const
{
    char real[PATH_MAX];
    if (!::realpath(Native(path_).constData(), real))
        return nullptr;
    return FromPosix(QFile::decodeName(real));
}

FolderItemRef FolderItem::Child(const QString& name) const
{
    if (!IsValidName(name))
        return nullptr;
    return FolderItemRef(new FolderItem(JoinPath(path_, PosixName(name))));
}

FolderItemRef FolderItem::Parent() const
{
    if (path_ == u"/")
        return nullptr;
    const qsizetype slash = path_.lastIndexOf(u'/');
    return FolderItemRef(new FolderItem(slash == 0 ? QStringLiteral("/") : path_.left(slash)));
}

void FolderItem::CreateAsFolder()
{
    lastError_ = ::mkdir(Native(path_).constData(), 0777) == 0 ? ErrorCode::None : ErrorCode::FromErrno(errno);
}

void FolderItem::Delete()
{
    const QByteArray path = Native(path_);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        lastError_ = ErrorCode::FromErrno(errno);
        return;
    }
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
    lastError_ = rc == 0 ? ErrorCode::None : ErrorCode::FromErrno(errno);
}

void FolderItem::CopyFileTo(const FolderItemRef& dest)
{
    if (!dest || !dest->Directory()) {
        lastError_ = ErrorCode::DestinationDoesNotExist;
        return;
    }
    if (!Exists()) {
        lastError_ = ErrorCode::FileNotFound;
        return;
    }
    // A link is followed: what it leads to is copied under the link's name.
    char real[PATH_MAX];
    if (!::realpath(Native(path_).constData(), real)) {
        lastError_ = ErrorCode::FromErrno(errno);
        return;
    }
    const std::string from = real;
    struct stat st {};
    const bool isFolder = ::lstat(from.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (from == "/" || (isFolder && dest->LiesWithin(*this))) {
        lastError_ = ErrorCode::FromErrno(EINVAL);
        return;
    }
    const QString target = JoinPath(dest->path_, path_.mid(path_.lastIndexOf(u'/') + 1));
    const std::string to = Native(target).toStdString();
    if (::lstat(to.c_str(), &st) == 0) {
        lastError_ = ErrorCode::FileInUse;
        return;
    }
    bool created = false;
    const int err = CopyTree(from, to, created);
    // What another party made under that name meanwhile is left alone.
    if (err != 0 && created)
        RemoveTree(to);
    lastError_ = err == NoLinksOnThatVolume ? ErrorCode::VolumeHoldsNoLinks : ErrorCode::FromErrno(err);
}

std::optional<FolderItem::StrayLink> FolderItem::FirstStrayLink() const
{
    return FirstInFolder<StrayLink>(path_, StrayLinkAt);
}

std::optional<FolderItem::SpecialItem> FolderItem::FirstSpecialItem() const
{
    return FirstInFolder<SpecialItem>(path_, SpecialItemAt);
}

void FolderItem::Launch(bool activate)
{
    Q_UNUSED(activate); // the desktop decides what comes to the front
    Ui().Launch(path_);
    lastError_ = ErrorCode::None;
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile()
{
    // Non-blocking, so that a named pipe cannot hang the program.
    FdCloser fd(::open(Native(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        lastError_ = ErrorCode::FromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        lastError_ = ErrorCode::FromErrno(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        lastError_ = ErrorCode::FromErrno(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return nullptr;
    }
    if (st.st_size > MaxTextFileSize) {
        lastError_ = ErrorCode::NotEnoughMemory;
        return nullptr;
    }
    QByteArray content;
    content.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            lastError_ = ErrorCode::FromErrno(errno);
            return nullptr;
        }
        if (n == 0)
            break;
        if (content.size() + n > MaxTextFileSize) {
            lastError_ = ErrorCode::NotEnoughMemory;
            return nullptr;
        }
        content.append(buffer, n);
    }
    lastError_ = ErrorCode::None;
    return std::make_unique<TextInputStream>(std::move(content));
}

std::unique_ptr<TextOutputStream> FolderItem::CreateTextFile()
{
    if (const int err = WhyNotWritable(path_)) {
        lastError_ = ErrorCode::FromErrno(err);
        return nullptr;
    }
    const QByteArray native = Native(path_);
    struct stat old {};
    const bool replacing = ::stat(native.constData(), &old) == 0;

    auto file = std::make_unique<QSaveFile>(path_);
    errno = 0;
    // Unbuffered, so that a write the system cuts short (a full disk) fails
    // at once in the stream. A buffered rest would be written at commit,
    // where a failure goes unnoticed and a cut file replaces the old one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int err = errno;
        lastError_ = ErrorCode::FromErrno(err ? err : EIO);
        return nullptr;
    }
    if (replacing) {
        // The new file takes the place of the old one: keep its mode (an
        // executable stays executable) and, where we may, its owner.
        if (::fchown(file->handle(), old.st_uid, old.st_gid) != 0) {
            // not ours to give away: the file stays ours
        }
        ::fchmod(file->handle(), old.st_mode & 0777);
    }
    lastError_ = ErrorCode::None;
    return std::make_unique<TextOutputStream>(std::move(file), weak_from_this());
}

Picture FolderItem::OpenAsPicture()
{
    Picture picture = Picture::FromFile(path_);
    if (!picture.IsNull())
        lastError_ = ErrorCode::None;
    else if (const QByteArray native = Native(path_); ::access(native.constData(), F_OK) != 0)
        lastError_ = ErrorCode::FromErrno(errno);
    else if (::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) != 0)
        lastError_ = ErrorCode::FromErrno(errno);
    else
        lastError_ = ErrorCode::FromErrno(EINVAL);
    return picture;
}

FolderItemRef GetFolderItem(const QString& path)
{
    if (!path.contains(u':')) {
        if (!IsValidName(path))
            return nullptr;
        return FolderItem::FromPosix(JoinPath(ApplicationFolder(), PosixName(path)));
    }
    const std::optional<QString> posix = ColonPath::ToPosix(path);
    return posix ? FolderItem::FromPosix(*posix) : nullptr;
}

FolderItemRef Volume(int n) { return n == 0 ? FolderItem::FromPosix(QStringLiteral("/")) : nullptr; }

namespace SpecialFolder {
FolderItemRef Preferences()
{
    // The platform's preferences folder always exists; a fresh account may
    // not have its config folder yet, so make it as the desktop would.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!path.isEmpty() && !QFileInfo(path).exists()) {
        const QByteArray native = QFile::encodeName(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(native.constData(), 0700);
    }
    return FolderItem::FromPosix(path);
}

FolderItemRef Documents()
{
    return FolderItem::FromPosix(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
} // namespace SpecialFolder

} // namespace fw

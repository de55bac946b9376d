#include "platform/ditto/ArchiveFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ditto {

namespace {

constexpr std::size_t kBufferSize = 1u << 20;

// The named temporary file that exists right now, for the signal handler.
// Only one archive is written at a time in the ditto program.
char g_signalTemp[PATH_MAX + 1];
volatile std::sig_atomic_t g_signalTempSet = 0;

void RememberForSignals(const std::string& name)
{
    g_signalTempSet = 0;
    if (name.size() <= PATH_MAX) {
        std::memcpy(g_signalTemp, name.c_str(), name.size() + 1);
        g_signalTempSet = 1;
    }
}

void ForgetForSignals() { g_signalTempSet = 0; }

// The destination (and source) the signal handler guards, what stood there
// when the run started, and whether the new archive has taken the
// destination's name.
char g_signalDestination[PATH_MAX + 1];
char g_signalSource[PATH_MAX + 1];
DestinationAtStart g_signalAtStart;
volatile std::sig_atomic_t g_signalDestinationSet = 0;
volatile std::sig_atomic_t g_destinationReplaced = 0;

// Holds off SIGINT, SIGTERM and SIGHUP on this thread for a scope, so that a
// temporary name and the signal handler's record of it change together (the
// pipeline's workers block these signals for good: only this thread sees them).
class SignalBlock {
public:
    SignalBlock() { pthread_sigmask(SIG_BLOCK, &CleanupSignals(), &previous_); }
    ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t previous_;
};

extern "C" void RemoveTempAndDie(int signal)
{
    if (g_signalTempSet)
        unlink(g_signalTemp); // async-signal-safe
    if (g_signalDestinationSet && !g_destinationReplaced)
        RemoveOlderDestination(g_signalDestination, g_signalSource, g_signalAtStart);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

DestinationAtStart Note(const char* destination)
{
    DestinationAtStart atStart;
    struct stat st;
    if (lstat(destination, &st) == 0 && S_ISREG(st.st_mode))
        atStart = {true, st.st_dev, st.st_ino};
    return atStart;
}

// The answers of a file system that lacks an operation altogether (a
// rename that never replaces, hard links), rather than refusing it here.
bool NotOnThisFileSystem(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

std::string BaseName(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A fresh hidden name beside DST: "<folder>/.<name>.XXXXXX" (the X random),
// <name> shortened when DST's own name is so long that the temporary one
// would pass the file system's limit on a name.
std::string TempNameFor(const std::string& destination)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string suffix(6, 'x');
    for (char& c : suffix)
        c = kLetters[random() % (sizeof(kLetters) - 1)];
    const std::string name = BaseName(destination);
    const std::size_t room = NAME_MAX - (1 + 1 + suffix.size());
    return ArchiveFile::FolderOf(destination) + "/." + name.substr(0, room) + "." + suffix;
}

} // namespace

const sigset_t& CleanupSignals()
{
    static const sigset_t set = [] {
        sigset_t s;
        sigemptyset(&s);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&s, signal);
        return s;
    }();
    return set;
}

void InstallSignalCleanup(const std::string& destination, const std::string& source)
{
    // A path too long to keep leaves the destination alone: better an older
    // archive than removing SRC itself unchecked.
    g_signalDestinationSet = 0;
    g_destinationReplaced = 0;
    if (!destination.empty() && destination.size() <= PATH_MAX && source.size() <= PATH_MAX) {
        std::memcpy(g_signalDestination, destination.c_str(), destination.size() + 1);
        std::memcpy(g_signalSource, source.c_str(), source.size() + 1);
        g_signalAtStart = Note(g_signalDestination);
        g_signalDestinationSet = 1;
    }
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, RemoveTempAndDie);
}

DestinationAtStart NoteDestinationAtStart(const std::string& destination)
{
    const DestinationAtStart atStart = Note(destination.c_str());
    if (g_signalDestinationSet && destination == g_signalDestination) {
        SignalBlock block;
        g_signalAtStart = atStart;
    }
    return atStart;
}

bool RemoveOlderDestination(const char* destination, const char* source, const DestinationAtStart& atStart)
{
    // lstat, stat and unlink only: async-signal-safe. lstat, so that a link
    // is seen as the link it is (unlink would remove the link, never what it
    // leads to, and a link is no archive this program wrote). A file that
    // came to the name during the run is somebody else's, however it looks.
    struct stat dst;
    struct stat src;
    if (!atStart.regularFile)
        return false;
    if (lstat(destination, &dst) != 0 || !S_ISREG(dst.st_mode))
        return false;
    if (dst.st_dev != atStart.device || dst.st_ino != atStart.inode)
        return false;
    if (source[0] != '\0' && stat(source, &src) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)
        return false;
    return unlink(destination) == 0;
}

ArchiveFile::ArchiveFile(std::string destination, DestinationAtStart atStart, TempKind kind)
    : destination_(std::move(destination)), atStart_(atStart), kind_(kind)
{
    zip_error_init(&zipError_);
}

ArchiveFile::~ArchiveFile()
{
    Rollback();
    zip_error_fini(&zipError_);
}

std::string ArchiveFile::FolderOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return p.substr(0, slash);
}

mode_t ArchiveFile::NewFileMode()
{
    // umask() can only be read by setting it; do it once, before any thread creates files.
    static const mode_t mode = [] {
        const mode_t mask = umask(022);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

bool ArchiveFile::Fail(int zipError, int systemError, const std::string& message)
{
    zip_error_set(&zipError_, zipError, systemError);
    if (message_.empty())
        message_ = message;
    return false;
}

zip_source_t* ArchiveFile::MakeSource(zip_error_t* error)
{
    return zip_source_function_create(&ArchiveFile::Callback, this, error);
}

zip_int64_t ArchiveFile::Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    return static_cast<ArchiveFile*>(self)->Handle(data, length, command);
}

zip_int64_t ArchiveFile::Handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // libzip opens only sources that claim the readable commands; ours are
        // never used for reading (the archive is always new) and refuse.
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
            ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT:
        // "No such archive yet": libzip starts a new, empty one.
        zip_error_set(&zipError_, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&zipError_, data, length);
    case ZIP_SOURCE_BEGIN_WRITE:
        return Begin() ? 0 : -1;
    case ZIP_SOURCE_WRITE:
        return Write(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length))
                   ? static_cast<zip_int64_t>(length)
                   : -1;
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(position_, end_, data, length, &zipError_);
        if (to < 0)
            return -1;
        position_ = static_cast<std::uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(position_);
    case ZIP_SOURCE_COMMIT_WRITE:
        return Commit() ? 0 : -1;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        Rollback();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Asked for when an archive ends up with no entries; the Archiver
        // writes an empty archive itself, and an existing DST is its business.
        return 0;
    case ZIP_SOURCE_FREE:
        return 0; // the ArchiveFile belongs to the Archiver
    default:
        zip_error_set(&zipError_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

bool ArchiveFile::Begin()
{
    Rollback();
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    bufferStart_ = position_ = end_ = 0;
    const std::string folder = FolderOf(destination_);

    if (kind_ == TempKind::Unnamed && access("/proc/self/fd", X_OK) == 0) {
        fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return true;
        // EOPNOTSUPP/EISDIR/EINVAL: this file system has no unnamed files; use a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(ZIP_ER_TMPOPEN, errno,
                        "cannot create the archive in '" + folder + "': " + std::strerror(errno));
    }

    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempNameFor(destination_);
        SignalBlock block;
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            tempName_ = name;
            RememberForSignals(name);
            fchmod(fd_, NewFileMode()); // a finished archive gets the usual mode of a new file
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return Fail(ZIP_ER_TMPOPEN, errno, "cannot create the archive in '" + folder + "': " + std::strerror(errno));
}

bool ArchiveFile::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n =
            pwrite(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(bufferStart_ + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(ZIP_ER_WRITE, errno, "cannot write '" + destination_ + "': " + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool ArchiveFile::Write(const std::uint8_t* data, std::size_t length)
{
    if (fd_ < 0)
        return Fail(ZIP_ER_INTERNAL, 0, "internal error: write before the archive was begun");
    // The buffer holds one run of bytes; a write elsewhere (after a seek) flushes it first.
    if (!buffer_.empty() && position_ != bufferStart_ + buffer_.size() && !Flush())
        return false;
    if (buffer_.size() + length > kBufferSize && !Flush())
        return false;
    if (buffer_.empty())
        bufferStart_ = position_;
    if (length >= kBufferSize) {
        buffer_.assign(data, data + length); // rare: libzip writes in small pieces
        if (!Flush())
            return false;
    } else {
        buffer_.insert(buffer_.end(), data, data + length);
    }
    position_ += length;
    end_ = std::max(end_, position_);
    return true;
}

bool ArchiveFile::Commit()
{
    if (fd_ < 0)
        return Fail(ZIP_ER_INTERNAL, 0, "internal error: commit before the archive was begun");
    if (!Flush())
        return false;
    if (ftruncate(fd_, static_cast<off_t>(end_)) != 0)
        return Fail(ZIP_ER_WRITE, errno, "cannot write '" + destination_ + "': " + std::strerror(errno));

    if (tempName_.empty()) {
        // The unnamed file gets a fresh name first; link() never replaces, rename() does.
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
            const std::string name = TempNameFor(destination_);
            SignalBlock block;
            if (linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                tempName_ = name;
                RememberForSignals(name);
            } else if (errno != EEXIST) {
                return Fail(ZIP_ER_RENAME, errno,
                            "cannot name the archive '" + destination_ + "': " + std::strerror(errno));
            }
        }
        if (tempName_.empty())
            return Fail(ZIP_ER_RENAME, EEXIST, "cannot name the archive '" + destination_ + "'");
    }

    if (close(fd_) != 0) {
        fd_ = -1;
        return Fail(ZIP_ER_WRITE, errno, "cannot write '" + destination_ + "': " + std::strerror(errno));
    }
    fd_ = -1;
    if (beforeTakingTheName_)
        beforeTakingTheName_();
    SignalBlock block;
    if (!TakeTheName())
        return false;
    tempName_.clear();
    ForgetForSignals();
    if (g_signalDestinationSet && destination_ == g_signalDestination)
        g_destinationReplaced = 1; // this run's archive now: a signal leaves it
    return true;
}

bool ArchiveFile::TakeTheName()
{
    // An older archive that stood at DST when the run started gives way in
    // one step, and stays whole until then.
    if (atStart_.regularFile) {
        if (rename(tempName_.c_str(), destination_.c_str()) != 0)
            return Fail(ZIP_ER_RENAME, errno,
                        "cannot write the archive as '" + destination_ + "': " + std::strerror(errno));
        return true;
    }
    // Anything else at DST (a link, or an item that came there during the
    // run) is somebody else's: the archive takes the name only while it is free.
    if (renameat2(AT_FDCWD, tempName_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (NotOnThisFileSystem(error)) {
        // A file system without that flag: a link never replaces either.
        if (link(tempName_.c_str(), destination_.c_str()) == 0) {
            unlink(tempName_.c_str());
            return true;
        }
        error = errno;
        // Nor hard links (exFAT through FUSE, VirtualBox shared folders):
        // the name is taken while nothing stands there, by a check and a
        // plain rename. An item that comes to the name between the two is
        // replaced, unless it is a folder: the short window that any check
        // before a plain rename leaves, and the closest such a file system
        // allows.
        if (error == EPERM || NotOnThisFileSystem(error)) {
            struct stat st;
            if (lstat(destination_.c_str(), &st) == 0)
                error = EEXIST;
            else if (errno != ENOENT)
                error = errno;
            else if (rename(tempName_.c_str(), destination_.c_str()) == 0)
                return true;
            else
                error = errno;
        }
    }
    if (error == EEXIST)
        return Fail(ZIP_ER_EXISTS, error,
                    "cannot write the archive as '" + destination_ +
                        "', where something other than an older archive stands: " + std::strerror(error));
    return Fail(ZIP_ER_RENAME, error, "cannot write the archive as '" + destination_ + "': " + std::strerror(error));
}

void ArchiveFile::Rollback()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        SignalBlock block;
        unlink(tempName_.c_str());
        tempName_.clear();
        ForgetForSignals();
    }
    buffer_.clear();
}

bool ArchiveFile::WriteEmptyArchive()
{
    // End of central directory record: signature, then 18 zero bytes
    // (disk numbers, entry counts, directory size and offset, comment length).
    std::array<std::uint8_t, 22> record{0x50, 0x4b, 0x05, 0x06};
    if (!Begin() || !Write(record.data(), record.size()) || !Commit()) {
        Rollback();
        return false;
    }
    return true;
}

} // namespace ditto

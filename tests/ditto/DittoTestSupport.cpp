/*
 * Provides the test helpers for ditto: temporary folders, building and comparing file trees,
 * repeatable generated data, running a program with its output captured, and reading zip archives
 * back. Helpers that use Check throw std::runtime_error carrying the strerror text of the failed
 * call. The descriptor-based helpers open one path component at a time with O_NOFOLLOW, so they
 * can build and use trees deeper than PATH_MAX; RemoveTree, which TempFolder's destructor calls,
 * works the same way. RunProgram spawns the child with its stdout and stderr sent to files in a
 * TempFolder of its own, and reads them back after the child exits.
 */
#include "DittoTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

// The spawned child gets this process's environment plus any extra entries.
extern char** environ;

namespace ditto::test {

namespace {

// Reads errno at the moment it throws, so no other call may come between the failure and Check.
// That is why the nested-folder helpers save and restore errno around close.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Advances state and mixes the result, so the same seed always gives the same sequence and the
// same test data.
std::uint64_t Splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

// DITTO_EXECUTABLE is a macro defined outside this file.
std::string DittoPath() { return DITTO_EXECUTABLE; }

bool IsRoot() { return geteuid() == 0; }

TempFolder::TempFolder()
{
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "ditto-test-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
    // Others may look in: some tests run ditto as an unprivileged user.
    Check(chmod(path_.c_str(), 0755) == 0, "chmod " + path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void MakeFolder(const std::string& path, mode_t mode)
{
    // EEXIST is accepted, so an existing folder still gets its mode set. The chmod then sets the
    // exact mode, which mkdir's umask may have narrowed.
    Check(mkdir(path.c_str(), mode) == 0 || errno == EEXIST, "mkdir " + path);
    Check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

void WriteFile(const std::string& path, const std::string& data, mode_t mode)
{
    // The file is created 0600 and then set with fchmod, so its final mode is not narrowed by the
    // umask. The loop goes on after short writes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "create " + path);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        Check(n > 0, "write " + path);
        done += static_cast<std::size_t>(n);
    }
    Check(fchmod(fd, mode) == 0, "chmod " + path);
    Check(close(fd) == 0, "close " + path);
}

void MakeSymlink(const std::string& target, const std::string& path)
{
    Check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
}

void SetTime(const std::string& path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // AT_SYMLINK_NOFOLLOW sets a symlink's own times; both the access and the modification time
    // become when.
    Check(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat, so a dangling symlink still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    Check(d != nullptr, "opendir " + path);
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    // Sorted, so results compare equal whatever order readdir gives, and so CompareFolder can
    // binary_search them.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// O_NOFOLLOW makes the open fail on a symlink where a folder was expected, instead of following
// it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::vector<std::string> NamesIn(int folderFd)
{
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // passed and the caller's fd stays open. If the dup fails, fdopendir fails too and the list
    // comes back empty.
    DIR* d = fdopendir(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (!d)
        return names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    return names;
}

} // namespace

void RemoveTree(const std::string& path)
{
    // Opening the folder up first lets a folder without permissions be listed. If path is not a
    // folder, the open fails and it is unlinked as a file.
    chmod(path.c_str(), 0755);
    int fd = open(path.c_str(), kFolderFlags);
    if (fd < 0) {
        unlink(path.c_str());
        return;
    }
    std::vector<std::string> below; // the folders gone down into, from path
    // A depth-first removal without recursion that holds one descriptor at a time. For path/a/b:
    // clear the files in path, enter a, clear its files, enter b, clear it, climb to a and remove
    // b, rescan a, climb to path and remove a, rescan, stop, rmdir path.
    for (;;) {
        // Everything but folders first, then down into the first folder left.
        bool down = false;
        for (const std::string& name : NamesIn(fd)) {
            struct stat st;
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (!S_ISDIR(st.st_mode)) {
                unlinkat(fd, name.c_str(), 0);
                continue;
            }
            // Once a folder has been chosen to go into, the others wait for a later scan of this
            // folder.
            if (down)
                continue;
            // A folder left unreadable is opened up, if it can be: when it
            // cannot, opening it below fails and it is removed as it is.
            if (fchmodat(fd, name.c_str(), 0755, 0) != 0) {
            }
            const int child = openat(fd, name.c_str(), kFolderFlags);
            if (child < 0) {
                // A folder that cannot be opened is removed only if it is already empty.
                unlinkat(fd, name.c_str(), AT_REMOVEDIR);
                continue;
            }
            close(fd);
            fd = child;
            below.push_back(name);
            down = true;
            break;
        }
        if (down)
            continue;
        if (below.empty())
            break;
        // The parent is reached through ".." of the current descriptor, so climbing never needs
        // the full, possibly over-long, path.
        const int parent = openat(fd, "..", kFolderFlags);
        close(fd);
        if (parent < 0)
            return;
        fd = parent;
        if (unlinkat(fd, below.back().c_str(), AT_REMOVEDIR) != 0)
            break; // something in it stays (a mount point?): going down again would not end
        below.pop_back();
    }
    close(fd);
    // The top folder is removed by path last, after its descriptor is closed.
    rmdir(path.c_str());
}

void InNestedFolder(const std::string& folder, std::size_t levels, const std::string& name,
                    const std::function<void(int folderFd)>& use)
{
    // Each level is opened by name relative to the one before. errno is kept across close so that
    // Check reports the openat error.
    int fd = open(folder.c_str(), kFolderFlags);
    Check(fd >= 0, "open " + folder);
    for (std::size_t i = 0; i < levels; ++i) {
        const int next = openat(fd, name.c_str(), kFolderFlags);
        const int err = errno;
        close(fd);
        errno = err;
        Check(next >= 0, "open level " + std::to_string(i + 1) + " of " + folder);
        fd = next;
    }
    // Closes the descriptor and passes the exception on when use throws.
    try {
        use(fd);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
}

void MakeNestedFolders(const std::string& folder, std::size_t levels, const std::string& name)
{
    int fd = open(folder.c_str(), kFolderFlags);
    Check(fd >= 0, "open " + folder);
    for (std::size_t i = 0; i < levels; ++i) {
        int next = -1;
        // EEXIST lets a call go down through levels that an earlier call already made.
        if (mkdirat(fd, name.c_str(), 0755) == 0 || errno == EEXIST)
            next = openat(fd, name.c_str(), kFolderFlags);
        const int err = errno;
        close(fd);
        errno = err;
        Check(next >= 0, "make level " + std::to_string(i + 1) + " in " + folder);
        fd = next;
    }
    close(fd);
}

void WriteFileAt(int folderFd, const std::string& name, const std::string& data, mode_t mode)
{
    // Works like WriteFile, but creates the file relative to a folder descriptor.
    const int fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "create " + name);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        Check(n > 0, "write " + name);
        done += static_cast<std::size_t>(n);
    }
    Check(fchmod(fd, mode) == 0, "chmod " + name);
    Check(close(fd) == 0, "close " + name);
}

std::string TextData(std::size_t size, std::uint64_t seed)
{
    static const char* const words[] = {"alpha ",  "beta ", "gamma ", "delta\n",  "update ",  "feed ",
                                        "bundle ", "zip ",  "<key>",  "</key>\n", "version ", "1.2.3 "};
    std::string out;
    out.reserve(size + 16);
    // Appends whole words until size is reached, then cuts the last one; for example, size 3
    // starting with "alpha " gives "alp".
    while (out.size() < size)
        out += words[Splitmix(seed) % (sizeof(words) / sizeof(words[0]))];
    out.resize(size);
    return out;
}

std::string NoiseData(std::size_t size, std::uint64_t seed)
{
    std::string out(size, '\0');
    // Each draw fills 8 bytes, and the last copy is cut short; for example, size 10 uses two
    // draws, copying 8 bytes and then 2.
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t v = Splitmix(seed);
        std::memcpy(out.data() + i, &v, std::min<std::size_t>(8, size - i));
    }
    return out;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
    // io lives until the function returns, so both output files are read before the folder is
    // removed.
    TempFolder io;
    const std::string outPath = io / "out";
    const std::string errPath = io / "err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null, so a child that reads input gets end of file instead of
    // blocking.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    for (const std::string& e : extraEnv)
        envStrings.push_back(e);
    std::vector<char*> env;
    for (const std::string& e : envStrings)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn, not posix_spawnp, so argv[0] must be a path and is not looked up in PATH. It
    // returns an error code rather than setting errno.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    // Waits again when waitpid is interrupted by a signal.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    // A child killed by a signal is reported as 128 plus the signal number, as shells do; SIGKILL
    // (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

RunResult RunShell(const std::string& commandLine) { return RunProgram({"/bin/sh", "-c", commandLine}); }

std::string ShellQuote(const std::string& s)
{
    // Wraps the string in single quotes and turns each ' into '\'' (close, escaped quote, reopen);
    // for example, it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

RunResult UnzipInto(const std::string& archive, const std::string& folder, bool controlCharacters)
{
    // -q quiet, -o no questions; a UTF-8 locale so that UTF-8 names stay as they are.
    std::vector<std::string> argv = {"/usr/bin/unzip", "-q", "-o"};
    // -^ makes unzip keep control characters in names.
    if (controlCharacters)
        argv.push_back("-^");
    argv.insert(argv.end(), {archive, "-d", folder});
    return RunProgram(argv, {"LC_ALL=C.UTF-8"});
}

std::vector<std::string> ZipNames(const std::string& archive)
{
    // zipinfo -1 prints one name per line, in archive order.
    const RunResult r = RunProgram({"/usr/bin/zipinfo", "-1", archive}, {"LC_ALL=C.UTF-8"});
    if (r.status != 0)
        throw std::runtime_error("zipinfo failed: " + r.err);
    std::vector<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        names.push_back(line);
    return names;
}

std::vector<ZipEntry> ZipEntries(const std::string& archive)
{
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        throw std::runtime_error("libzip cannot open " + archive + ": error " + std::to_string(error));
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_t* file = nullptr;
        // ZIP_FL_ENC_RAW returns the name bytes as stored. The first entry that cannot be read
        // throws, and zip_discard closes the archive without writing it.
        if (zip_stat_index(zip, i, ZIP_FL_ENC_RAW, &st) != 0 ||
            zip_file_get_external_attributes(zip, i, 0, &system, &attributes) != 0 ||
            !(file = zip_fopen_index(zip, i, 0))) {
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            throw std::runtime_error("libzip cannot read entry " + std::to_string(i) + ": " + why);
        }
        ZipEntry e;
        e.name = st.name;
        // The high 16 bits of the external attributes hold the Unix mode; for example, 0x81A40000
        // >> 16 = 0x81A4, which is 0100644, a regular file with rw-r--r--.
        e.mode = static_cast<mode_t>(attributes >> 16);
        e.data.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t n = zip_fread(file, e.data.data(), st.size);
        zip_fclose(file);
        // A short read throws instead of returning partial data.
        if (n != static_cast<zip_int64_t>(st.size)) {
            zip_discard(zip);
            throw std::runtime_error("libzip cannot read the data of " + e.name);
        }
        entries.push_back(std::move(e));
    }
    zip_discard(zip);
    return entries;
}

namespace {

// Collects every difference as a line of text instead of stopping at the first. Names present in
// both folders are compared by kind, then by link target, or else by permission bits, by mtime
// when asked, and by contents or, for folders, recursively.
void CompareFolder(const std::string& expected, const std::string& actual, const std::string& relative,
                   bool compareTimes, std::vector<std::string>& differences)
{
    const std::vector<std::string> a = ListFolder(expected);
    const std::vector<std::string> b = ListFolder(actual);
    for (const std::string& name : a) {
        if (!std::binary_search(b.begin(), b.end(), name))
            differences.push_back("missing: " + relative + name);
    }
    for (const std::string& name : b) {
        if (!std::binary_search(a.begin(), a.end(), name))
            differences.push_back("extra: " + relative + name);
    }
    for (const std::string& name : a) {
        if (!std::binary_search(b.begin(), b.end(), name))
            continue;
        const std::string pa = expected + "/" + name;
        const std::string pb = actual + "/" + name;
        const std::string rel = relative + name;
        struct stat sa;
        struct stat sb;
        Check(lstat(pa.c_str(), &sa) == 0, "lstat " + pa);
        Check(lstat(pb.c_str(), &sb) == 0, "lstat " + pb);
        if ((sa.st_mode & S_IFMT) != (sb.st_mode & S_IFMT)) {
            differences.push_back("kind differs: " + rel);
            continue;
        }
        if (S_ISLNK(sa.st_mode)) {
            char ta[4096];
            char tb[4096];
            const ssize_t na = readlink(pa.c_str(), ta, sizeof(ta));
            const ssize_t nb = readlink(pb.c_str(), tb, sizeof(tb));
            if (na != nb || std::memcmp(ta, tb, static_cast<std::size_t>(na)) != 0)
                differences.push_back("link target differs: " + rel);
            continue;
        }
        // 07777 also covers the setuid, setgid and sticky bits. Links never get this far.
        if ((sa.st_mode & 07777) != (sb.st_mode & 07777)) {
            std::ostringstream s;
            s << "mode differs: " << rel << " " << std::oct << (sa.st_mode & 07777) << " vs " << (sb.st_mode & 07777);
            differences.push_back(s.str());
        }
        if (compareTimes && sa.st_mtime != sb.st_mtime)
            differences.push_back("time differs: " + rel + " " + std::to_string(sa.st_mtime) + " vs " +
                                  std::to_string(sb.st_mtime));
        // Nested names are reported with their path from the top, such as "a/b".
        if (S_ISDIR(sa.st_mode))
            CompareFolder(pa, pb, rel + "/", compareTimes, differences);
        else if (ReadFile(pa) != ReadFile(pb))
            differences.push_back("content differs: " + rel);
    }
}

} // namespace

// An empty result means the trees match.
std::vector<std::string> CompareTrees(const std::string& expected, const std::string& actual, bool compareTimes)
{
    std::vector<std::string> differences;
    CompareFolder(expected, actual, "", compareTimes, differences);
    return differences;
}

} // namespace ditto::test

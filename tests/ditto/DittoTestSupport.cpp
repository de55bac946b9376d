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

extern char** environ;

namespace fw::ditto::test {

namespace {

void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::string dittoPath() { return DITTO_EXECUTABLE; }

bool isRoot() { return geteuid() == 0; }

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ditto-test-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    m_path = pattern;
    // Others may look in: some tests run ditto as an unprivileged user.
    check(chmod(m_path.c_str(), 0755) == 0, "chmod " + m_path);
}

TempFolder::~TempFolder()
{
    // Give back every write bit a test took away, then remove the lot.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            chmod(it->path().c_str(), 0755);
    }
    chmod(m_path.c_str(), 0755);
    std::filesystem::remove_all(m_path, ec);
}

void makeFolder(const std::string& path, mode_t mode)
{
    check(mkdir(path.c_str(), mode) == 0 || errno == EEXIST, "mkdir " + path);
    check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

void writeFile(const std::string& path, const std::string& data, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "create " + path);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        check(n > 0, "write " + path);
        done += static_cast<std::size_t>(n);
    }
    check(fchmod(fd, mode) == 0, "chmod " + path);
    check(close(fd) == 0, "close " + path);
}

void makeSymlink(const std::string& target, const std::string& path)
{
    check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
}

void setTime(const std::string& path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    check(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0, "utimensat " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    check(d != nullptr, "opendir " + path);
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string textData(std::size_t size, std::uint64_t seed)
{
    static const char* const words[] = {"alpha ",  "beta ", "gamma ", "delta\n",  "update ",  "feed ",
                                        "bundle ", "zip ",  "<key>",  "</key>\n", "version ", "1.2.3 "};
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size)
        out += words[splitmix(seed) % (sizeof(words) / sizeof(words[0]))];
    out.resize(size);
    return out;
}

std::string noiseData(std::size_t size, std::uint64_t seed)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t v = splitmix(seed);
        std::memcpy(out.data() + i, &v, std::min<std::size_t>(8, size - i));
    }
    return out;
}

RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
    TempFolder io;
    const std::string outPath = io / "out";
    const std::string errPath = io / "err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

RunResult runShell(const std::string& commandLine) { return run({"/bin/sh", "-c", commandLine}); }

std::string shellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

RunResult unzipInto(const std::string& archive, const std::string& folder, bool controlCharacters)
{
    // -q quiet, -o no questions; a UTF-8 locale so that UTF-8 names stay as they are.
    std::vector<std::string> argv = {"/usr/bin/unzip", "-q", "-o"};
    if (controlCharacters)
        argv.push_back("-^");
    argv.insert(argv.end(), {archive, "-d", folder});
    return run(argv, {"LC_ALL=C.UTF-8"});
}

std::vector<std::string> zipNames(const std::string& archive)
{
    const RunResult r = run({"/usr/bin/zipinfo", "-1", archive}, {"LC_ALL=C.UTF-8"});
    if (r.status != 0)
        throw std::runtime_error("zipinfo failed: " + r.err);
    std::vector<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        names.push_back(line);
    return names;
}

namespace {

void compareFolder(const std::string& expected, const std::string& actual, const std::string& relative,
                   bool compareTimes, std::vector<std::string>& differences)
{
    const std::vector<std::string> a = listFolder(expected);
    const std::vector<std::string> b = listFolder(actual);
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
        check(lstat(pa.c_str(), &sa) == 0, "lstat " + pa);
        check(lstat(pb.c_str(), &sb) == 0, "lstat " + pb);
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
        if ((sa.st_mode & 07777) != (sb.st_mode & 07777)) {
            std::ostringstream s;
            s << "mode differs: " << rel << " " << std::oct << (sa.st_mode & 07777) << " vs " << (sb.st_mode & 07777);
            differences.push_back(s.str());
        }
        if (compareTimes && sa.st_mtime != sb.st_mtime)
            differences.push_back("time differs: " + rel + " " + std::to_string(sa.st_mtime) + " vs " +
                                  std::to_string(sb.st_mtime));
        if (S_ISDIR(sa.st_mode))
            compareFolder(pa, pb, rel + "/", compareTimes, differences);
        else if (readFile(pa) != readFile(pb))
            differences.push_back("content differs: " + rel);
    }
}

} // namespace

std::vector<std::string> compareTrees(const std::string& expected, const std::string& actual, bool compareTimes)
{
    std::vector<std::string> differences;
    compareFolder(expected, actual, "", compareTimes, differences);
    return differences;
}

} // namespace fw::ditto::test

// A failed run leaves nothing: no archive at DST (not even an older one), no
// temporary file, a non-zero status and a clear message.
#include "DittoTestSupport.h"
#include "platform/ditto/Archiver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw::ditto;
using namespace fw::ditto::test;

namespace {

void makeApp(const std::string& app)
{
    makeFolder(app);
    makeFolder(app + "/Contents");
    writeFile(app + "/Contents/Info.plist", "<plist/>");
    writeFile(app + "/Contents/data", textData(300000, 5));
}

// Runs ditto as the program does, as an unprivileged user when the tests run
// as root (root may write anywhere and read anything, so the permission cases
// need somebody else). That user runs a copy of ditto in a world-readable
// temporary folder, since the build tree may sit where only root can look.
const std::vector<std::string> kUnprivileged = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                                "--"};

std::string reachableDitto()
{
    static TempFolder folder;
    static const std::string copy = [] {
        const std::string path = folder / "ditto";
        writeFile(path, readFile(dittoPath()), 0755);
        return path;
    }();
    return copy;
}

// Whether the unprivileged user can run ditto and reach the test's folder.
bool unprivilegedCanReach(const TempFolder& t)
{
    if (!isRoot())
        return true;
    std::vector<std::string> argv = kUnprivileged;
    argv.insert(argv.end(), {"/bin/sh", "-c", "test -x \"$0\" && test -r \"$1\"", reachableDitto(), t.path()});
    return run(argv).status == 0;
}

RunResult runDittoUnprivileged(const std::vector<std::string>& args)
{
    std::vector<std::string> argv;
    if (isRoot())
        argv = kUnprivileged;
    argv.push_back(isRoot() ? reachableDitto() : dittoPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// A file's bytes, or a folder's names.
std::string readFileOrFolder(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string names;
        for (const std::string& name : listFolder(path))
            names += name + "\n";
        return names;
    }
    return exists(path) ? readFile(path) : std::string();
}

// A permission case that cannot run as the unprivileged user fails: it never
// passes without having been refused anything.
#define ASSERT_UNPRIVILEGED_CAN_REACH(t)                                                                               \
    ASSERT_TRUE(unprivilegedCanReach(t)) << "user nobody cannot reach " << (t).path()                                  \
                                         << " (TMPDIR in a private folder?)"

} // namespace

TEST(DittoFailure, missingSource_exitOneNoArchive)
{
    TempFolder t;
    const RunResult r = run({dittoPath(), "-c", "-k", "--rsrc", "--keepParent", t / "Nope.app", t / "Nope.app.zip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ditto: cannot read the source"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nope.app"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t.path()).empty());
}

TEST(DittoFailure, missingDestinationFolder_exitOneNothingWritten)
{
    TempFolder t;
    makeApp(t / "A.app");
    const RunResult r = run({dittoPath(), "-c", "-k", "--keepParent", t / "A.app", t / "no/such/folder/A.zip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("destination folder"), std::string::npos) << r.err;
    EXPECT_EQ(listFolder(t.path()), std::vector<std::string>{"A.app"});
}

TEST(DittoFailure, destinationIsAFolder_refusedAndTheFolderKept)
{
    TempFolder t;
    makeApp(t / "A.app");
    makeFolder(t / "A.zip");
    writeFile(t / "A.zip/keep", "keep");
    const RunResult r = run({dittoPath(), "-c", "-k", "--keepParent", t / "A.app", t / "A.zip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(t / "A.zip/keep"), "keep");
}

TEST(DittoFailure, unwritableDestinationFolder_exitOneNoArchiveNoTemporary)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    makeApp(t / "A.app");
    makeFolder(t / "locked", 0555);
    const RunResult r =
        runDittoUnprivileged({"-c", "-k", "--rsrc", "--keepParent", t / "A.app", t / "locked/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot create the archive in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t / "locked").empty());
}

TEST(DittoFailure, unreadableFileInTheBundle_exitOneNoArchiveNoTemporary)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    makeApp(t / "A.app");
    writeFile(t / "A.app/Contents/secret", textData(5000, 1), 0600);
    chmod((t / "A.app/Contents/secret").c_str(), 0000);
    makeFolder(t / "out", 0777); // writable for the unprivileged user
    const RunResult r = runDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("secret"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t / "out").empty());
}

TEST(DittoFailure, unreadableFolderInTheBundle_exitOneNoArchive)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    makeApp(t / "A.app");
    makeFolder(t / "A.app/Contents/closed", 0000);
    makeFolder(t / "out", 0777);
    const RunResult r = runDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("closed"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t / "out").empty());
}

TEST(DittoPermissions, emptyFolderWithoutSearchPermission_archived)
{
    // Listing a folder needs its read permission only; an empty one that
    // cannot be searched is archived like any other.
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    makeApp(t / "A.app");
    makeFolder(t / "A.app/Contents/listOnly", 0644);
    makeFolder(t / "out", 0777);
    const RunResult r = runDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    ASSERT_EQ(r.status, 0) << r.err;
    bool found = false;
    for (const ZipEntry& e : zipEntries(t / "out/A.app.zip")) {
        if (e.name == "A.app/Contents/listOnly/") {
            found = true;
            EXPECT_TRUE(S_ISDIR(e.mode));
            EXPECT_EQ(e.mode & 0777, 0644u);
        }
    }
    EXPECT_TRUE(found);
}

TEST(DittoFailure, olderArchiveAtDestination_removedWhenTheRunFails)
{
    // The program takes an archive's presence as success: a failed run must
    // not leave an older archive of that name to be mistaken for its own.
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    makeApp(t / "A.app");
    writeFile(t / "A.app/Contents/secret", "s", 0000);
    makeFolder(t / "out", 0777);
    writeFile(t / "out/A.app.zip", "an older archive", 0666);
    const RunResult r = runDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("removed the older"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t / "out").empty());
}

TEST(DittoFailure, libraryRunFailing_namedTemporaryRemovedToo)
{
    TempFolder t;
    makeApp(t / "A.app");
    ArchiveOptions options;
    options.source = t / "missing.app";
    options.destination = t / "A.zip";
    options.temporary = ArchiveFile::TempKind::Named;
    Archiver archiver(options);
    EXPECT_FALSE(archiver.run());
    EXPECT_FALSE(archiver.error().empty());
    EXPECT_EQ(listFolder(t.path()), std::vector<std::string>{"A.app"});
}

TEST(DittoFailure, namedTemporary_successLeavesOnlyTheArchive)
{
    TempFolder t;
    makeApp(t / "A.app");
    ArchiveOptions options;
    options.source = t / "A.app";
    options.destination = t / "A.zip";
    options.keepParent = true;
    options.temporary = ArchiveFile::TempKind::Named;
    Archiver archiver(options);
    ASSERT_TRUE(archiver.run()) << archiver.error();
    EXPECT_EQ(listFolder(t.path()), (std::vector<std::string>{"A.app", "A.zip"}));
    struct stat st;
    ASSERT_EQ(stat((t / "A.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, ArchiveFile::newFileMode());
    EXPECT_EQ(run({"/usr/bin/unzip", "-tq", t / "A.zip"}).status, 0);
}

TEST(DittoFailure, interrupted_leavesNoArchiveAndNoTemporary)
{
    // A run stopped by SIGTERM part-way: nothing at DST, nothing beside it.
    TempFolder t;
    makeFolder(t / "A.app");
    for (int i = 0; i < 40; ++i)
        writeFile(t / ("A.app/f" + std::to_string(i)), noiseData(1u << 20, static_cast<std::uint64_t>(i)));
    makeFolder(t / "out");
    for (int delayMs : {0, 5, 20, 60}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string src = t / "A.app";
            const std::string dst = t / "out/A.zip";
            execl(dittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(static_cast<useconds_t>(delayMs * 1000));
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::vector<std::string> left = listFolder(t / "out");
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            EXPECT_EQ(left, std::vector<std::string>{"A.zip"}); // finished before the signal
            unlink((t / "out/A.zip").c_str());
        } else {
            EXPECT_TRUE(left.empty()) << "delay " << delayMs << "ms left " << left.size() << " files";
        }
    }
}

TEST(DittoFailure, namedTemporary_removedWhenTheRunIsKilledMidWrite)
{
    // Where the file system has no unnamed files, the archive grows under a
    // hidden name; SIGTERM while it is there must remove it.
    TempFolder t;
    makeFolder(t / "A.app");
    for (int i = 0; i < 64; ++i)
        writeFile(t / ("A.app/f" + std::to_string(i)), noiseData(1u << 20, static_cast<std::uint64_t>(i)));
    makeFolder(t / "out");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        installSignalCleanup();
        ArchiveOptions options;
        options.source = t / "A.app";
        options.destination = t / "out/A.zip";
        options.temporary = ArchiveFile::TempKind::Named;
        options.pipeline.workers = 1; // slow enough to be caught
        Archiver archiver(options);
        _exit(archiver.run() ? 0 : 1);
    }
    // Wait for the hidden temporary file to appear, then stop the run.
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i) {
        for (const std::string& name : listFolder(t / "out"))
            seen = seen || name.rfind(".A.zip.", 0) == 0;
        if (!seen)
            usleep(1000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "the run never showed its temporary file";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the signal";
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::vector<std::string> left = listFolder(t / "out");
    EXPECT_TRUE(left.empty()) << left.size() << " left, first: " << (left.empty() ? "" : left[0]);
}

TEST(DittoFailure, fileSizeLimit_exitOneWithAMessageNotASignal)
{
    // Under ulimit -f the archive's write fails with EFBIG; ditto reports it
    // like any failed write instead of dying of SIGXFSZ.
    TempFolder t;
    makeApp(t / "A.app");
    writeFile(t / "A.app/Contents/noise", noiseData(1u << 20, 7));
    makeFolder(t / "out");
    writeFile(t / "out/A.zip", "an older archive");
    // 128 blocks of 512 bytes: far less than the archive.
    const RunResult r = runShell("ulimit -f 128 && exec " + shellQuote(dittoPath()) + " -c -k --keepParent " +
                                 shellQuote(t / "A.app") + " " + shellQuote(t / "out/A.zip"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("ditto: cannot write '" + t / "out/A.zip" + "': File too large"), std::string::npos) << r.err;
    EXPECT_TRUE(listFolder(t / "out").empty());
}

namespace {

// Whether process pid has a handler for signal (its status's SigCgt mask),
// waiting until it does or has ended.
bool waitForHandler(pid_t pid, int signal)
{
    for (int i = 0; i < 20000; ++i) {
        std::string status;
        try {
            status = readFile("/proc/" + std::to_string(pid) + "/status");
        } catch (const std::exception&) {
            return false;
        }
        const std::size_t at = status.find("SigCgt:");
        if (at != std::string::npos && (std::stoull(status.substr(at + 7, 20), nullptr, 16) >> (signal - 1) & 1) != 0)
            return true;
        usleep(500);
    }
    return false;
}

class DittoSignal : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(DittoSignal, duringTheRun_noArchiveLeftNotEvenAnOlderOne)
{
    // The run cannot finish before the signal: a sparse file of 256 GiB. The
    // signal comes once ditto has its handlers.
    TempFolder t;
    makeApp(t / "A.app");
    const int fd = open((t / "A.app/Contents/huge").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(256) << 30), 0);
    close(fd);
    makeFolder(t / "out");
    writeFile(t / "out/A.zip", "an older archive");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string src = t / "A.app";
        const std::string dst = t / "out/A.zip";
        execl(dittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool ready = waitForHandler(pid, GetParam());
    kill(pid, GetParam());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(ready) << "ditto never took the signal";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    const std::vector<std::string> left = listFolder(t / "out");
    EXPECT_TRUE(left.empty()) << left.size() << " left, first: " << (left.empty() ? "" : left[0]);
}

INSTANTIATE_TEST_SUITE_P(Signals, DittoSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

namespace {

// What a signal finds at DST in a process that set up the program's cleanup.
struct AtDestination {
    const char* name;
    std::function<void(const TempFolder&, ArchiveOptions&)> setUp;
    bool archiveFirst; // the signal comes after a run that put the new archive in place
    bool kept;
};

void PrintTo(const AtDestination& a, std::ostream* out) { *out << a.name; }

class DittoSignalCleanup : public ::testing::TestWithParam<AtDestination> {};

} // namespace

TEST_P(DittoSignalCleanup, removesAnOlderArchiveButNeverTheNewOneTheSourceOrAFolder)
{
    const AtDestination& at = GetParam();
    TempFolder t;
    makeApp(t / "A.app");
    makeFolder(t / "out");
    ArchiveOptions options;
    options.source = t / "A.app";
    options.destination = t / "out/A.zip";
    options.keepParent = true;
    at.setUp(t, options);
    const std::string before = readFileOrFolder(options.destination);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        installSignalCleanup(options.destination, options.source);
        if (at.archiveFirst && !Archiver(options).run())
            _exit(1);
        std::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    ASSERT_EQ(exists(options.destination), at.kept);
    if (at.archiveFirst) {
        EXPECT_EQ(run({"/usr/bin/unzip", "-tq", options.destination}).status, 0);
    } else if (at.kept) {
        EXPECT_EQ(readFileOrFolder(options.destination), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, DittoSignalCleanup,
    ::testing::Values(
        AtDestination{"anOlderArchive",
                      [](const TempFolder& t, ArchiveOptions&) { writeFile(t / "out/A.zip", "an older archive"); },
                      false, false},
        AtDestination{"theNewArchive",
                      [](const TempFolder& t, ArchiveOptions&) { writeFile(t / "out/A.zip", "an older archive"); },
                      true, true},
        AtDestination{
            "theSourceItself",
            [](const TempFolder& t, ArchiveOptions& o) { o.source = o.destination = t / "A.app/Contents/Info.plist"; },
            false, true},
        AtDestination{"aFolder", [](const TempFolder& t, ArchiveOptions& o) { o.destination = t / "A.app"; }, false,
                      true}),
    [](const ::testing::TestParamInfo<AtDestination>& info) { return std::string(info.param.name); });

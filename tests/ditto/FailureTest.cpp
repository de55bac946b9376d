// A failed run leaves nothing: no archive at DST (not even an older one), no
// temporary file, a non-zero status and a clear message.
#include "platform/ditto/Archiver.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ostream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ditto;
using namespace ditto::test;

namespace {

void MakeApp(const std::string& app)
{
    MakeFolder(app);
    MakeFolder(app + "/Contents");
    WriteFile(app + "/Contents/Info.plist", "<plist/>");
    WriteFile(app + "/Contents/data", TextData(300000, 5));
}

// Runs ditto as the program does, as an unprivileged user when the tests run
// as root (root may write anywhere and read anything, so the permission cases
// need somebody else). That user runs a copy of ditto in a world-readable
// temporary folder, since the build tree may sit where only root can look.
const std::vector<std::string> kUnprivileged = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                                "--"};

std::string ReachableDitto()
{
    static TempFolder folder;
    static const std::string copy = [] {
        const std::string path = folder / "ditto";
        WriteFile(path, ReadFile(DittoPath()), 0755);
        return path;
    }();
    return copy;
}

// Whether the unprivileged user can run ditto and reach the test's folder.
bool UnprivilegedCanReach(const TempFolder& t)
{
    if (!IsRoot())
        return true;
    std::vector<std::string> argv = kUnprivileged;
    argv.insert(argv.end(), {"/bin/sh", "-c", "test -x \"$0\" && test -r \"$1\"", ReachableDitto(), t.Path()});
    return RunProgram(argv).status == 0;
}

RunResult RunDittoUnprivileged(const std::vector<std::string>& args)
{
    std::vector<std::string> argv;
    if (IsRoot())
        argv = kUnprivileged;
    argv.push_back(IsRoot() ? ReachableDitto() : DittoPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// A file's bytes, or a folder's names.
std::string ReadFileOrFolder(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string names;
        for (const std::string& name : ListFolder(path))
            names += name + "\n";
        return names;
    }
    return stat(path.c_str(), &st) == 0 ? ReadFile(path) : std::string();
}

// What stands at path: a link's target as well as what it leads to.
std::string Describe(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return "nothing";
    std::string kind = S_ISDIR(st.st_mode) ? "folder" : S_ISREG(st.st_mode) ? "file" : "other";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        kind = "link to '" + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + "'";
    }
    return kind + ": " + ReadFileOrFolder(path);
}

// Things that can stand at DST before a run, each made in t's "out" folder
// (or elsewhere in t); the DST path to use.
struct DestinationKind {
    const char* name;
    std::function<std::string(const TempFolder&)> make;
    const char* refusal; // why a run with a source fails, whatever it holds; nullptr: it succeeds
    bool removedAfterAFailure;
};

void PrintTo(const DestinationKind& d, std::ostream* out) { *out << d.name; }

const DestinationKind kDestinationKinds[] = {
    {"anOlderArchive",
     [](const TempFolder& t) {
         WriteFile(t / "out/A.zip", "an older archive");
         return t / "out/A.zip";
     },
     nullptr, true},
    {"anOlderArchiveInAFolderReachedThroughALink",
     [](const TempFolder& t) {
         WriteFile(t / "out/A.zip", "an older archive");
         MakeSymlink("out", t / "via");
         return t / "via/A.zip";
     },
     nullptr, true},
    {"aFolder",
     [](const TempFolder& t) {
         MakeFolder(t / "out/A.zip");
         WriteFile(t / "out/A.zip/keep", "keep");
         return t / "out/A.zip";
     },
     "is a folder", false},
    {"aLinkToAFolder",
     [](const TempFolder& t) {
         MakeFolder(t / "elsewhere");
         WriteFile(t / "elsewhere/keep", "keep");
         MakeSymlink("../elsewhere", t / "out/A.zip");
         return t / "out/A.zip";
     },
     "is a folder", false},
    {"aLinkToAFolderNamedWithATrailingSlash",
     [](const TempFolder& t) {
         MakeFolder(t / "elsewhere");
         WriteFile(t / "elsewhere/keep", "keep");
         MakeSymlink("../elsewhere", t / "out/A.zip");
         return t / "out/A.zip/";
     },
     "is a folder", false},
    {"aLinkToALinkToAFolder",
     [](const TempFolder& t) {
         MakeFolder(t / "elsewhere");
         WriteFile(t / "elsewhere/keep", "keep");
         MakeSymlink("../elsewhere", t / "out/hop");
         MakeSymlink("hop", t / "out/A.zip");
         return t / "out/A.zip";
     },
     "is a folder", false},
    {"aLinkToAFile",
     [](const TempFolder& t) {
         WriteFile(t / "elsewhere.zip", "somebody's file");
         MakeSymlink("../elsewhere.zip", t / "out/A.zip");
         return t / "out/A.zip";
     },
     "File exists", false},
    {"aLinkToNothing",
     [](const TempFolder& t) {
         MakeSymlink("../nowhere", t / "out/A.zip");
         return t / "out/A.zip";
     },
     "File exists", false},
};

class DittoDestination : public ::testing::TestWithParam<DestinationKind> {};

// A run in a child process, as the ditto program runs it: with the signal
// cleanup of its destination; it exits 0 when the archive was made.
pid_t ArchiveInAChild(const ArchiveOptions& options)
{
    const pid_t pid = fork();
    if (pid == 0) {
        InstallSignalCleanup(options.destination, options.source);
        _exit(Archiver(options).Run() ? 0 : 1);
    }
    return pid;
}

// A permission case that cannot run as the unprivileged user fails: it never
// passes without having been refused anything.
#define ASSERT_UNPRIVILEGED_CAN_REACH(t)                                                                               \
    ASSERT_TRUE(UnprivilegedCanReach(t)) << "user nobody cannot reach " << (t).Path()                                  \
                                         << " (TMPDIR in a private folder?)"

} // namespace

TEST(DittoFailure, MissingSource_ExitOneNoArchive)
{
    TempFolder t;
    const RunResult r =
        RunProgram({DittoPath(), "-c", "-k", "--rsrc", "--keepParent", t / "Nope.app", t / "Nope.app.zip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ditto: cannot read the source"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nope.app"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t.Path()).empty());
}

TEST(DittoFailure, MissingDestinationFolder_ExitOneNothingWritten)
{
    TempFolder t;
    MakeApp(t / "A.app");
    const RunResult r = RunProgram({DittoPath(), "-c", "-k", "--keepParent", t / "A.app", t / "no/such/folder/A.zip"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("destination folder"), std::string::npos) << r.err;
    EXPECT_EQ(ListFolder(t.Path()), std::vector<std::string>{"A.app"});
}

TEST_P(DittoDestination, FailedRun_RemovesOnlyARegularFileAtTheDestination)
{
    // A failed run must leave no older archive to pass for its own, but what
    // is or leads to a folder, and a link, are somebody else's and stay.
    for (const bool sourceMissing : {true, false}) {
        SCOPED_TRACE(sourceMissing ? "missing source" : "refused destination");
        const DestinationKind& kind = GetParam();
        if (!sourceMissing && !kind.refusal)
            continue; // with a source, the run succeeds
        TempFolder t;
        MakeApp(t / "A.app");
        MakeFolder(t / "out");
        const std::string destination = kind.make(t);
        const std::string atDestination = t / "out/A.zip";
        const std::string before = Describe(atDestination);
        const std::string elsewhere = Describe(t / "elsewhere") + Describe(t / "elsewhere.zip");

        const RunResult r = RunProgram(
            {DittoPath(), "-c", "-k", "--keepParent", sourceMissing ? t / "Nope.app" : t / "A.app", destination});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(sourceMissing ? "cannot read the source" : kind.refusal), std::string::npos) << r.err;
        if (kind.removedAfterAFailure) {
            EXPECT_FALSE(Exists(atDestination));
            EXPECT_NE(r.err.find("removed the older"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(Describe(atDestination), before);
            EXPECT_EQ(r.err.find("removed"), std::string::npos) << r.err;
        }
        EXPECT_EQ(Describe(t / "elsewhere") + Describe(t / "elsewhere.zip"), elsewhere);
        EXPECT_TRUE(Exists(t / "A.app/Contents/Info.plist"));
    }
}

TEST_P(DittoDestination, SignalBeforeTheArchiveIsInPlace_RemovesOnlyARegularFileAtTheDestination)
{
    const DestinationKind& kind = GetParam();
    TempFolder t;
    MakeApp(t / "A.app");
    MakeFolder(t / "out");
    const std::string destination = kind.make(t);
    const std::string atDestination = t / "out/A.zip";
    const std::string before = Describe(atDestination);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallSignalCleanup(destination, t / "A.app");
        std::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    if (kind.removedAfterAFailure)
        EXPECT_FALSE(Exists(atDestination));
    else
        EXPECT_EQ(Describe(atDestination), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DittoDestination, ::testing::ValuesIn(kDestinationKinds),
                         [](const ::testing::TestParamInfo<DestinationKind>& info) {
                             return std::string(info.param.name);
                         });

TEST(DittoDestination, WhileTheNewArchiveIsWritten_TheOlderOneStaysUntilReplaced)
{
    // The program relies on it: the earlier archive stays until the new one
    // takes its place. Seen from outside while a slow run writes under a
    // hidden name, DST is the older archive, whole; then the new one.
    TempFolder t;
    MakeFolder(t / "A.app");
    for (int i = 0; i < 48; ++i)
        WriteFile(t / ("A.app/f" + std::to_string(i)), NoiseData(1u << 20, static_cast<std::uint64_t>(i)));
    MakeFolder(t / "out");
    WriteFile(t / "out/A.zip", "an older archive");
    ArchiveOptions options;
    options.source = t / "A.app";
    options.destination = t / "out/A.zip";
    options.temporary = ArchiveFile::TempKind::Named;
    options.pipeline.workers = 1;
    const pid_t pid = ArchiveInAChild(options);
    ASSERT_GE(pid, 0);
    int looks = 0; // at the older archive while the new one was being written
    int status = 0;
    for (bool running = true; running;) {
        bool temporary = false;
        for (const std::string& name : ListFolder(t / "out"))
            temporary = temporary || name.rfind(".A.zip.", 0) == 0;
        ASSERT_TRUE(Exists(t / "out/A.zip")) << "no archive at all while the run wrote";
        if (ReadFile(t / "out/A.zip") != "an older archive")
            break; // replaced: from here on it is the new archive
        looks += temporary ? 1 : 0;
        running = waitpid(pid, &status, WNOHANG) == 0;
        usleep(500);
    }
    if (status == 0)
        waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_GT(looks, 0) << "the run was never seen writing";
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", t / "out/A.zip"}).status, 0);
    EXPECT_EQ(ListFolder(t / "out"), std::vector<std::string>{"A.zip"});
}

namespace {

// What stands at DST when a run starts, and what comes there just before the
// finished archive takes the name.
struct ComingToTheName {
    const char* name;
    std::function<void(const TempFolder&)> atStart;
    std::function<void(const TempFolder&)> meanwhile;
    const char* left; // what stays at DST (Describe) after the refused run; nullptr: the run succeeds
};

void PrintTo(const ComingToTheName& c, std::ostream* out) { *out << c.name; }

const ComingToTheName kComingToTheName[] = {
    {"nothing", {}, {}, nullptr},
    {"anOlderArchiveFromTheStart",
     [](const TempFolder& t) { WriteFile(t / "out/A.zip", "an older archive"); },
     {},
     nullptr},
    {"aFile", {}, [](const TempFolder& t) { WriteFile(t / "out/A.zip", "the user's file"); }, "file: the user's file"},
    {"aLink",
     {},
     [](const TempFolder& t) {
         WriteFile(t / "elsewhere.zip", "somebody's file");
         MakeSymlink("../elsewhere.zip", t / "out/A.zip");
     },
     "link to '../elsewhere.zip': somebody's file"},
    {"aFolder",
     {},
     [](const TempFolder& t) {
         MakeFolder(t / "out/A.zip");
         WriteFile(t / "out/A.zip/keep", "keep");
     },
     "folder: keep\n"},
};

// A volume as the archiver meets it: what its file system answers a rename
// that never replaces, a hard link and an unnamed file (0: it does them).
struct Volume {
    const char* name;
    int noReplaceRename;
    int hardLink;
    int unnamedFile;
};

const Volume kVolumes[] = {
    {"renameat2 as it is", 0, 0, 0},
    {"no RENAME_NOREPLACE (EINVAL)", EINVAL, 0, 0},
    // exFAT through FUSE answers link with EPERM, others with ENOSYS.
    {"no RENAME_NOREPLACE, no hard links (EPERM)", EINVAL, EPERM, EOPNOTSUPP},
    {"no RENAME_NOREPLACE, no hard links (ENOSYS)", EINVAL, ENOSYS, EOPNOTSUPP},
};

// Makes this process's file system answer as the volume's does, with a
// seccomp filter; whether it took.
bool BehaveLike(const Volume& volume)
{
    const auto low = [](int arg) {
        return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + arg * sizeof(std::uint64_t) +
                                          (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0));
    };
    const auto answer = [](int error) {
        return error ? static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | error) : SECCOMP_RET_ALLOW;
    };
#ifdef SYS_link
    constexpr std::uint32_t kLink = SYS_link;
#else
    constexpr std::uint32_t kLink = 0xffffffff; // only linkat here
#endif
    constexpr std::uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY; // the flag's own bit
    sock_filter filter[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 4, 0),
        /* 2 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kLink, 7, 0),
        /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 6, 0),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 6, 0),
        /* 5 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // renameat2: its flags
        /* 6 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(4)),
        /* 7 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1),
        /* 8 */ BPF_STMT(BPF_RET | BPF_K, answer(volume.noReplaceRename)),
        /* 9 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // link, linkat
        /* 10 */ BPF_STMT(BPF_RET | BPF_K, answer(volume.hardLink)),
        // openat: its flags
        /* 11 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(2)),
        /* 12 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        /* 13 */ BPF_STMT(BPF_RET | BPF_K, answer(volume.unnamedFile)),
        /* 14 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    // Each refusal is tried where nothing can come of it.
    const auto refused = [](int error, const std::function<int()>& call) {
        return error == 0 || (call() == -1 && errno == error);
    };
    return refused(
               volume.noReplaceRename,
               [] { return renameat2(AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b", RENAME_NOREPLACE); }) &&
           refused(volume.hardLink, [] { return link("/nonexistent-a", "/nonexistent-b"); }) &&
           refused(volume.unnamedFile, [] { return open("/nonexistent-a", O_TMPFILE | O_WRONLY, 0600); });
}

class DittoComingToTheName : public ::testing::TestWithParam<ComingToTheName> {};

} // namespace

TEST_P(DittoComingToTheName, TheArchiveTakesThePlaceOfNothingButTheOlderArchiveFromTheStart)
{
    // The archive takes DST's name while it is free, or in place of the
    // older archive that stood there from the start. What comes to DST while
    // the archive is written is somebody else's: the run fails and leaves it
    // as it is. The same where the file system has no rename that never
    // replaces, nor hard links either.
    const ComingToTheName& c = GetParam();
    for (const Volume& volume : kVolumes) {
        SCOPED_TRACE(volume.name);
        TempFolder t;
        MakeApp(t / "A.app");
        MakeFolder(t / "out");
        if (c.atStart)
            c.atStart(t);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!BehaveLike(volume))
                _exit(120);
            ArchiveOptions options;
            options.source = t / "A.app";
            options.destination = t / "out/A.zip";
            options.keepParent = true;
            if (c.meanwhile)
                options.beforeTakingTheName = [&] { c.meanwhile(t); };
            Archiver archiver(options);
            const bool ok = archiver.Run();
            WriteFile(t / "error", archiver.Error());
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_NE(WEXITSTATUS(status), 120) << "no seccomp";
        const std::string error = ReadFile(t / "error");
        if (!c.left) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << error;
            EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", t / "out/A.zip"}).status, 0);
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(error.rfind("cannot write the archive as '" + t / "out/A.zip" + "'", 0), 0u) << error;
            EXPECT_TRUE(error.ends_with(std::string(": ") + std::strerror(EEXIST))) << error;
            EXPECT_EQ(Describe(t / "out/A.zip"), c.left);
        }
        EXPECT_EQ(ListFolder(t / "out"), std::vector<std::string>{"A.zip"}); // no temporary file
    }
}

INSTANTIATE_TEST_SUITE_P(Items, DittoComingToTheName, ::testing::ValuesIn(kComingToTheName),
                         [](const ::testing::TestParamInfo<ComingToTheName>& info) {
                             return std::string(info.param.name);
                         });

TEST(DittoFailure, UnwritableDestinationFolder_ExitOneNoArchiveNoTemporary)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    MakeApp(t / "A.app");
    MakeFolder(t / "locked", 0555);
    const RunResult r =
        RunDittoUnprivileged({"-c", "-k", "--rsrc", "--keepParent", t / "A.app", t / "locked/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot create the archive in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t / "locked").empty());
}

TEST(DittoFailure, UnreadableFileInTheBundle_ExitOneNoArchiveNoTemporary)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    MakeApp(t / "A.app");
    WriteFile(t / "A.app/Contents/secret", TextData(5000, 1), 0600);
    chmod((t / "A.app/Contents/secret").c_str(), 0000);
    MakeFolder(t / "out", 0777); // writable for the unprivileged user
    const RunResult r = RunDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("secret"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t / "out").empty());
}

TEST(DittoFailure, UnreadableFolderInTheBundle_ExitOneNoArchive)
{
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    MakeApp(t / "A.app");
    MakeFolder(t / "A.app/Contents/closed", 0000);
    MakeFolder(t / "out", 0777);
    const RunResult r = RunDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("closed"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t / "out").empty());
}

TEST(DittoPermissions, EmptyFolderWithoutSearchPermission_Archived)
{
    // Listing a folder needs its read permission only; an empty one that
    // cannot be searched is archived like any other.
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    MakeApp(t / "A.app");
    MakeFolder(t / "A.app/Contents/listOnly", 0644);
    MakeFolder(t / "out", 0777);
    const RunResult r = RunDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    ASSERT_EQ(r.status, 0) << r.err;
    bool found = false;
    for (const ZipEntry& e : ZipEntries(t / "out/A.app.zip")) {
        if (e.name == "A.app/Contents/listOnly/") {
            found = true;
            EXPECT_TRUE(S_ISDIR(e.mode));
            EXPECT_EQ(e.mode & 0777, 0644u);
        }
    }
    EXPECT_TRUE(found);
}

TEST(DittoFailure, OlderArchiveAtDestination_RemovedWhenTheRunFails)
{
    // The program takes an archive's presence as success: a failed run must
    // not leave an older archive of that name to be mistaken for its own.
    TempFolder t;
    ASSERT_UNPRIVILEGED_CAN_REACH(t);
    MakeApp(t / "A.app");
    WriteFile(t / "A.app/Contents/secret", "s", 0000);
    MakeFolder(t / "out", 0777);
    WriteFile(t / "out/A.app.zip", "an older archive", 0666);
    const RunResult r = RunDittoUnprivileged({"-c", "-k", "--keepParent", t / "A.app", t / "out/A.app.zip"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("removed the older"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t / "out").empty());
}

TEST(DittoFailure, LibraryRunFailing_NamedTemporaryRemovedToo)
{
    TempFolder t;
    MakeApp(t / "A.app");
    ArchiveOptions options;
    options.source = t / "missing.app";
    options.destination = t / "A.zip";
    options.temporary = ArchiveFile::TempKind::Named;
    Archiver archiver(options);
    EXPECT_FALSE(archiver.Run());
    EXPECT_FALSE(archiver.Error().empty());
    EXPECT_EQ(ListFolder(t.Path()), std::vector<std::string>{"A.app"});
}

TEST(DittoFailure, NamedTemporary_SuccessLeavesOnlyTheArchive)
{
    TempFolder t;
    MakeApp(t / "A.app");
    ArchiveOptions options;
    options.source = t / "A.app";
    options.destination = t / "A.zip";
    options.keepParent = true;
    options.temporary = ArchiveFile::TempKind::Named;
    Archiver archiver(options);
    ASSERT_TRUE(archiver.Run()) << archiver.Error();
    EXPECT_EQ(ListFolder(t.Path()), (std::vector<std::string>{"A.app", "A.zip"}));
    struct stat st;
    ASSERT_EQ(stat((t / "A.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, ArchiveFile::NewFileMode());
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", t / "A.zip"}).status, 0);
}

TEST(DittoFailure, Interrupted_LeavesNoArchiveAndNoTemporary)
{
    // A run stopped by SIGTERM part-way: nothing at DST, nothing beside it.
    TempFolder t;
    MakeFolder(t / "A.app");
    for (int i = 0; i < 40; ++i)
        WriteFile(t / ("A.app/f" + std::to_string(i)), NoiseData(1u << 20, static_cast<std::uint64_t>(i)));
    MakeFolder(t / "out");
    for (int delayMs : {0, 5, 20, 60}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string src = t / "A.app";
            const std::string dst = t / "out/A.zip";
            execl(DittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(static_cast<useconds_t>(delayMs * 1000));
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::vector<std::string> left = ListFolder(t / "out");
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            EXPECT_EQ(left, std::vector<std::string>{"A.zip"}); // finished before the signal
            unlink((t / "out/A.zip").c_str());
        } else {
            EXPECT_TRUE(left.empty()) << "delay " << delayMs << "ms left " << left.size() << " files";
        }
    }
}

TEST(DittoFailure, NamedTemporary_RemovedWhenTheRunIsKilledMidWrite)
{
    // Where the file system has no unnamed files, the archive grows under a
    // hidden name; SIGTERM while it is there must remove it.
    TempFolder t;
    MakeFolder(t / "A.app");
    for (int i = 0; i < 64; ++i)
        WriteFile(t / ("A.app/f" + std::to_string(i)), NoiseData(1u << 20, static_cast<std::uint64_t>(i)));
    MakeFolder(t / "out");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallSignalCleanup();
        ArchiveOptions options;
        options.source = t / "A.app";
        options.destination = t / "out/A.zip";
        options.temporary = ArchiveFile::TempKind::Named;
        options.pipeline.workers = 1; // slow enough to be caught
        Archiver archiver(options);
        _exit(archiver.Run() ? 0 : 1);
    }
    // Wait for the hidden temporary file to appear, then stop the run.
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i) {
        for (const std::string& name : ListFolder(t / "out"))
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
    const std::vector<std::string> left = ListFolder(t / "out");
    EXPECT_TRUE(left.empty()) << left.size() << " left, first: " << (left.empty() ? "" : left[0]);
}

TEST(DittoFailure, FileSizeLimit_ExitOneWithAMessageNotASignal)
{
    // Under ulimit -f the archive's write fails with EFBIG; ditto reports it
    // like any failed write instead of dying of SIGXFSZ.
    TempFolder t;
    MakeApp(t / "A.app");
    WriteFile(t / "A.app/Contents/noise", NoiseData(1u << 20, 7));
    MakeFolder(t / "out");
    WriteFile(t / "out/A.zip", "an older archive");
    // 128 blocks of 512 bytes: far less than the archive.
    const RunResult r = RunShell("ulimit -f 128 && exec " + ShellQuote(DittoPath()) + " -c -k --keepParent " +
                                 ShellQuote(t / "A.app") + " " + ShellQuote(t / "out/A.zip"));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("ditto: cannot write '" + t / "out/A.zip" + "': File too large"), std::string::npos) << r.err;
    EXPECT_TRUE(ListFolder(t / "out").empty());
}

namespace {

// Whether process pid has a handler for signal (its status's SigCgt mask),
// waiting until it does or has ended.
bool WaitForHandler(pid_t pid, int signal)
{
    for (int i = 0; i < 20000; ++i) {
        std::string status;
        try {
            status = ReadFile("/proc/" + std::to_string(pid) + "/status");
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

TEST_P(DittoSignal, DuringTheRun_NoArchiveLeftNotEvenAnOlderOne)
{
    // The run cannot finish before the signal: a sparse file of 256 GiB. The
    // signal comes once ditto has its handlers.
    TempFolder t;
    MakeApp(t / "A.app");
    const int fd = open((t / "A.app/Contents/huge").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(256) << 30), 0);
    close(fd);
    MakeFolder(t / "out");
    WriteFile(t / "out/A.zip", "an older archive");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string src = t / "A.app";
        const std::string dst = t / "out/A.zip";
        execl(DittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool ready = WaitForHandler(pid, GetParam());
    kill(pid, GetParam());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(ready) << "ditto never took the signal";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    const std::vector<std::string> left = ListFolder(t / "out");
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

TEST_P(DittoSignalCleanup, RemovesAnOlderArchiveButNeverTheNewOneTheSourceOrAFolder)
{
    const AtDestination& at = GetParam();
    TempFolder t;
    MakeApp(t / "A.app");
    MakeFolder(t / "out");
    ArchiveOptions options;
    options.source = t / "A.app";
    options.destination = t / "out/A.zip";
    options.keepParent = true;
    at.setUp(t, options);
    const std::string before = ReadFileOrFolder(options.destination);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallSignalCleanup(options.destination, options.source);
        if (at.archiveFirst && !Archiver(options).Run())
            _exit(1);
        std::raise(SIGTERM);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    ASSERT_EQ(Exists(options.destination), at.kept);
    if (at.archiveFirst) {
        EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", options.destination}).status, 0);
    } else if (at.kept) {
        EXPECT_EQ(ReadFileOrFolder(options.destination), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, DittoSignalCleanup,
    ::testing::Values(
        AtDestination{"anOlderArchive",
                      [](const TempFolder& t, ArchiveOptions&) { WriteFile(t / "out/A.zip", "an older archive"); },
                      false, false},
        AtDestination{"theNewArchive",
                      [](const TempFolder& t, ArchiveOptions&) { WriteFile(t / "out/A.zip", "an older archive"); },
                      true, true},
        AtDestination{
            "theSourceItself",
            [](const TempFolder& t, ArchiveOptions& o) { o.source = o.destination = t / "A.app/Contents/Info.plist"; },
            false, true},
        AtDestination{"aFolder", [](const TempFolder& t, ArchiveOptions& o) { o.destination = t / "A.app"; }, false,
                      true}),
    [](const ::testing::TestParamInfo<AtDestination>& info) { return std::string(info.param.name); });

TEST(DittoSignalCleanup, AFileThatCameToTheNameDuringTheRun_Stays)
{
    // The signal comes just before the archive would take DST's name, once
    // a file of somebody else's stands there: where nothing stood at the
    // start, or in place of the older archive that did.
    const struct {
        const char* name;
        bool olderArchive;
    } cases[] = {{"where nothing stood", false}, {"in place of the older archive", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        MakeApp(t / "A.app");
        MakeFolder(t / "out");
        if (c.olderArchive)
            WriteFile(t / "out/A.zip", "an older archive");
        ArchiveOptions options;
        options.source = t / "A.app";
        options.destination = t / "out/A.zip";
        options.keepParent = true;
        options.beforeTakingTheName = [&] {
            WriteFile(t / "out/mine", "the user's file");
            rename((t / "out/mine").c_str(), (t / "out/A.zip").c_str());
            std::raise(SIGTERM);
        };
        const pid_t pid = ArchiveInAChild(options);
        ASSERT_GE(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(Describe(t / "out/A.zip"), "file: the user's file");
        EXPECT_EQ(ListFolder(t / "out"), std::vector<std::string>{"A.zip"}); // no temporary file
    }
}

// The archive ditto writes, checked with independent tools: Info-ZIP unzip
// extracts it to a tree that must equal the source (bytes, symlinks, modes,
// times), zipinfo lists its entries.
#include "platform/ditto/Archiver.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ditto;
using namespace ditto::test;

namespace {

// A fixed time in seconds since the epoch, set on a file so that the extracted copy's time can be
// compared with it.
constexpr std::time_t kSomeTime = 1000000000; // 2001-09-09

// Runs one Archiver with these options and returns what Run returns. When error is given, it
// receives the archiver's error text whether or not the run failed.
bool Archive(const std::string& source, const std::string& destination, bool keepParent, PipelineOptions pipeline = {},
             std::string* error = nullptr)
{
    ArchiveOptions options;
    options.source = source;
    options.destination = destination;
    options.keepParent = keepParent;
    options.pipeline = pipeline;
    Archiver archiver(options);
    const bool ok = archiver.Run();
    if (error)
        *error = archiver.Error();
    return ok;
}

// A small bundle with the shapes that matter: nested folders, an empty
// folder, an empty file, an executable, a framework with its symlinks.
void MakeBundle(const std::string& app)
{
    MakeFolder(app);
    MakeFolder(app + "/Contents");
    WriteFile(app + "/Contents/Info.plist", "<plist><dict/></plist>\n");
    MakeFolder(app + "/Contents/MacOS");
    // Mode 0755 makes the binary executable, so its mode bits are among what the round trip must
    // keep.
    WriteFile(app + "/Contents/MacOS/Foo", NoiseData(70000, 1), 0755);
    MakeFolder(app + "/Contents/Resources");
    MakeFolder(app + "/Contents/Resources/Empty");
    // The empty file and the empty folder above must each get an entry of their own, since no
    // other entry would bring them back on extraction.
    WriteFile(app + "/Contents/Resources/empty.txt", "");
    WriteFile(app + "/Contents/Resources/readme.txt", TextData(200000, 2));
    const std::string fw = app + "/Contents/Frameworks/Sparkle.framework";
    MakeFolder(app + "/Contents/Frameworks");
    MakeFolder(fw);
    MakeFolder(fw + "/Versions");
    MakeFolder(fw + "/Versions/A");
    MakeFolder(fw + "/Versions/A/Resources");
    WriteFile(fw + "/Versions/A/Sparkle", NoiseData(5000, 3), 0755);
    WriteFile(fw + "/Versions/A/Resources/Info.plist", TextData(3000, 4));
    // These are relative links as in a framework: Current points to A, and the top-level Sparkle
    // and Resources go through Current, so following them would reach the same files twice.
    MakeSymlink("A", fw + "/Versions/Current");
    MakeSymlink("Versions/Current/Sparkle", fw + "/Sparkle");
    MakeSymlink("Versions/Current/Resources", fw + "/Resources");
}

void ExpectSameTree(const std::string& expected, const std::string& actual)
{
    // Every difference becomes its own failure, so one run lists all of them rather than stopping
    // at the first.
    const std::vector<std::string> differences = CompareTrees(expected, actual);
    for (const std::string& d : differences)
        ADD_FAILURE() << d;
}

} // namespace

TEST(DittoArchive, KeepParent_TopEntryIsTheBundleFolder)
{
    TempFolder t;
    MakeFolder(t / "src");
    MakeBundle(t / "src/Foo.app");
    ASSERT_TRUE(Archive(t / "src/Foo.app", t / "Foo.app.zip", true));

    const std::vector<std::string> names = ZipNames(t / "Foo.app.zip");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Foo.app/");
    for (const std::string& name : names)
        EXPECT_EQ(name.rfind("Foo.app/", 0), 0u) << name;
    // A folder before its contents, names in byte order.
    const std::vector<std::string> expectedStart = {"Foo.app/", "Foo.app/Contents/", "Foo.app/Contents/Frameworks/",
                                                    "Foo.app/Contents/Frameworks/Sparkle.framework/",
                                                    "Foo.app/Contents/Frameworks/Sparkle.framework/Resources"};
    // In byte order "Frameworks" comes before "Info.plist", "MacOS" and "Resources". Inside the
    // framework, the Resources link sorts before Sparkle and Versions, and as a link it gets no
    // trailing slash.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), expectedStart);

    MakeFolder(t / "out");
    const RunResult r = UnzipInto(t / "Foo.app.zip", t / "out");
    ASSERT_EQ(r.status, 0) << r.err;
    // The source folder holds only Foo.app, so it is compared with the extraction folder as a
    // whole.
    ExpectSameTree(t / "src", t / "out");
}

TEST(DittoArchive, WithoutKeepParent_EntriesAreTheFoldersContents)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    ASSERT_TRUE(Archive(t / "Foo.app", t / "Foo.zip", false));
    const std::vector<std::string> names = ZipNames(t / "Foo.zip");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Contents/");
    for (const std::string& name : names)
        EXPECT_NE(name.rfind("Foo.app", 0), 0u) << name;

    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "Foo.zip", t / "out").status, 0);
    ExpectSameTree(t / "Foo.app", t / "out");
}

TEST(DittoArchive, TrailingSlashOnSource_SameTopName)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    ASSERT_TRUE(Archive(t / "Foo.app/", t / "Foo.zip", true));
    EXPECT_EQ(ZipNames(t / "Foo.zip")[0], "Foo.app/");
}

TEST(DittoArchive, SourceIsAFile_OneEntryWithItsName)
{
    TempFolder t;
    WriteFile(t / "notes.txt", TextData(5000, 9), 0640);
    SetTime(t / "notes.txt", kSomeTime);
    for (bool keepParent : {true, false}) {
        // A file has no folder to keep, so both settings give one entry, and the second run writes
        // over the first archive.
        ASSERT_TRUE(Archive(t / "notes.txt", t / "notes.zip", keepParent));
        EXPECT_EQ(ZipNames(t / "notes.zip"), std::vector<std::string>{"notes.txt"});
    }
    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "notes.zip", t / "out").status, 0);
    EXPECT_EQ(ReadFile(t / "out/notes.txt"), ReadFile(t / "notes.txt"));
}

TEST(DittoArchive, Symlinks_StoredAsLinksNeverFollowed_LoopsAndDanglingLinksHarmless)
{
    TempFolder t;
    const std::string app = t / "src/Foo.app";
    MakeFolder(t / "src");
    MakeBundle(app);
    MakeSymlink("self", app + "/self");                    // a link to itself
    MakeSymlink("../..", app + "/Contents/up");            // a folder loop, if followed
    MakeSymlink(".", app + "/Contents/MacOS/here");        // another one
    MakeSymlink("/nonexistent/target", app + "/dangling"); // nowhere
    MakeSymlink("ping", app + "/pong");                    // a two-link cycle
    MakeSymlink("pong", app + "/ping");
    MakeSymlink("/etc/passwd", app + "/absolute"); // outside the tree: not copied in
    // The self-link and the two cycles would make a walk that follows links loop without end.
    // Stored as links, they are only entries holding a target.
    ASSERT_TRUE(Archive(app, t / "Foo.zip", true));

    // zipinfo shows links with an 'l' mode and the target as the data's length.
    const RunResult info = RunProgram({"/usr/bin/zipinfo", t / "Foo.zip"});
    ASSERT_EQ(info.status, 0) << info.err;
    // At least one entry must be listed with a link's mode string, and the framework's Current
    // link must appear by its path.
    EXPECT_NE(info.out.find("lrwxrwxrwx"), std::string::npos);
    EXPECT_NE(info.out.find("Foo.app/Contents/Frameworks/Sparkle.framework/Versions/Current"), std::string::npos);

    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "Foo.zip", t / "out").status, 0);
    ExpectSameTree(t / "src", t / "out");
    struct stat st;
    // lstat is used rather than stat, so the link itself is inspected and its target is never
    // read.
    ASSERT_EQ(lstat((t / "out/Foo.app/absolute").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(DittoArchive, EmptyFoldersAndFiles_RoundTrip)
{
    TempFolder t;
    MakeFolder(t / "src");
    MakeFolder(t / "src/A.app");
    MakeFolder(t / "src/A.app/empty");
    MakeFolder(t / "src/A.app/nested");
    MakeFolder(t / "src/A.app/nested/deeper");
    MakeFolder(t / "src/A.app/nested/deeper/deepest");
    WriteFile(t / "src/A.app/zero", "");
    ASSERT_TRUE(Archive(t / "src/A.app", t / "A.zip", true));
    // Folders get entries with a trailing slash even when empty, listed parent first and in byte
    // order. The empty file is an entry with no data.
    EXPECT_EQ(ZipNames(t / "A.zip"),
              (std::vector<std::string>{"A.app/", "A.app/empty/", "A.app/nested/", "A.app/nested/deeper/",
                                        "A.app/nested/deeper/deepest/", "A.app/zero"}));
    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "A.zip", t / "out").status, 0);
    ExpectSameTree(t / "src", t / "out");
}

TEST(DittoArchive, EmptySourceFolder_WithoutKeepParent_WritesAnEmptyArchive)
{
    TempFolder t;
    MakeFolder(t / "Empty.app");
    ASSERT_TRUE(Archive(t / "Empty.app", t / "E.zip", false));
    const std::string bytes = ReadFile(t / "E.zip");
    // Under the zip format, an archive with no entries is only its end-of-central-directory
    // record: 22 bytes starting with that record's signature.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x05\x06", 4));
    const RunResult r = RunProgram({"/usr/bin/unzip", "-l", t / "E.zip"});
    // Output and error are joined, so the test does not depend on which stream unzip uses for this
    // notice.
    EXPECT_NE((r.out + r.err).find("zipfile is empty"), std::string::npos) << r.out << r.err;
    // With --keepParent it holds the folder itself.
    ASSERT_TRUE(Archive(t / "Empty.app", t / "E2.zip", true));
    EXPECT_EQ(ZipNames(t / "E2.zip"), std::vector<std::string>{"Empty.app/"});
}

TEST(DittoArchive, ModesAndTimes_KeptThroughUnzip)
{
    TempFolder t;
    const std::string app = t / "src/M.app";
    MakeFolder(t / "src");
    MakeFolder(app);
    const std::vector<std::pair<std::string, mode_t>> files = {{"exec", 0755},     {"plain", 0644}, {"private", 0600},
                                                               {"readonly", 0444}, {"group", 0640}, {"all", 0777},
                                                               {"userexec", 0700}};
    std::time_t when = kSomeTime;
    for (const auto& [name, mode] : files) {
        WriteFile(app + "/" + name, TextData(1000, mode), mode);
        SetTime(app + "/" + name, when += 3601); // odd seconds: DOS time alone would round them
    }
    // Folder modes are checked too: one folder is closed to others and one is open to all.
    MakeFolder(app + "/privateFolder", 0700);
    WriteFile(app + "/privateFolder/f", "f");
    MakeFolder(app + "/openFolder", 0777);
    SetTime(app + "/privateFolder/f", 631152001); // 1990
    // Order matters here. Creating f changed privateFolder's time, and creating children changed
    // the app folder's, so each folder's time is set only after its contents exist.
    SetTime(app + "/privateFolder", 1893456001);  // 2030
    SetTime(app + "/openFolder", 315532801);      // 1980
    SetTime(app, 1234567891);
    ASSERT_TRUE(Archive(app, t / "M.zip", true));

    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "M.zip", t / "out").status, 0);
    ExpectSameTree(t / "src", t / "out");
    struct stat st;
    ASSERT_EQ(stat((t / "out/M.app/exec").c_str(), &st), 0);
    // The tree comparison already covers modes; this checks one directly so that a failure names
    // it plainly.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(DittoArchive, SameTree_SameBytes)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    ASSERT_TRUE(Archive(t / "Foo.app", t / "a.zip", true));
    PipelineOptions other;
    other.workers = 3;
    other.smallFileLimit = 100000;
    other.pieceSize = 65536;
    ASSERT_TRUE(Archive(t / "Foo.app", t / "b.zip", true, other));
    ASSERT_TRUE(Archive(t / "Foo.app", t / "c.zip", true));
    // Two runs with the default options must give identical archives, byte for byte. Archive b,
    // with three workers and other size limits, need only extract to the same tree.
    EXPECT_EQ(ReadFile(t / "a.zip"), ReadFile(t / "c.zip"));
    // Other piece sizes change the deflate stream, never the content.
    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "b.zip", t / "out").status, 0);
    // Archive b holds Foo.app at its top, so the extracted Foo.app is what gets compared.
    ExpectSameTree(t / "Foo.app", t / "out/Foo.app");
}

TEST(DittoArchive, ExistingDestination_Replaced)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    WriteFile(t / "Foo.app.zip", "an older archive");
    ASSERT_TRUE(Archive(t / "Foo.app", t / "Foo.app.zip", true));
    // -tq tests every entry quietly, and status 0 means the file is now a whole archive, not the
    // old text.
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", t / "Foo.app.zip"}).status, 0);
    // Only the bundle and the archive are left in the folder, with no leftover file beside the
    // replaced archive.
    EXPECT_EQ(ListFolder(t.Path()), (std::vector<std::string>{"Foo.app", "Foo.app.zip"}));
}

TEST(DittoArchive, DestinationInsideTheSource_NotArchivedIntoItself)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    ASSERT_TRUE(Archive(t / "Foo.app", t / "Foo.app/Contents/self.zip", true));
    // The archive being written sits inside the tree being read, and none of its entries may be
    // the archive itself.
    for (const std::string& name : ZipNames(t / "Foo.app/Contents/self.zip"))
        EXPECT_EQ(name.find("self.zip"), std::string::npos);
}

TEST(DittoArchive, RelativePaths_Work)
{
    TempFolder t;
    MakeBundle(t / "Foo.app");
    // The shell changes into the folder first, so both sources and destinations are relative, and
    // "." names the current folder.
    const RunResult r =
        RunShell("cd " + ShellQuote(t.Path()) + " && " + ShellQuote(DittoPath()) +
                 " -c -k --keepParent Foo.app Foo.zip && " + ShellQuote(DittoPath()) + " -c -k --keepParent . dot.zip");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ZipNames(t / "Foo.zip")[0], "Foo.app/");
    // "." keeps the folder's real name.
    const std::string folderName = t.Path().substr(t.Path().rfind('/') + 1);
    EXPECT_EQ(ZipNames(t / "dot.zip")[0], folderName + "/");
}

TEST(DittoArchive, KernelWithoutOpenat2_SameArchive)
{
    // Where openat2 is missing (older kernels, sandboxes that refuse it), the
    // files are found one folder at a time: the archive is the same.
    TempFolder t;
    MakeBundle(t / "Foo.app");
    // The archive made under normal conditions, for comparison.
    const RunResult usual = RunProgram({DittoPath(), "-c", "-k", "--keepParent", t / "Foo.app", t / "usual.zip"});
    ASSERT_EQ(usual.status, 0) << usual.err;

    // The child restricts itself and then execs ditto, so the parent test process keeps openat2.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A seccomp filter that answers openat2 with ENOSYS, kept across exec.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        // The program loads the syscall number and returns ENOSYS when it equals openat2;
        // otherwise it skips that return and allows the call. Its length is the count of the four
        // instructions.
        sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
        // PR_SET_NO_NEW_PRIVS must be set before an unprivileged process may install a seccomp
        // filter. Any failure here exits with 120.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(120);
        // A direct openat2 call must now fail with ENOSYS, which proves the filter is active
        // before ditto runs; otherwise the child exits with 121.
        if (syscall(SYS_openat2, AT_FDCWD, "/", nullptr, 0) != -1 || errno != ENOSYS)
            _exit(121);
        const std::string src = t / "Foo.app";
        const std::string dst = t / "fallback.zip";
        execl(DittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
              static_cast<char*>(nullptr));
        // Only reached if execl fails.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal or a non-zero code fails here; 127 would mean ditto could not be started.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "120: no seccomp, 121: openat2 still there";
    EXPECT_TRUE(ReadFile(t / "fallback.zip") == ReadFile(t / "usual.zip"));
}

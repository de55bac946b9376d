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

constexpr std::time_t kSomeTime = 1000000000; // 2001-09-09

bool archive(const std::string& source, const std::string& destination, bool keepParent, PipelineOptions pipeline = {},
             std::string* error = nullptr)
{
    ArchiveOptions options;
    options.source = source;
    options.destination = destination;
    options.keepParent = keepParent;
    options.pipeline = pipeline;
    Archiver archiver(options);
    const bool ok = archiver.run();
    if (error)
        *error = archiver.error();
    return ok;
}

// A small bundle with the shapes that matter: nested folders, an empty
// folder, an empty file, an executable, a framework with its symlinks.
void makeBundle(const std::string& app)
{
    makeFolder(app);
    makeFolder(app + "/Contents");
    writeFile(app + "/Contents/Info.plist", "<plist><dict/></plist>\n");
    makeFolder(app + "/Contents/MacOS");
    writeFile(app + "/Contents/MacOS/Foo", noiseData(70000, 1), 0755);
    makeFolder(app + "/Contents/Resources");
    makeFolder(app + "/Contents/Resources/Empty");
    writeFile(app + "/Contents/Resources/empty.txt", "");
    writeFile(app + "/Contents/Resources/readme.txt", textData(200000, 2));
    const std::string fw = app + "/Contents/Frameworks/Sparkle.framework";
    makeFolder(app + "/Contents/Frameworks");
    makeFolder(fw);
    makeFolder(fw + "/Versions");
    makeFolder(fw + "/Versions/A");
    makeFolder(fw + "/Versions/A/Resources");
    writeFile(fw + "/Versions/A/Sparkle", noiseData(5000, 3), 0755);
    writeFile(fw + "/Versions/A/Resources/Info.plist", textData(3000, 4));
    makeSymlink("A", fw + "/Versions/Current");
    makeSymlink("Versions/Current/Sparkle", fw + "/Sparkle");
    makeSymlink("Versions/Current/Resources", fw + "/Resources");
}

void expectSameTree(const std::string& expected, const std::string& actual)
{
    const std::vector<std::string> differences = compareTrees(expected, actual);
    for (const std::string& d : differences)
        ADD_FAILURE() << d;
}

} // namespace

TEST(DittoArchive, keepParent_topEntryIsTheBundleFolder)
{
    TempFolder t;
    makeFolder(t / "src");
    makeBundle(t / "src/Foo.app");
    ASSERT_TRUE(archive(t / "src/Foo.app", t / "Foo.app.zip", true));

    const std::vector<std::string> names = zipNames(t / "Foo.app.zip");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Foo.app/");
    for (const std::string& name : names)
        EXPECT_EQ(name.rfind("Foo.app/", 0), 0u) << name;
    // A folder before its contents, names in byte order.
    const std::vector<std::string> expectedStart = {"Foo.app/", "Foo.app/Contents/", "Foo.app/Contents/Frameworks/",
                                                    "Foo.app/Contents/Frameworks/Sparkle.framework/",
                                                    "Foo.app/Contents/Frameworks/Sparkle.framework/Resources"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), expectedStart);

    makeFolder(t / "out");
    const RunResult r = unzipInto(t / "Foo.app.zip", t / "out");
    ASSERT_EQ(r.status, 0) << r.err;
    expectSameTree(t / "src", t / "out");
}

TEST(DittoArchive, withoutKeepParent_entriesAreTheFoldersContents)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    ASSERT_TRUE(archive(t / "Foo.app", t / "Foo.zip", false));
    const std::vector<std::string> names = zipNames(t / "Foo.zip");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Contents/");
    for (const std::string& name : names)
        EXPECT_NE(name.rfind("Foo.app", 0), 0u) << name;

    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "Foo.zip", t / "out").status, 0);
    expectSameTree(t / "Foo.app", t / "out");
}

TEST(DittoArchive, trailingSlashOnSource_sameTopName)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    ASSERT_TRUE(archive(t / "Foo.app/", t / "Foo.zip", true));
    EXPECT_EQ(zipNames(t / "Foo.zip")[0], "Foo.app/");
}

TEST(DittoArchive, sourceIsAFile_oneEntryWithItsName)
{
    TempFolder t;
    writeFile(t / "notes.txt", textData(5000, 9), 0640);
    setTime(t / "notes.txt", kSomeTime);
    for (bool keepParent : {true, false}) {
        ASSERT_TRUE(archive(t / "notes.txt", t / "notes.zip", keepParent));
        EXPECT_EQ(zipNames(t / "notes.zip"), std::vector<std::string>{"notes.txt"});
    }
    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "notes.zip", t / "out").status, 0);
    EXPECT_EQ(readFile(t / "out/notes.txt"), readFile(t / "notes.txt"));
}

TEST(DittoArchive, symlinks_storedAsLinksNeverFollowed_loopsAndDanglingLinksHarmless)
{
    TempFolder t;
    const std::string app = t / "src/Foo.app";
    makeFolder(t / "src");
    makeBundle(app);
    makeSymlink("self", app + "/self");                    // a link to itself
    makeSymlink("../..", app + "/Contents/up");            // a folder loop, if followed
    makeSymlink(".", app + "/Contents/MacOS/here");        // another one
    makeSymlink("/nonexistent/target", app + "/dangling"); // nowhere
    makeSymlink("ping", app + "/pong");                    // a two-link cycle
    makeSymlink("pong", app + "/ping");
    makeSymlink("/etc/passwd", app + "/absolute"); // outside the tree: not copied in
    ASSERT_TRUE(archive(app, t / "Foo.zip", true));

    // zipinfo shows links with an 'l' mode and the target as the data's length.
    const RunResult info = run({"/usr/bin/zipinfo", t / "Foo.zip"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("lrwxrwxrwx"), std::string::npos);
    EXPECT_NE(info.out.find("Foo.app/Contents/Frameworks/Sparkle.framework/Versions/Current"), std::string::npos);

    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "Foo.zip", t / "out").status, 0);
    expectSameTree(t / "src", t / "out");
    struct stat st;
    ASSERT_EQ(lstat((t / "out/Foo.app/absolute").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(DittoArchive, emptyFoldersAndFiles_roundTrip)
{
    TempFolder t;
    makeFolder(t / "src");
    makeFolder(t / "src/A.app");
    makeFolder(t / "src/A.app/empty");
    makeFolder(t / "src/A.app/nested");
    makeFolder(t / "src/A.app/nested/deeper");
    makeFolder(t / "src/A.app/nested/deeper/deepest");
    writeFile(t / "src/A.app/zero", "");
    ASSERT_TRUE(archive(t / "src/A.app", t / "A.zip", true));
    EXPECT_EQ(zipNames(t / "A.zip"),
              (std::vector<std::string>{"A.app/", "A.app/empty/", "A.app/nested/", "A.app/nested/deeper/",
                                        "A.app/nested/deeper/deepest/", "A.app/zero"}));
    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "A.zip", t / "out").status, 0);
    expectSameTree(t / "src", t / "out");
}

TEST(DittoArchive, emptySourceFolder_withoutKeepParent_writesAnEmptyArchive)
{
    TempFolder t;
    makeFolder(t / "Empty.app");
    ASSERT_TRUE(archive(t / "Empty.app", t / "E.zip", false));
    const std::string bytes = readFile(t / "E.zip");
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x05\x06", 4));
    const RunResult r = run({"/usr/bin/unzip", "-l", t / "E.zip"});
    EXPECT_NE((r.out + r.err).find("zipfile is empty"), std::string::npos) << r.out << r.err;
    // With --keepParent it holds the folder itself.
    ASSERT_TRUE(archive(t / "Empty.app", t / "E2.zip", true));
    EXPECT_EQ(zipNames(t / "E2.zip"), std::vector<std::string>{"Empty.app/"});
}

TEST(DittoArchive, modesAndTimes_keptThroughUnzip)
{
    TempFolder t;
    const std::string app = t / "src/M.app";
    makeFolder(t / "src");
    makeFolder(app);
    const std::vector<std::pair<std::string, mode_t>> files = {{"exec", 0755},     {"plain", 0644}, {"private", 0600},
                                                               {"readonly", 0444}, {"group", 0640}, {"all", 0777},
                                                               {"userexec", 0700}};
    std::time_t when = kSomeTime;
    for (const auto& [name, mode] : files) {
        writeFile(app + "/" + name, textData(1000, mode), mode);
        setTime(app + "/" + name, when += 3601); // odd seconds: DOS time alone would round them
    }
    makeFolder(app + "/privateFolder", 0700);
    writeFile(app + "/privateFolder/f", "f");
    makeFolder(app + "/openFolder", 0777);
    setTime(app + "/privateFolder/f", 631152001); // 1990
    setTime(app + "/privateFolder", 1893456001);  // 2030
    setTime(app + "/openFolder", 315532801);      // 1980
    setTime(app, 1234567891);
    ASSERT_TRUE(archive(app, t / "M.zip", true));

    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "M.zip", t / "out").status, 0);
    expectSameTree(t / "src", t / "out");
    struct stat st;
    ASSERT_EQ(stat((t / "out/M.app/exec").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(DittoArchive, sameTree_sameBytes)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    ASSERT_TRUE(archive(t / "Foo.app", t / "a.zip", true));
    PipelineOptions other;
    other.workers = 3;
    other.smallFileLimit = 100000;
    other.pieceSize = 65536;
    ASSERT_TRUE(archive(t / "Foo.app", t / "b.zip", true, other));
    ASSERT_TRUE(archive(t / "Foo.app", t / "c.zip", true));
    EXPECT_EQ(readFile(t / "a.zip"), readFile(t / "c.zip"));
    // Other piece sizes change the deflate stream, never the content.
    makeFolder(t / "out");
    ASSERT_EQ(unzipInto(t / "b.zip", t / "out").status, 0);
    expectSameTree(t / "Foo.app", t / "out/Foo.app");
}

TEST(DittoArchive, existingDestination_replaced)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    writeFile(t / "Foo.app.zip", "an older archive");
    ASSERT_TRUE(archive(t / "Foo.app", t / "Foo.app.zip", true));
    EXPECT_EQ(run({"/usr/bin/unzip", "-tq", t / "Foo.app.zip"}).status, 0);
    EXPECT_EQ(listFolder(t.path()), (std::vector<std::string>{"Foo.app", "Foo.app.zip"}));
}

TEST(DittoArchive, destinationInsideTheSource_notArchivedIntoItself)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    ASSERT_TRUE(archive(t / "Foo.app", t / "Foo.app/Contents/self.zip", true));
    for (const std::string& name : zipNames(t / "Foo.app/Contents/self.zip"))
        EXPECT_EQ(name.find("self.zip"), std::string::npos);
}

TEST(DittoArchive, relativePaths_work)
{
    TempFolder t;
    makeBundle(t / "Foo.app");
    const RunResult r =
        runShell("cd " + shellQuote(t.path()) + " && " + shellQuote(dittoPath()) +
                 " -c -k --keepParent Foo.app Foo.zip && " + shellQuote(dittoPath()) + " -c -k --keepParent . dot.zip");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zipNames(t / "Foo.zip")[0], "Foo.app/");
    // "." keeps the folder's real name.
    const std::string folderName = t.path().substr(t.path().rfind('/') + 1);
    EXPECT_EQ(zipNames(t / "dot.zip")[0], folderName + "/");
}

TEST(DittoArchive, kernelWithoutOpenat2_sameArchive)
{
    // Where openat2 is missing (older kernels, sandboxes that refuse it), the
    // files are found one folder at a time: the archive is the same.
    TempFolder t;
    makeBundle(t / "Foo.app");
    const RunResult usual = run({dittoPath(), "-c", "-k", "--keepParent", t / "Foo.app", t / "usual.zip"});
    ASSERT_EQ(usual.status, 0) << usual.err;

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
        sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(120);
        if (syscall(SYS_openat2, AT_FDCWD, "/", nullptr, 0) != -1 || errno != ENOSYS)
            _exit(121);
        const std::string src = t / "Foo.app";
        const std::string dst = t / "fallback.zip";
        execl(dittoPath().c_str(), "ditto", "-c", "-k", "--keepParent", src.c_str(), dst.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "120: no seccomp, 121: openat2 still there";
    EXPECT_TRUE(readFile(t / "fallback.zip") == readFile(t / "usual.zip"));
}

// Trees no bundle has but a hostile one may: deeper than any path and than
// the descriptors a process may hold, and names longer than a zip entry's.
// Each either archives completely or fails with a message (exit 1, nothing
// left at DST), never with a signal; the archive is read back with libzip,
// since no path-based tool takes names this long.
#include "platform/ditto/FileTree.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace ditto;
using namespace ditto::test;

namespace {

const std::string kOlder = "an older archive";

// Runs ditto -c -k --keepParent on t/A.app into t/out/A.zip, where an older
// archive waits, with the shell's ulimit -n when openFiles is not 0.
RunResult RunDitto(const TempFolder& t, int openFiles = 0)
{
    MakeFolder(t / "out");
    WriteFile(t / "out/A.zip", kOlder);
    std::string command = "exec " + ShellQuote(DittoPath()) + " -c -k --rsrc --keepParent " + ShellQuote(t / "A.app") +
                          " " + ShellQuote(t / "out/A.zip");
    if (openFiles > 0)
        command = "ulimit -n " + std::to_string(openFiles) + " && " + command;
    return RunShell(command);
}

void ExpectRefused(const TempFolder& t, const RunResult& r, const std::string& why)
{
    EXPECT_EQ(r.status, 1) << r.err; // a message, not a signal
    EXPECT_NE(r.err.find("ditto: cannot archive '"), std::string::npos) << r.err.substr(0, 500);
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err.substr(0, 500);
    EXPECT_TRUE(ListFolder(t / "out").empty()) << "an archive is left at DST";
}

struct Deep {
    const char* name;
    std::size_t levels;
    std::size_t nameLength; // of each folder's name
    int openFiles;          // ulimit -n for the run; 0: as it is
    bool archived;
};

void PrintTo(const Deep& deep, std::ostream* out) { *out << deep.name; }

class DittoDeepTree : public ::testing::TestWithParam<Deep> {};

} // namespace

TEST_P(DittoDeepTree, ArchivedWholeOrRefusedWithAMessage)
{
    const Deep& deep = GetParam();
    TempFolder t;
    MakeFolder(t / "A.app");
    const std::string name(deep.nameLength, 'd');
    MakeNestedFolders(t / "A.app", deep.levels, name);
    const std::string bottom = TextData(3000, deep.levels);
    InNestedFolder(t / "A.app", deep.levels, name, [&](int fd) { WriteFileAt(fd, "bottom.txt", bottom); });
    WriteFile(t / "A.app/top.txt", "top");

    const RunResult r = RunDitto(t, deep.openFiles);
    if (!deep.archived) {
        ExpectRefused(t, r, "folders deep, too deep for an archive");
        return;
    }
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    EXPECT_EQ(ListFolder(t / "out"), std::vector<std::string>{"A.zip"});
    const std::vector<ZipEntry> entries = ZipEntries(t / "out/A.zip");
    ASSERT_EQ(entries.size(), deep.levels + 3);
    std::string folder = "A.app/";
    for (std::size_t i = 0; i <= deep.levels; ++i) {
        ASSERT_EQ(entries[i].name, folder) << "entry " << i;
        EXPECT_TRUE(S_ISDIR(entries[i].mode)) << "entry " << i;
        if (i < deep.levels)
            folder += name + "/";
    }
    EXPECT_EQ(entries[deep.levels + 1].name, folder + "bottom.txt");
    EXPECT_TRUE(entries[deep.levels + 1].data == bottom);
    EXPECT_EQ(entries[deep.levels + 2].name, "A.app/top.txt");
    EXPECT_EQ(entries[deep.levels + 2].data, "top");
}

INSTANTIATE_TEST_SUITE_P(Trees, DittoDeepTree,
                         ::testing::Values(Deep{"deeperThanTheDescriptorLimit", 300, 1, 64, true},
                                           Deep{"pathsLongerThanPathMax", 30, 200, 0, true},
                                           Deep{"atTheDepthLimit", FileTree::kMaxDepth, 1, 0, true},
                                           Deep{"pastTheDepthLimit", FileTree::kMaxDepth + 1, 1, 0, false},
                                           Deep{"farPastEveryLimit", 20000, 1, 0, false}),
                         [](const ::testing::TestParamInfo<Deep>& info) { return std::string(info.param.name); });

namespace {

// The last entry of a tree whose innermost folder's name in the archive is
// 65530 bytes long: "A.app/", 255 folders of 255 bytes and one of 243.
struct LongName {
    const char* name;
    char kind;          // 'd' folder, 'f' file, 'l' symlink
    std::size_t length; // of its own name
    bool archived;
};

void PrintTo(const LongName& longName, std::ostream* out) { *out << longName.name; }

class DittoLongName : public ::testing::TestWithParam<LongName> {};

constexpr std::size_t kLevels = 255;
const std::string kLastFolder(243, 'm');
constexpr std::size_t kInnermost = 6 + kLevels * 256 + 244;

} // namespace

TEST_P(DittoLongName, LongerThanAZipNameTakes_RefusedWithAMessage)
{
    const LongName& last = GetParam();
    TempFolder t;
    MakeFolder(t / "A.app");
    const std::string folderName(255, 'n');
    MakeNestedFolders(t / "A.app", kLevels, folderName);
    const std::string lastName(last.length, last.kind);
    InNestedFolder(t / "A.app", kLevels, folderName, [&](int outer) {
        ASSERT_EQ(mkdirat(outer, kLastFolder.c_str(), 0755), 0);
        const int fd = openat(outer, kLastFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (last.kind == 'd')
            EXPECT_EQ(mkdirat(fd, lastName.c_str(), 0755), 0);
        else if (last.kind == 'f')
            WriteFileAt(fd, lastName, "data");
        else
            EXPECT_EQ(symlinkat("target", fd, lastName.c_str()), 0);
        close(fd);
    });
    const std::size_t length = kInnermost + last.length + (last.kind == 'd' ? 1 : 0);

    const RunResult r = RunDitto(t);
    if (!last.archived) {
        ASSERT_GT(length, FileTree::kMaxNameLength);
        ExpectRefused(
            t, r, "would be " + std::to_string(length) + " bytes long, and a zip entry's name can have at most 65535");
        return;
    }
    ASSERT_LE(length, FileTree::kMaxNameLength);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    const std::vector<ZipEntry> entries = ZipEntries(t / "out/A.zip");
    ASSERT_EQ(entries.size(), kLevels + 3);
    const ZipEntry& e = entries.back();
    ASSERT_EQ(e.name.size(), length);
    EXPECT_EQ(e.name.substr(kInnermost), lastName + (last.kind == 'd' ? "/" : ""));
    if (last.kind == 'd')
        EXPECT_TRUE(S_ISDIR(e.mode));
    else
        EXPECT_EQ(e.data, "data");
}

// Past the limit, a name's length no longer fits its 16-bit field: cut to
// the length's low 16 bits, a folder's name would lose its '/' and the entry
// become a file with a name of a few bytes.
INSTANTIATE_TEST_SUITE_P(Names, DittoLongName,
                         ::testing::Values(LongName{"folderAtTheLimit", 'd', 4, true},
                                           LongName{"folderPastTheLimit", 'd', 20, false},
                                           LongName{"fileAtTheLimit", 'f', 5, true},
                                           LongName{"fileOneBytePastTheLimit", 'f', 6, false},
                                           LongName{"symlinkPastTheLimit", 'l', 30, false}),
                         [](const ::testing::TestParamInfo<LongName>& info) { return std::string(info.param.name); });

// Bundles that are hard on the copy and the archiver: link loops, many
// files, names no shell or document should take literally, names that are
// not UTF-8, and a file past 4 GiB.
#include "FaultSupport.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/Shell.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace faults;

namespace {

// Wraps a POSIX path as the program's folder item, so the program's own copy is the one exercised.
fw::FolderItemRef Item(const std::string& path) { return fw::FolderItem::FromPosix(QString::fromStdString(path)); }

// The names the archive lists, one per line, as bytes.
std::vector<std::string> ZipNames(const std::string& archive, const Scratch& t)
{
    const std::string out = t / "names.txt";
    // The child sends its standard output to names.txt in the scratch folder and runs zipinfo -1;
    // it exits with 127 if the exec fails.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::execl("/usr/bin/zipinfo", "zipinfo", "-1", archive.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> names;
    const std::string text = ReadFile(out);
    // Splits the output on line breaks; the last piece is kept even without a final break, and a
    // final break adds no empty name. A name that holds a line break is split in two, so such
    // names cannot be compared this way.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        names.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // Sorted so the result compares directly with Prefixed.
    std::sort(names.begin(), names.end());
    return names;
}

// A small bundle: Contents/Info.plist and Contents/MacOS/.
void MakeBundle(const std::string& bundle)
{
    MakeFolder(bundle);
    MakeFolder(bundle + "/Contents");
    MakeFolder(bundle + "/Contents/MacOS");
    WriteFile(bundle + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>\n");
}

std::vector<std::string> Prefixed(const std::string& top, const std::vector<std::string>& listing)
{
    // Puts top/ first, then each listing entry under top/, cutting an entry at its first '@'. For
    // example, top Loop.app and entry Contents/a@b give Loop.app/Contents/a; the whole list is
    // then sorted.
    std::vector<std::string> out{top + '/'};
    for (const std::string& entry : listing) {
        const size_t at = entry.find('@');
        out.push_back(top + '/' + (at == std::string::npos ? entry : entry.substr(0, at)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(BundleFaults, LinkLoopsInsideTheBundle_AreCopiedAndZippedAsLinksNeverFollowed)
{
    Scratch t;
    const std::string bundle = t / "Loop.app";
    MakeBundle(bundle);
    // Two links pointing at each other, one at its own folder and one out of the bundle: a copy or
    // archive that followed links would never end or would leave the bundle.
    ASSERT_EQ(::symlink("b", (bundle + "/Contents/a").c_str()), 0);
    ASSERT_EQ(::symlink("a", (bundle + "/Contents/b").c_str()), 0);
    ASSERT_EQ(::symlink(".", (bundle + "/Contents/self").c_str()), 0);
    ASSERT_EQ(::symlink("../..", (bundle + "/Contents/MacOS/up").c_str()), 0);

    MakeFolder(t / "copy");
    const auto source = Item(bundle);
    source->CopyFileTo(Item(t / "copy"));
    EXPECT_EQ(source->LastErrorCode(), 0);
    EXPECT_EQ(Listing(t / "copy/Loop.app"), Listing(bundle));

    ASSERT_EQ(RunProgram(DittoArgs(bundle, t / "Loop.zip")), 0);
    // Four links stored as four entries: nothing below them was walked.
    EXPECT_EQ(ZipNames(t / "Loop.zip", t), Prefixed("Loop.app", Listing(bundle)));
    MakeFolder(t / "out");
    ASSERT_EQ(RunProgram({"/usr/bin/unzip", "-q", t / "Loop.zip", "-d", t / "out"}), 0);
    EXPECT_EQ(Listing(t / "out/Loop.app"), Listing(bundle));
}

TEST(BundleFaults, TwentyThousandSmallFiles_AreAllCopiedAndZipped)
{
    Scratch t;
    const std::string bundle = t / "Many.app";
    MakeBundle(bundle);
    const std::string res = bundle + "/Contents/Resources";
    MakeFolder(res);
    // 100 folders of 200 files make 20,000 files. Each holds d*1000+f, so d99/f199 holds 99199,
    // which is checked after the copy.
    for (int d = 0; d < 100; ++d) {
        const std::string folder = res + "/d" + std::to_string(d);
        MakeFolder(folder);
        for (int f = 0; f < 200; ++f)
            WriteFile(folder + "/f" + std::to_string(f), std::to_string(d * 1000 + f));
    }
    MakeFolder(t / "copy");
    const auto source = Item(bundle);
    source->CopyFileTo(Item(t / "copy"));
    EXPECT_EQ(source->LastErrorCode(), 0);
    const std::vector<std::string> listing = Listing(bundle);
    EXPECT_EQ(Listing(t / "copy/Many.app"), listing);
    EXPECT_EQ(ReadFile(t / "copy/Many.app/Contents/Resources/d99/f199"), "99199");

    ASSERT_EQ(RunProgram(DittoArgs(bundle, t / "Many.zip")), 0);
    EXPECT_EQ(ZipNames(t / "Many.zip", t), Prefixed("Many.app", listing));
    // With -tqq, unzip tests every entry quietly; exit 0 means all of them passed.
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tqq", t / "Many.zip"}), 0);
}

// Names the program passes through /bin/sh and into documents.
TEST(BundleFaults, HostileBundleNames_ReachTheArchiverThroughTheShellUnchanged)
{
    // Shell metacharacters, including command substitutions that would create a file named pwned,
    // as well as control characters, names that look like options, non-ASCII text and a name at
    // the length limit.
    const std::string names[] = {
        "It's $(touch pwned) `touch pwned`; a&b|c>d<e *?[x]{y,z}~#!\"\\ %",
        "line\nbreak\ttab",
        "-leading dash",
        "--keepParent",
        "ünïcødé ✓ 字",
        std::string(247, 'L'), // with ".app.zip", the longest name a file system takes
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size() > 60 ? name.substr(0, 20) + "..." : name);
        Scratch t;
        const std::string bundle = t / (name + ".app");
        MakeBundle(bundle);
        const auto item = Item(bundle);
        ASSERT_TRUE(item->Exists());
        // The program's own command line, run as the program runs it.
        fw::Shell::SetDittoPathForTesting(QString::fromStdString(DittoPath()));
        fw::Shell shell;
        // Each name reaches the shell only through ShellPath. A zero error code, a sound archive
        // and no pwned file mean the name arrived as one argument.
        shell.Execute(u"/usr/bin/ditto -c -k --rsrc --keepParent " + item->ShellPath() + u' ' + item->ShellPath() +
                      u".zip");
        fw::Shell::SetDittoPathForTesting(QString());
        EXPECT_EQ(shell.ErrorCode(), 0) << shell.Result().toStdString();
        const std::string archive = bundle + ".zip";
        ASSERT_TRUE(Exists(archive));
        EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tqq", archive}), 0);
        // Names with a line break are left out here, because ZipNames splits lines.
        if (name.find('\n') == std::string::npos) {
            EXPECT_EQ(ZipNames(archive, t), Prefixed(name + ".app", Listing(bundle)));
        }
        EXPECT_FALSE(Exists(t / "pwned"));
    }
}

// Names inside the bundle that are not UTF-8 cannot be told to Qt, but the
// copy and the archiver work on bytes and keep them.
TEST(BundleFaults, NamesThatAreNotUtf8_AreCopiedAndZippedByteForByte)
{
    Scratch t;
    const std::string bundle = t / "Bytes.app";
    MakeBundle(bundle);
    // Raw bytes that are not valid UTF-8, including an encoded surrogate, and a link whose name
    // and target are invalid too.
    MakeFolder(bundle + "/Contents/d\xc3(");
    WriteFile(bundle + "/Contents/d\xc3(/f\xff\xfe", "latin");
    WriteFile(bundle + "/Contents/\xed\xa0\x80surrogate", "cesu");
    ASSERT_EQ(::symlink("f\xff\xfe", (bundle + "/Contents/d\xc3(/link\x80").c_str()), 0);

    MakeFolder(t / "copy");
    const auto source = Item(bundle);
    source->CopyFileTo(Item(t / "copy"));
    EXPECT_EQ(source->LastErrorCode(), 0);
    EXPECT_EQ(Listing(t / "copy/Bytes.app"), Listing(bundle));
    EXPECT_EQ(ReadFile(t / "copy/Bytes.app/Contents/d\xc3(/f\xff\xfe"), "latin");

    ASSERT_EQ(RunProgram(DittoArgs(bundle, t / "Bytes.zip")), 0);
    EXPECT_EQ(ZipNames(t / "Bytes.zip", t), Prefixed("Bytes.app", Listing(bundle)));
}

// Long (5 GB of disk, a minute or more): run by hand with
//   test_faults --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_*'
TEST(BundleFaults, DISABLED_FiveGigabyteSparseFile_ZipsAsZip64InBoundedMemory)
{
    Scratch t;
    const std::string bundle = t / "Big.app";
    MakeBundle(bundle);
    const std::string big = bundle + "/Contents/big.bin";
    // 5,000,000,000 bytes is more than 4 GiB (4,294,967,296 bytes), so the entry needs Zip64.
    // ftruncate leaves the file sparse, and the four bytes written at the end keep the tail from
    // being all zeros.
    const off_t size = 5'000'000'000;
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
        ::close(fd);
    }
    long maxRssKb = 0;
    ASSERT_EQ(RunProgram(DittoArgs(bundle, t / "Big.zip"), &maxRssKb), 0);
    // maxRssKb is in kilobytes, so 512 * 1024 is a limit of 512 MB on the archiver's peak memory.
    EXPECT_LT(maxRssKb, 512L * 1024) << "the archiver held " << maxRssKb / 1024 << " MB";
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tqq", t / "Big.zip"}), 0);
    EXPECT_EQ(ZipNames(t / "Big.zip", t), Prefixed("Big.app", Listing(bundle)));
}

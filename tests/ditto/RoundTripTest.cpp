// Larger archives through Info-ZIP unzip: many entries of all sizes on
// several pipeline shapes, hostile names, more than 65535 entries (zip64
// count), and (by hand) a file over 4 GiB.
#include "platform/ditto/Archiver.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ditto;
using namespace ditto::test;

namespace {

bool Archive(const std::string& source, const std::string& destination, PipelineOptions pipeline = {})
{
    ArchiveOptions options;
    options.source = source;
    options.destination = destination;
    options.keepParent = true;
    options.pipeline = pipeline;
    Archiver archiver(options);
    const bool ok = archiver.Run();
    EXPECT_TRUE(ok) << archiver.Error();
    return ok;
}

void ExpectSameTree(const std::string& expected, const std::string& actual, bool compareTimes = true)
{
    for (const std::string& d : CompareTrees(expected, actual, compareTimes))
        ADD_FAILURE() << d;
}

// About 1500 entries, 12 MB: tiny and medium text files, incompressible
// files, files around the small-file limit and the piece size, large files
// in many pieces, links and empty things, in nested folders.
void MakeMixedTree(const std::string& app)
{
    MakeFolder(app);
    std::uint64_t seed = 1;
    for (int folder = 0; folder < 12; ++folder) {
        const std::string f = app + "/folder" + std::to_string(folder);
        MakeFolder(f);
        MakeFolder(f + "/sub");
        for (int i = 0; i < 110; ++i) {
            const std::size_t size = (seed * 7919) % (i % 10 == 0 ? 60000 : 3000);
            WriteFile(f + "/t" + std::to_string(i) + ".txt", TextData(size, ++seed), i % 7 == 0 ? 0755 : 0644);
        }
        for (int i = 0; i < 10; ++i) {
            ++seed;
            WriteFile(f + "/sub/n" + std::to_string(i) + ".bin", NoiseData((seed * 31) % 40000, seed));
        }
        MakeSymlink("../folder" + std::to_string((folder + 1) % 12), f + "/next");
        MakeFolder(f + "/sub/empty");
    }
    MakeFolder(app + "/large");
    // Around the limits used below (100000 and 65536) and well past them.
    for (std::size_t size : {65535u, 65536u, 65537u, 99999u, 100000u, 100001u, 131072u, 131073u})
        WriteFile(app + "/large/edge" + std::to_string(size), TextData(size, ++seed));
    WriteFile(app + "/large/text", TextData(3u << 20, ++seed));
    WriteFile(app + "/large/noise", NoiseData((2u << 20) + 12345, ++seed), 0755);
    const std::string mixed =
        TextData(1u << 20, 101) + NoiseData(1u << 20, 102) + std::string(1u << 20, '\0') + TextData(777777, 103);
    WriteFile(app + "/large/mixed", mixed);
}

struct Shape {
    const char* name;
    PipelineOptions options;
};

class DittoRoundTrip : public ::testing::TestWithParam<Shape> {};

} // namespace

TEST_P(DittoRoundTrip, MixedTree_UnzipsToTheSameTree)
{
    TempFolder t;
    MakeFolder(t / "src");
    MakeMixedTree(t / "src/Mixed.app");
    ASSERT_TRUE(Archive(t / "src/Mixed.app", t / "Mixed.zip", GetParam().options));

    const RunResult test = RunProgram({"/usr/bin/unzip", "-tq", t / "Mixed.zip"});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    MakeFolder(t / "out");
    const RunResult r = UnzipInto(t / "Mixed.zip", t / "out");
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectSameTree(t / "src", t / "out");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DittoRoundTrip,
    ::testing::Values(Shape{"defaults", {}},
                      // One worker, a window of one unit: the writer and the worker take turns.
                      Shape{"oneWorkerWindowOne", {1, 6, 100000, 65536, 50000, 16, 1}},
                      // Many workers on small units: much out-of-order completion.
                      Shape{"manyWorkersSmallUnits", {8, 6, 100000, 65536, 20000, 4, 0}},
                      // Every file in pieces, fastest and strongest levels.
                      Shape{"allPiecesLevel1", {3, 1, 0, 65536, 1u << 20, 512, 0}},
                      Shape{"level9", {4, 9, 1u << 20, 1u << 20, 1u << 20, 512, 0}},
                      // The alternative piece compression: zlib with dictionaries.
                      Shape{"zlibPieces",
                            {4, 6, 100000, 65536, 1u << 20, 512, 0, PipelineOptions::Pieces::ZlibWithDictionary}},
                      Shape{"allZlibPiecesWindowOne",
                            {2, 6, 0, 65536, 1u << 20, 512, 1, PipelineOptions::Pieces::ZlibWithDictionary}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

namespace {

// Names that a shell, a zip tool or a careless parser might trip over.
// (Info-ZIP unzip keeps control characters in names only with -^.)
const std::vector<std::string>& HostileNames()
{
    static const std::vector<std::string> names = {
        "with blank",
        "two  blanks ",
        "single'quote",
        "double\"quote",
        "dollar$HOME",
        "$(touch pwned)",
        "back`tick`",
        "semi;colon",
        "amp&ersand",
        "pipe|bar",
        "new\nline",
        "tab\tname",
        "-leading-dash",
        "--keepParent",
        "-c",
        "ünïcødé",
        "日本語.txt",
        "emoji 🚀",
        "back\\slash",
        "star*",
        "question?",
        "[brackets]",
        "{braces}",
        "#hash",
        "~tilde",
        "colon:name",
        "percent%20",
        "less<greater>",
        "excl!bang",
        "equals=sign",
        "\\\\double",
        "trailing.",
        ".hidden",
        "..dots",
        "carriage\rret",
        "a\x01"
        "control",
    };
    return names;
}

void MakeHostileTree(const std::string& app)
{
    MakeFolder(app);
    int i = 0;
    for (const std::string& name : HostileNames()) {
        ++i;
        WriteFile(app + "/" + name, "content of " + name + "\n" + TextData(100 + 37 * static_cast<std::size_t>(i), i));
        MakeFolder(app + "/dir " + name);
        WriteFile(app + "/dir " + name + "/" + name, name);
        MakeSymlink(name, app + "/link " + name);
    }
    // A name that is not UTF-8 at all.
    WriteFile(app + "/latin1-\xe9t\xe9", "bytes");
}

} // namespace

TEST(DittoHostileNames, Library_RoundTripThroughUnzip)
{
    TempFolder t;
    MakeFolder(t / "src");
    MakeHostileTree(t / "src/Hostile.app");
    ASSERT_TRUE(Archive(t / "src/Hostile.app", t / "H.zip"));
    MakeFolder(t / "out");
    const RunResult r = UnzipInto(t / "H.zip", t / "out", true);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectSameTree(t / "src", t / "out");
}

TEST(DittoHostileNames, Program_BundleWithAHostileNameThroughTheShell)
{
    // The program's command: "/usr/bin/ditto -c -k --rsrc --keepParent " + path + " " + path + ".zip",
    // with each path escaped to one shell word, run by /bin/sh -c.
    for (const std::string& bundleName : {std::string("My App $(touch pwned) `id` ; & 'x' \"y\"\n.app"),
                                          std::string("-rf *.app"), std::string("Ünïcødé Äpp.app")}) {
        SCOPED_TRACE(bundleName);
        TempFolder t;
        MakeFolder(t / "src");
        const std::string app = t / ("src/" + bundleName);
        MakeHostileTree(app);
        const std::string command =
            ShellQuote(DittoPath()) + " -c -k --rsrc --keepParent " + ShellQuote(app) + " " + ShellQuote(app) + ".zip";
        const RunResult r = RunShell("cd " + ShellQuote(t.Path()) + " && " + command);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(Exists(t / "pwned"));
        EXPECT_TRUE(Exists(app + ".zip"));

        // Moved out of src/, so that src/ holds only the bundle to compare with.
        ASSERT_EQ(rename((app + ".zip").c_str(), (t / "moved.zip").c_str()), 0);
        MakeFolder(t / "out");
        ASSERT_EQ(UnzipInto(t / "moved.zip", t / "out", true).status, 0);
        ExpectSameTree(t / "src", t / "out");
    }
}

TEST(DittoManyEntries, MoreThan65535Entries_Zip64CountExtractsWhole)
{
    TempFolder t;
    const std::string app = t / "src/Many.app";
    MakeFolder(t / "src");
    MakeFolder(app);
    // 66 folders x 1000 files + the folders themselves: 67067 entries.
    for (int d = 0; d < 66; ++d) {
        const std::string f = app + "/d" + std::to_string(d);
        MakeFolder(f);
        for (int i = 0; i < 1000; ++i)
            WriteFile(f + "/" + std::to_string(i), std::to_string(d * 1000 + i));
    }
    ASSERT_TRUE(Archive(app, t / "Many.zip"));
    const std::vector<std::string> names = ZipNames(t / "Many.zip");
    EXPECT_EQ(names.size(), 66u * 1000u + 66u + 1u);

    // The zip64 end of central directory record is there (signature PK\x06\x06).
    const std::string bytes = ReadFile(t / "Many.zip");
    EXPECT_NE(bytes.find(std::string("PK\x06\x06", 4), bytes.size() - 200), std::string::npos);

    MakeFolder(t / "out");
    const RunResult r = UnzipInto(t / "Many.zip", t / "out");
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectSameTree(t / "src", t / "out", false);
}

// Long (minutes, 5 GB of disk for the extraction): run by hand with
//   test_ditto --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_fileOver4GiB*'
// A sparse 5 GB file (mostly zeros, some data at the start, the 4 GiB mark
// and the end) goes through a zip64 entry and comes back byte for byte.
TEST(DittoZip64, DISABLED_FileOver4GiB_SparseFiveGigabytes_RoundTrip)
{
    TempFolder t;
    const std::string app = t / "src/Big.app";
    MakeFolder(t / "src");
    MakeFolder(app);
    const std::string big = app + "/big.bin";
    const std::uint64_t size = 5000000000ull;
    {
        const int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        const std::string marker = NoiseData(1u << 20, 42);
        for (std::uint64_t at : {std::uint64_t(0), std::uint64_t(4294967296ull - 500000ull), size - marker.size()})
            ASSERT_EQ(pwrite(fd, marker.data(), marker.size(), static_cast<off_t>(at)),
                      static_cast<ssize_t>(marker.size()));
        close(fd);
    }
    WriteFile(app + "/after", "an entry after the big one, at an offset over 4 GiB");
    ASSERT_TRUE(Archive(app, t / "Big.zip"));

    const RunResult test = RunProgram({"/usr/bin/unzip", "-tq", t / "Big.zip"});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    MakeFolder(t / "out");
    ASSERT_EQ(UnzipInto(t / "Big.zip", t / "out").status, 0);
    const RunResult cmp = RunProgram({"/usr/bin/cmp", big, t / "out/Big.app/big.bin"});
    EXPECT_EQ(cmp.status, 0) << cmp.out << cmp.err;
    EXPECT_EQ(ReadFile(t / "out/Big.app/after"), ReadFile(app + "/after"));
}

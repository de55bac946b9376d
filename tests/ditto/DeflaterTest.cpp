// The compression pieces on their own: pieces join into one deflate stream,
// CRCs combine, and the pipeline hands out every unit in order.
#include "platform/ditto/CompressionPipeline.h"
#include "platform/ditto/Deflater.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace ditto;
using namespace ditto::test;

namespace {

// Inflates a raw deflate stream with zlib; fails the test on a bad stream.
std::string InflateRaw(const std::vector<std::uint8_t>& data, std::size_t expectedSize)
{
    // Window bits of -15 select raw deflate, with no zlib header or trailer. The whole stream is
    // inflated in one Z_FINISH call, so the output buffer has to hold all of it.
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    // 16 spare bytes let an over-long result show up as a content mismatch instead of a truncated
    // one; anything longer than that ends without Z_STREAM_END, and the rc check fails.
    std::string out(expectedSize + 16, '\0');
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the final block";
    // Keeps only the bytes that inflate wrote.
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

// Lets string data be passed to the uint8_t-based Deflater and CRC calls without copying it.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// What the pipeline gives for one file of a tree: its data inflated back, or
// the error of (the first failed) one of its units.
struct Outcome {
    // data stays empty when a unit failed or when the file's plan is Empty.
    std::string data;
    std::string error;
};

// Runs the pipeline over a walked tree, the writer's way (units in order),
// and returns each file's outcome by its archive name.
std::map<std::string, Outcome> CompressAll(const FileTree& tree, PipelineOptions options)
{
    // Start has to come before any Wait, and Stop comes after the last Wait.
    CompressionPipeline pipeline(tree, options);
    pipeline.Start();
    std::map<std::string, Outcome> outcomes;
    // Iterates by index because Plan takes the entry's index in the tree; entries that are not
    // files have no outcome.
    for (std::size_t i = 0; i < tree.Entries().size(); ++i) {
        const TreeEntry& e = tree.Entries()[i];
        if (e.kind != TreeEntry::Kind::File)
            continue;
        const FilePlan& plan = pipeline.Plan(i);
        Outcome& outcome = outcomes[e.name];
        std::vector<std::uint8_t> stream;
        // A Pieces plan covers plan.units consecutive units starting at plan.unit, and a Whole
        // plan covers one unit. An Empty plan has no unit: the loop below never runs, and its data
        // stays "".
        const std::size_t units = plan.kind == FilePlan::Kind::Pieces ? plan.units : 1;
        for (std::size_t u = 0; plan.kind != FilePlan::Kind::Empty && u < units && outcome.error.empty(); ++u) {
            // Units are waited for in ascending order, as the archive writer takes them. The loop
            // stops at the first failed unit, so outcome.error holds that unit's error.
            const UnitResult& r = pipeline.Wait(plan.unit + u);
            outcome.error = r.error;
            if (r.error.empty()) {
                // A Whole unit's parts hold data for several files, and plan.part picks this
                // file's data. A piece unit is read at part 0.
                const CompressedData& part = r.parts[plan.kind == FilePlan::Kind::Whole ? plan.part : 0];
                stream.insert(stream.end(), part.bytes.begin(), part.bytes.end());
            }
        }
        // The joined parts must form one complete raw deflate stream. The size recorded by the
        // walk is passed as the expected size.
        if (plan.kind != FilePlan::Kind::Empty && outcome.error.empty())
            outcome.data = InflateRaw(stream, static_cast<std::size_t>(e.size));
    }
    pipeline.Stop();
    return outcomes;
}

FileTree Walked(const std::string& folder)
{
    // A failed walk fails the calling test, but the tree is still returned, so the caller carries
    // on with what it holds.
    FileTree tree;
    EXPECT_TRUE(tree.Walk(folder, false)) << tree.Error();
    return tree;
}

} // namespace

TEST(DittoDeflater, Whole_InflatesBack)
{
    Deflater d(6);
    // Covers empty input, which still has to yield a valid final block, a single byte,
    // compressible text and incompressible noise.
    for (const std::string& input : {std::string(), std::string("a"), TextData(100000, 1), NoiseData(70000, 2)}) {
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(d.Whole(Bytes(input), input.size(), out));
        EXPECT_EQ(InflateRaw(out, input.size()), input);
    }
}

TEST(DittoDeflater, Pieces_JoinIntoOneStream)
{
    const std::string input = TextData(300000, 3) + NoiseData(100000, 4) + TextData(123457, 5);
    for (std::size_t pieceSize : {std::size_t(65536), std::size_t(100000), std::size_t(1) << 20}) {
        SCOPED_TRACE(pieceSize);
        Deflater d(6);
        std::vector<std::uint8_t> stream;
        std::uint32_t crc = 0;
        // Each piece gets up to the 32768 bytes before it as a dictionary, so matches can reach
        // back across the join. For example, with pieceSize 65536 the piece at 65536 passes the
        // 32768 bytes from offset 32768; only the final piece passes last=true.
        for (std::size_t at = 0; at < input.size(); at += pieceSize) {
            const std::size_t n = std::min(pieceSize, input.size() - at);
            const std::size_t dict = std::min<std::size_t>(at, 32768);
            std::vector<std::uint8_t> out;
            ASSERT_TRUE(d.Piece(Bytes(input) + at - dict, dict, Bytes(input) + at, n, at + n >= input.size(), out));
            stream.insert(stream.end(), out.begin(), out.end());
            const std::uint32_t pieceCrc = Crc32Update(0, Bytes(input) + at, n);
            // Crc32Combine joins the running CRC with the CRC of the n bytes that follow it. The
            // result must match both a single Crc32Update over the input and zlib's crc32.
            crc = at == 0 ? pieceCrc : Crc32Combine(crc, pieceCrc, n);
        }
        EXPECT_EQ(InflateRaw(stream, input.size()), input);
        EXPECT_EQ(crc, Crc32Update(0, Bytes(input), input.size()));
        EXPECT_EQ(crc, static_cast<std::uint32_t>(::crc32(0, Bytes(input), static_cast<uInt>(input.size()))));
    }
}

TEST(DittoDeflater, LibdeflatePieces_JoinIntoOneStream)
{
    // Many piece sizes, small ones included, so that the last block ends at
    // every bit position of its byte (0..7 unused bits) somewhere.
    const std::string input = TextData(200000, 7) + NoiseData(70000, 8) + std::string(50000, 'z') + TextData(999, 9);
    // A fixed seed makes the piece sizes the same on every run.
    std::uint64_t seed = 11;
    for (int round = 0; round < 40; ++round) {
        Deflater d(round % 9 + 1);
        std::vector<std::uint8_t> stream;
        for (std::size_t at = 0; at < input.size();) {
            // One 64-bit linear congruential step; the >>33 takes its high bits. The first 20
            // rounds use pieces of 1 to 700 bytes and the rest use up to 150000; the level cycles
            // from 1 to 9.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const std::size_t want = round < 20 ? 1 + (seed >> 33) % 700 : 1 + (seed >> 33) % 150000;
            const std::size_t n = std::min(want, input.size() - at);
            const bool last = at + n >= input.size();
            std::vector<std::uint8_t> out;
            ASSERT_TRUE(d.PieceLibdeflate(Bytes(input) + at, n, last, out));
            // A non-final piece has to end on a byte boundary, so that the next piece's output can
            // simply be appended. The size check requires at least one byte before the four-byte
            // LEN/NLEN pair.
            if (!last) {
                // Ends with an empty stored block: ... 00 00 FF FF.
                ASSERT_GE(out.size(), 5u);
                EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 4, out.end()),
                          (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}));
            }
            stream.insert(stream.end(), out.begin(), out.end());
            at += n;
        }
        ASSERT_EQ(InflateRaw(stream, input.size()), input) << "round " << round;
    }
}

TEST(DittoDeflater, PiecesWithDictionary_CompressAboutAsWellAsOneStream)
{
    const std::string input = TextData(1u << 20, 6);
    Deflater d(6);
    std::vector<std::uint8_t> whole;
    // The baseline is one piece with no dictionary that is marked final, so it forms a single
    // stream.
    ASSERT_TRUE(d.Piece(nullptr, 0, Bytes(input), input.size(), true, whole));
    std::size_t joined = 0;
    for (std::size_t at = 0; at < input.size(); at += 65536) {
        const std::size_t dict = std::min<std::size_t>(at, 32768);
        std::vector<std::uint8_t> out;
        // 1<<20 is exactly 16 pieces of 65536 bytes, so no piece is short and the last one starts
        // at 983040.
        ASSERT_TRUE(d.Piece(Bytes(input) + at - dict, dict, Bytes(input) + at, 65536, at + 65536 >= input.size(), out));
        joined += out.size();
    }
    // The pieces joined with their dictionaries may be at most 1% larger than the single stream.
    EXPECT_LT(static_cast<double>(joined), static_cast<double>(whole.size()) * 1.01);
}

TEST(DittoPipeline, EveryUnitInOrder_WithTinyWindowAndManyWorkers)
{
    TempFolder t;
    std::map<std::string, std::string> contents;
    // The 60 files range from 0 bytes (i = 0, an Empty plan) up to 531000 bytes, so they fall on
    // both sides of smallFileLimit and the pieceSize; every third file is noise.
    for (int i = 0; i < 60; ++i) {
        const std::string data = i % 3 == 0
                                     ? NoiseData(static_cast<std::size_t>(i) * 5000, static_cast<std::uint64_t>(i))
                                     : TextData(static_cast<std::size_t>(i) * 9000, static_cast<std::uint64_t>(i));
        WriteFile(t / std::to_string(i), data);
        contents[std::to_string(i)] = data;
    }
    const FileTree tree = Walked(t.Path());
    ASSERT_EQ(tree.Entries().size(), contents.size());
    // The same tree and options are run once for each window value.
    for (std::size_t window : {std::size_t(1), std::size_t(2), std::size_t(0)}) {
        PipelineOptions options;
        options.workers = 6;
        options.window = window;
        options.smallFileLimit = 100000;
        options.pieceSize = 65536;
        options.batchBytes = 50000;
        const std::map<std::string, Outcome> outcomes = CompressAll(tree, options);
        ASSERT_EQ(outcomes.size(), contents.size());
        for (const auto& [name, outcome] : outcomes) {
            EXPECT_TRUE(outcome.error.empty()) << outcome.error;
            EXPECT_EQ(outcome.data, contents[name]) << "file " << name << ", window " << window;
        }
    }
}

TEST(DittoPipeline, FileShorterThanListed_ReportsAnError)
{
    TempFolder t;
    WriteFile(t / "f", TextData(5000, 1));
    const FileTree tree = Walked(t.Path());
    // The walk recorded 5000 bytes; after the truncation only 1000 can be read.
    ASSERT_EQ(truncate((t / "f").c_str(), 1000), 0); // the walk saw more than there is now
    // {} uses PipelineOptions' default values.
    const std::map<std::string, Outcome> outcomes = CompressAll(tree, {});
    EXPECT_NE(outcomes.at("f").error.find("got shorter"), std::string::npos) << outcomes.at("f").error;
}

// The tree changes between the walk and the reading of its files: a folder or
// a file is swapped for a symlink to (or a folder or file from) outside it.
// Each read of a changed file fails with a clear message; nothing from
// outside the tree reaches the compressed data, and the rest reads as it is.
struct Swap {
    // Also used as the test instance's name and as its printed form.
    const char* name;
    std::size_t levels; // depth of the bundle below long-named folders (paths past PATH_MAX)
    bool large;         // the changed file goes in pieces
    // Runs with a descriptor for the folder that holds Resources and kept.txt, and with the path
    // of the outside folder.
    std::function<void(int appFd, const std::string& outside)> change;
};

// gtest calls PrintTo when printing a parameter, so a failure names the Swap instead of dumping
// its bytes.
void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.name; }

class DittoTreeChanged : public ::testing::TestWithParam<Swap> {};

TEST_P(DittoTreeChanged, ReadFailsClearlyAndNothingFromOutsideIsRead)
{
    const Swap& swap = GetParam();
    TempFolder t;
    // 25 levels of a 200-character name make a path of over 5000 bytes.
    const std::string name(200, 'n');
    MakeFolder(t / "src");
    MakeNestedFolders(t / "src", swap.levels, name);
    const std::size_t size = swap.large ? 300000 : 5000;
    const std::string inside = TextData(size, 1);
    const std::string outsideData = TextData(size, 2); // the same size: only where it comes from differs
    const std::string kept = TextData(7000, 3);
    MakeFolder(t / "outside");
    MakeFolder(t / "outside/Resources");
    WriteFile(t / "outside/Resources/secret.txt", outsideData);
    // The files are made through descriptors, level by level, because the full path may be too
    // long to pass to open.
    InNestedFolder(t / "src", swap.levels, name, [&](int fd) {
        ASSERT_EQ(mkdirat(fd, "Resources", 0755), 0);
        const int resources = openat(fd, "Resources", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(resources, 0);
        WriteFileAt(resources, "secret.txt", inside);
        close(resources);
        WriteFileAt(fd, "kept.txt", kept);
    });

    // The walk sees the original tree; the change happens only after it, before any file is read.
    const FileTree tree = Walked(t / "src");
    InNestedFolder(t / "src", swap.levels, name, [&](int fd) { swap.change(fd, t / "outside"); });

    PipelineOptions options;
    options.workers = 3;
    options.smallFileLimit = 100000;
    options.pieceSize = 65536;
    options.batchFiles = 1; // a unit of its own for each file: one failed read fails no other
    const std::map<std::string, Outcome> outcomes = CompressAll(tree, options);
    // Rebuilds the archive-name prefix, one "name/" per level, so the outcome map can be looked
    // up.
    std::string prefix;
    for (std::size_t i = 0; i < swap.levels; ++i)
        prefix += name + "/";
    const Outcome& changed = outcomes.at(prefix + "Resources/secret.txt");
    EXPECT_NE(changed.error.find("the source changed while it was being archived"), std::string::npos) << changed.error;
    EXPECT_NE(changed.error.find("secret.txt"), std::string::npos) << changed.error;
    EXPECT_TRUE(changed.data.empty());
    EXPECT_TRUE(outcomes.at(prefix + "kept.txt").data == kept) << outcomes.at(prefix + "kept.txt").error;
    // No outcome may contain the first 1000 bytes of the outside file, whatever its entry is
    // called.
    for (const auto& [file, outcome] : outcomes)
        EXPECT_EQ(outcome.data.find(outsideData.substr(0, 1000)), std::string::npos) << file;
}

// Renames the original to "<name>.old" in the same folder, so the name is free for the replacement
// while the original stays in place.
void MoveAway(int fd, const char* name) { ASSERT_EQ(renameat(fd, name, fd, (std::string(name) + ".old").c_str()), 0); }

// The changes replace the Resources folder with a link to the outside folder or with the moved
// outside folder, or replace secret.txt with a link to the outside file or with the moved outside
// file. The 25-level cases make these changes deep below long folder names.
const Swap kSwaps[] = {
    {"folderForALinkOutside", 0, false,
     [](int fd, const std::string& outside) {
         MoveAway(fd, "Resources");
         ASSERT_EQ(symlinkat((outside + "/Resources").c_str(), fd, "Resources"), 0);
     }},
    {"folderForALinkOutside_inPieces", 0, true,
     [](int fd, const std::string& outside) {
         MoveAway(fd, "Resources");
         ASSERT_EQ(symlinkat((outside + "/Resources").c_str(), fd, "Resources"), 0);
     }},
    {"folderForALinkOutside_pastPathMax", 25, false,
     [](int fd, const std::string& outside) {
         MoveAway(fd, "Resources");
         ASSERT_EQ(symlinkat((outside + "/Resources").c_str(), fd, "Resources"), 0);
     }},
    {"fileForALinkOutside", 0, false,
     [](int fd, const std::string& outside) {
         const int resources = openat(fd, "Resources", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ASSERT_GE(resources, 0);
         MoveAway(resources, "secret.txt");
         // EXPECT rather than ASSERT, so that close still runs when the link cannot be made.
         EXPECT_EQ(symlinkat((outside + "/Resources/secret.txt").c_str(), resources, "secret.txt"), 0);
         close(resources);
     }},
    {"folderForAFolderFromOutside", 0, false,
     [](int fd, const std::string& outside) {
         MoveAway(fd, "Resources");
         ASSERT_EQ(renameat(AT_FDCWD, (outside + "/Resources").c_str(), fd, "Resources"), 0);
     }},
    {"folderForAFolderFromOutside_pastPathMax", 25, true,
     [](int fd, const std::string& outside) {
         MoveAway(fd, "Resources");
         ASSERT_EQ(renameat(AT_FDCWD, (outside + "/Resources").c_str(), fd, "Resources"), 0);
     }},
    {"fileForAnotherFile", 0, false,
     [](int fd, const std::string& outside) {
         const int resources = openat(fd, "Resources", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ASSERT_GE(resources, 0);
         EXPECT_EQ(renameat(AT_FDCWD, (outside + "/Resources/secret.txt").c_str(), resources, "secret.txt"), 0);
         close(resources);
     }},
};

// The last argument names each instance after its Swap.
INSTANTIATE_TEST_SUITE_P(Swaps, DittoTreeChanged, ::testing::ValuesIn(kSwaps),
                         [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

// The compression pieces on their own: pieces join into one deflate stream,
// CRCs combine, and the pipeline hands out every unit in order.
#include "platform/ditto/Deflater.h"
#include "DittoTestSupport.h"
#include "platform/ditto/CompressionPipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

using namespace fw::ditto;
using namespace fw::ditto::test;

namespace {

// Inflates a raw deflate stream with zlib; fails the test on a bad stream.
std::string inflateRaw(const std::vector<std::uint8_t>& data, std::size_t expectedSize)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out(expectedSize + 16, '\0');
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the final block";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

} // namespace

TEST(DittoDeflater, whole_inflatesBack)
{
    Deflater d(6);
    for (const std::string& input : {std::string(), std::string("a"), textData(100000, 1), noiseData(70000, 2)}) {
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(d.whole(bytes(input), input.size(), out));
        EXPECT_EQ(inflateRaw(out, input.size()), input);
    }
}

TEST(DittoDeflater, pieces_joinIntoOneStream)
{
    const std::string input = textData(300000, 3) + noiseData(100000, 4) + textData(123457, 5);
    for (std::size_t pieceSize : {std::size_t(65536), std::size_t(100000), std::size_t(1) << 20}) {
        SCOPED_TRACE(pieceSize);
        Deflater d(6);
        std::vector<std::uint8_t> stream;
        std::uint32_t crc = 0;
        for (std::size_t at = 0; at < input.size(); at += pieceSize) {
            const std::size_t n = std::min(pieceSize, input.size() - at);
            const std::size_t dict = std::min<std::size_t>(at, 32768);
            std::vector<std::uint8_t> out;
            ASSERT_TRUE(d.piece(bytes(input) + at - dict, dict, bytes(input) + at, n, at + n >= input.size(), out));
            stream.insert(stream.end(), out.begin(), out.end());
            const std::uint32_t pieceCrc = crc32Update(0, bytes(input) + at, n);
            crc = at == 0 ? pieceCrc : crc32Combine(crc, pieceCrc, n);
        }
        EXPECT_EQ(inflateRaw(stream, input.size()), input);
        EXPECT_EQ(crc, crc32Update(0, bytes(input), input.size()));
        EXPECT_EQ(crc, static_cast<std::uint32_t>(::crc32(0, bytes(input), static_cast<uInt>(input.size()))));
    }
}

TEST(DittoDeflater, libdeflatePieces_joinIntoOneStream)
{
    // Many piece sizes, small ones included, so that the last block ends at
    // every bit position of its byte (0..7 unused bits) somewhere.
    const std::string input = textData(200000, 7) + noiseData(70000, 8) + std::string(50000, 'z') + textData(999, 9);
    std::uint64_t seed = 11;
    for (int round = 0; round < 40; ++round) {
        Deflater d(round % 9 + 1);
        std::vector<std::uint8_t> stream;
        for (std::size_t at = 0; at < input.size();) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const std::size_t want = round < 20 ? 1 + (seed >> 33) % 700 : 1 + (seed >> 33) % 150000;
            const std::size_t n = std::min(want, input.size() - at);
            const bool last = at + n >= input.size();
            std::vector<std::uint8_t> out;
            ASSERT_TRUE(d.pieceLibdeflate(bytes(input) + at, n, last, out));
            if (!last) {
                // Ends with an empty stored block: ... 00 00 FF FF.
                ASSERT_GE(out.size(), 5u);
                EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 4, out.end()),
                          (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}));
            }
            stream.insert(stream.end(), out.begin(), out.end());
            at += n;
        }
        ASSERT_EQ(inflateRaw(stream, input.size()), input) << "round " << round;
    }
}

TEST(DittoDeflater, piecesWithDictionary_compressAboutAsWellAsOneStream)
{
    const std::string input = textData(1u << 20, 6);
    Deflater d(6);
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(d.piece(nullptr, 0, bytes(input), input.size(), true, whole));
    std::size_t joined = 0;
    for (std::size_t at = 0; at < input.size(); at += 65536) {
        const std::size_t dict = std::min<std::size_t>(at, 32768);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(d.piece(bytes(input) + at - dict, dict, bytes(input) + at, 65536, at + 65536 >= input.size(), out));
        joined += out.size();
    }
    EXPECT_LT(static_cast<double>(joined), static_cast<double>(whole.size()) * 1.01);
}

TEST(DittoPipeline, everyUnitInOrder_withTinyWindowAndManyWorkers)
{
    TempFolder t;
    std::vector<TreeEntry> entries;
    std::vector<std::string> contents;
    for (int i = 0; i < 60; ++i) {
        const std::string data = i % 3 == 0
                                     ? noiseData(static_cast<std::size_t>(i) * 5000, static_cast<std::uint64_t>(i))
                                     : textData(static_cast<std::size_t>(i) * 9000, static_cast<std::uint64_t>(i));
        const std::string path = t / std::to_string(i);
        writeFile(path, data);
        TreeEntry e;
        e.kind = TreeEntry::Kind::File;
        e.name = std::to_string(i);
        e.path = path;
        e.size = data.size();
        entries.push_back(e);
        contents.push_back(data);
    }
    for (std::size_t window : {std::size_t(1), std::size_t(2), std::size_t(0)}) {
        PipelineOptions options;
        options.workers = 6;
        options.window = window;
        options.smallFileLimit = 100000;
        options.pieceSize = 65536;
        options.batchBytes = 50000;
        CompressionPipeline pipeline(entries, options);
        pipeline.start();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const FilePlan& plan = pipeline.plan(i);
            std::vector<std::uint8_t> stream;
            if (plan.kind == FilePlan::Kind::Empty) {
                EXPECT_TRUE(contents[i].empty());
                continue;
            }
            if (plan.kind == FilePlan::Kind::Whole) {
                const UnitResult& r = pipeline.wait(plan.unit);
                ASSERT_TRUE(r.error.empty()) << r.error;
                stream = r.parts[plan.part].bytes;
            } else {
                for (std::size_t u = 0; u < plan.units; ++u) {
                    const UnitResult& r = pipeline.wait(plan.unit + u);
                    ASSERT_TRUE(r.error.empty()) << r.error;
                    stream.insert(stream.end(), r.parts[0].bytes.begin(), r.parts[0].bytes.end());
                }
            }
            EXPECT_EQ(inflateRaw(stream, contents[i].size()), contents[i]) << "file " << i;
        }
        pipeline.stop();
    }
}

TEST(DittoPipeline, fileShorterThanListed_reportsAnError)
{
    TempFolder t;
    writeFile(t / "f", textData(1000, 1));
    TreeEntry e;
    e.kind = TreeEntry::Kind::File;
    e.name = "f";
    e.path = t / "f";
    e.size = 5000; // the walk saw more than there is now
    std::vector<TreeEntry> entries{e};
    CompressionPipeline pipeline(entries, {});
    pipeline.start();
    const UnitResult& r = pipeline.wait(pipeline.plan(0).unit);
    EXPECT_NE(r.error.find("got shorter"), std::string::npos) << r.error;
}

#pragma once
// One worker's compression state: raw deflate data for a whole file, or for
// one piece of a large file such that the pieces of the file, concatenated in
// order, are ONE deflate stream (one zip entry must be one stream). Pieces keep
// memory bounded however large the file (libdeflate has no streaming API) and
// let several cores share one large file, as pigz does.
//
// - Whole(): a whole buffer, with libdeflate (fast, and smaller output than
//   zlib at the same level).
// - PieceLibdeflate() (the default for pieces): libdeflate on the piece alone,
//   then made joinable: the final-block bit of its last block is cleared and
//   an empty stored block brings it to a byte boundary, which is exactly how
//   a zlib sync flush ends. libdeflate cannot do either itself, so zlib's
//   inflate finds the last block (it can stop at block boundaries); that costs
//   a fraction of compressing. No match reaches back across a piece's start.
// - Piece(): with zlib, each piece primed with the 32 KiB before it as its
//   dictionary and ended with a sync flush (the last with the final block):
//   matches do reach back across pieces, but zlib is about 3 times slower than
//   libdeflate at level 6 and, on the benchmark's fixture, its archive came out
//   larger all the same. Kept as the alternative (PipelineOptions::Pieces).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

namespace ditto {

class Deflater {
public:
    // level: 1 (fastest) .. 9 for zlib; libdeflate uses the same number.
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses data[0..size) into out (replaced). Returns false only when out of memory.
    bool Whole(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

    // Compresses data[0..size), one piece of a larger stream; dictionary holds
    // the bytes just before it (at most 32 KiB are used; empty for the first).
    bool Piece(const std::uint8_t* dictionary, std::size_t dictionarySize, const std::uint8_t* data, std::size_t size,
               bool last, std::vector<std::uint8_t>& out);

    // Like Piece(), with libdeflate and no dictionary: the piece is compressed
    // on its own, then made joinable by clearing the final-block bit of its
    // last block (found by inflating it with zlib, which stops at block
    // boundaries) and ending it with an empty stored block, as a sync flush
    // does. Faster than zlib; a little larger, as no match reaches back
    // across the start of a piece.
    bool PieceLibdeflate(const std::uint8_t* data, std::size_t size, bool last, std::vector<std::uint8_t>& out);

    int Level() const { return level_; }

private:
    int level_;
    libdeflate_compressor* libdeflate_ = nullptr;
    std::unique_ptr<z_stream_s> zlib_;
    bool zlibReady_ = false;
    std::unique_ptr<z_stream_s> inflater_; // PieceLibdeflate(): finds the last block
    bool inflaterReady_ = false;
    std::vector<std::uint8_t> scratch_; // libdeflate's output, before it is copied out at its size
};

// CRC-32 (the zip one) of data, continuing crc.
std::uint32_t Crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
// CRC-32 of A followed by B, from the CRCs of both and B's length.
std::uint32_t Crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t sizeB);

} // namespace ditto

#pragma once
// One worker's compression state. Two ways to make raw deflate data:
//
// - whole(): a whole file in one buffer, with libdeflate (fast, and smaller
//   output than zlib at the same level). Used for files up to the small-file
//   limit.
// - piece(): one piece of a large file, with zlib, such that the pieces of a
//   file, concatenated in order, are ONE deflate stream: every piece but the
//   last ends with a sync flush (an empty stored block, so it ends on a byte
//   boundary with no final-block bit), the last one with the final block, and
//   each piece is primed with the 32 KiB of the file before it as the
//   dictionary, so matches reach back across pieces as in a single stream.
//   This is how pigz compresses one file on many cores. libdeflate cannot do
//   it (it has no dictionary and always ends with a final block), hence zlib
//   for large files; the pieces keep memory bounded however large the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;
struct z_stream_s;

namespace fw::ditto {

class Deflater {
public:
    // level: 1 (fastest) .. 9 for zlib; libdeflate uses the same number.
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Compresses data[0..size) into out (replaced). Returns false only when out of memory.
    bool whole(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &out);

    // Compresses data[0..size), one piece of a larger stream; dictionary holds
    // the bytes just before it (at most 32 KiB are used; empty for the first).
    bool piece(const std::uint8_t *dictionary, std::size_t dictionarySize, const std::uint8_t *data,
               std::size_t size, bool last, std::vector<std::uint8_t> &out);

    // Raw deflate bytes of an empty stream (a final, empty block).
    static std::vector<std::uint8_t> emptyStream();

    int level() const { return m_level; }

private:
    int m_level;
    libdeflate_compressor *m_libdeflate = nullptr;
    std::unique_ptr<z_stream_s> m_zlib;
    bool m_zlibReady = false;
    std::vector<std::uint8_t> m_scratch; // libdeflate's output, before it is copied out at its size
};

// CRC-32 (the zip one) of data, continuing crc.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t *data, std::size_t size);
// CRC-32 of A followed by B, from the CRCs of both and B's length.
std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t sizeB);

} // namespace fw::ditto

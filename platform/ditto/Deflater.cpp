#include "platform/ditto/Deflater.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>
#include <zlib.h>

namespace ditto {

namespace {
constexpr std::size_t kWindow = 32 * 1024; // deflate's window: how far back a match may reach
}

Deflater::Deflater(int level)
    : level_(level), libdeflate_(libdeflate_alloc_compressor(level)), zlib_(std::make_unique<z_stream_s>())
{
    if (!libdeflate_)
        throw std::bad_alloc();
    std::memset(zlib_.get(), 0, sizeof(z_stream_s));
}

Deflater::~Deflater()
{
    if (zlibReady_)
        deflateEnd(zlib_.get());
    if (inflaterReady_)
        inflateEnd(inflater_.get());
    libdeflate_free_compressor(libdeflate_);
}

bool Deflater::Whole(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    const std::size_t bound = libdeflate_deflate_compress_bound(libdeflate_, size);
    if (scratch_.size() < bound)
        scratch_.resize(bound);
    const std::size_t n = libdeflate_deflate_compress(libdeflate_, data, size, scratch_.data(), bound);
    if (n == 0) // cannot happen with the bound's room; treat it as a resource failure
        return false;
    out.assign(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
}

bool Deflater::Piece(const std::uint8_t* dictionary, std::size_t dictionarySize, const std::uint8_t* data,
                     std::size_t size, bool last, std::vector<std::uint8_t>& out)
{
    z_stream* z = zlib_.get();
    if (!zlibReady_) {
        // -15: raw deflate (no zlib header), 32 KiB window; memLevel 8 as zlib's default.
        if (deflateInit2(z, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        zlibReady_ = true;
    } else if (deflateReset(z) != Z_OK) {
        return false;
    }
    if (dictionarySize > kWindow) {
        dictionary += dictionarySize - kWindow;
        dictionarySize = kWindow;
    }
    if (dictionarySize > 0 && deflateSetDictionary(z, dictionary, static_cast<uInt>(dictionarySize)) != Z_OK)
        return false;

    // deflateBound covers a finished stream; a sync flush adds at most 5 bytes more, and a
    // few bytes on top cover the flush's partial bits.
    const std::size_t bound = deflateBound(z, static_cast<uLong>(size)) + 16;
    if (scratch_.size() < bound)
        scratch_.resize(bound);
    z->next_in = const_cast<Bytef*>(data);
    z->avail_in = static_cast<uInt>(size);
    z->next_out = scratch_.data();
    z->avail_out = static_cast<uInt>(bound);
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    const int rc = deflate(z, flush);
    if (last ? rc != Z_STREAM_END : (rc != Z_OK || z->avail_in != 0 || z->avail_out == 0))
        return false;
    out.assign(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(bound - z->avail_out));
    return true;
}

bool Deflater::PieceLibdeflate(const std::uint8_t* data, std::size_t size, bool last, std::vector<std::uint8_t>& out)
{
    if (!Whole(data, size, out))
        return false;
    if (last)
        return true;

    // Walk the blocks with zlib's inflate, which with Z_BLOCK returns at each
    // block boundary and reports in data_type: the unused bits of the last
    // byte it took (bits 0-2), whether the block just decoded was the final
    // one (64), and that it stopped at a boundary (128).
    if (!inflater_) {
        inflater_ = std::make_unique<z_stream_s>();
        std::memset(inflater_.get(), 0, sizeof(z_stream_s));
    }
    z_stream* z = inflater_.get();
    if (!inflaterReady_) {
        if (inflateInit2(z, -15) != Z_OK)
            return false;
        inflaterReady_ = true;
    } else if (inflateReset(z) != Z_OK) {
        return false;
    }
    std::uint8_t sink[64 * 1024]; // the inflated bytes are not needed
    z->next_in = out.data();
    z->avail_in = static_cast<uInt>(out.size());
    std::size_t headerByte = 0; // where the current block's header starts
    int headerBit = 0;
    int unused = -1; // unused bits in the stream's last byte, once found
    for (;;) {
        z->next_out = sink;
        z->avail_out = sizeof(sink);
        const int rc = inflate(z, Z_BLOCK);
        if (rc != Z_OK && rc != Z_STREAM_END)
            return false;
        const std::size_t taken = out.size() - z->avail_in;
        if (z->data_type & 128) {
            const int bits = z->data_type & 7;
            if (z->data_type & 64) { // the final block ended here
                unused = bits;
                if (taken != out.size())
                    return false;
                break;
            }
            // The next block's header starts at the first unused bit.
            headerByte = bits > 0 ? taken - 1 : taken;
            headerBit = bits > 0 ? 8 - bits : 0;
        }
        if (rc == Z_STREAM_END || (z->avail_in == 0 && z->avail_out != 0))
            return false; // ended without a boundary after the final block: not what libdeflate writes
    }

    // Not the final block any more, and end on a byte boundary with an empty
    // stored block: header bits 0,00 in the unused bits (plus a byte when
    // fewer than 3 are free), then LEN 0x0000 and NLEN 0xFFFF.
    out[headerByte] &= static_cast<std::uint8_t>(~(1u << headerBit));
    out.back() &= static_cast<std::uint8_t>(0xFFu >> unused);
    if (unused < 3)
        out.push_back(0x00);
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

std::uint32_t Crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    return libdeflate_crc32(crc, data, size);
}

std::uint32_t Crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t sizeB)
{
    // zlib's combine takes the length as z_off_t, 64-bit on the platforms we build for.
    static_assert(sizeof(z_off_t) >= 8, "crc32_combine needs a 64-bit z_off_t for files over 2 GiB");
    return static_cast<std::uint32_t>(crc32_combine(crcA, crcB, static_cast<z_off_t>(sizeB)));
}

} // namespace ditto

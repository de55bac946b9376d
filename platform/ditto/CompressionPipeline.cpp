/*
 * Splits the tree's non-empty files into work units when it is built, then lets worker threads
 * read and compress those units while the writer thread takes each result in unit order through
 * Wait(). One mutex guards everything the threads share: next_, released_, the slots and
 * stopping_. Workers block on workAvailable_ until the next unit falls inside the window past
 * released_, and the writer blocks on unitDone_ until its unit's slot is filled. Unit u's result
 * lives in slot u % window, which is reused only after Wait() has released it. Start() has to run
 * before Wait() can return, and Stop(), also run by the destructor, ends the workers after their
 * current unit.
 */
#include "platform/ditto/CompressionPipeline.h"

#include "platform/ditto/ArchiveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <unistd.h>

namespace ditto {

namespace {

// Pieces compressed with zlib read up to this many bytes before their offset, as the dictionary.
constexpr std::size_t kDictionary = 32 * 1024; // deflate's window

std::string Describe(const std::string& what, const std::string& path, int error)
{
    return what + " '" + path + "': " + std::strerror(error);
}

// Reads exactly length bytes at offset; a file that got shorter since the walk is an error.
bool ReadFully(int fd, const std::string& path, std::uint64_t offset, std::uint8_t* to, std::size_t length,
               std::string& error)
{
    std::size_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked for, so the loop reads the rest at offset +
        // done. It does not move the descriptor's file offset.
        const ssize_t n = pread(fd, to + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = Describe("cannot read", path, errno);
            return false;
        }
        // Zero means end of file came before length bytes were read.
        if (n == 0) {
            error = "'" + path + "' got shorter while it was being archived";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

unsigned CompressionPipeline::AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the CPUs in this process's affinity mask. If that fails or reports none, it falls
    // back to hardware_concurrency, and to 1 if that reports 0.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

CompressionPipeline::CompressionPipeline(const FileTree& tree, PipelineOptions options)
    : tree_(tree), entries_(tree.Entries()), options_(options)
{
    // Out-of-range options are corrected: a pieceSize of 0 becomes 64 KiB, so the piece loop in
    // Plan() always advances.
    options_.level = std::clamp(options_.level, 1, 9);
    options_.pieceSize = std::max<std::size_t>(options_.pieceSize, 64 * 1024);
    options_.batchBytes = std::max<std::size_t>(options_.batchBytes, 1);
    options_.batchFiles = std::max<std::size_t>(options_.batchFiles, 1);
    workerCount_ = options_.workers > 0 ? options_.workers : AvailableCores();
    if (options_.window == 0)
        options_.window = 2 * static_cast<std::size_t>(workerCount_) + 2;
    Plan();
    // No point in more threads than units (an archive of folders and links needs none).
    workerCount_ = static_cast<unsigned>(std::min<std::size_t>(workerCount_, units_.size()));
    slots_.resize(options_.window);
}

CompressionPipeline::~CompressionPipeline() { Stop(); }

void CompressionPipeline::Plan()
{
    // Every entry gets a plan. Folders, links and empty files keep the default Empty.
    plans_.assign(entries_.size(), FilePlan{});
    Unit batch;
    std::uint64_t batchBytes = 0;
    auto closeBatch = [&] {
        if (!batch.files.empty())
            units_.push_back(std::move(batch));
        batch = Unit{};
        batchBytes = 0;
    };

    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TreeEntry& e = entries_[i];
        if (e.kind != TreeEntry::Kind::File || e.size == 0)
            continue;
        FilePlan& p = plans_[i];
        if (e.size <= options_.smallFileLimit) {
            // With batchBytes of 1 MiB, files of 600 KiB and then 500 KiB give 1100 KiB. The batch
            // is closed before the second file is added. A single small file larger than
            // batchBytes still goes into an empty batch and closes it right after.
            if (batchBytes + e.size > options_.batchBytes && !batch.files.empty())
                closeBatch();
            p.kind = FilePlan::Kind::Whole;
            p.unit = units_.size();
            p.part = batch.files.size();
            batch.files.push_back(i);
            batchBytes += e.size;
            if (batch.files.size() >= options_.batchFiles || batchBytes >= options_.batchBytes)
                closeBatch();
        } else {
            // The open batch is closed first, so units stay in archive order. A 2.5 MiB file with
            // 1 MiB pieces gets offsets 0, 1 MiB and 2 MiB with lengths 1, 1 and 0.5 MiB; only the
            // third is last, and p.units is 3.
            closeBatch();
            p.kind = FilePlan::Kind::Pieces;
            p.unit = units_.size();
            for (std::uint64_t offset = 0; offset < e.size; offset += options_.pieceSize) {
                Unit piece;
                piece.isPiece = true;
                piece.file = i;
                piece.offset = offset;
                piece.length = static_cast<std::size_t>(std::min<std::uint64_t>(options_.pieceSize, e.size - offset));
                piece.last = offset + piece.length >= e.size;
                units_.push_back(std::move(piece));
            }
            p.units = units_.size() - p.unit;
        }
    }
    closeBatch();
}

void CompressionPipeline::Start()
{
    // The workers never see SIGINT, SIGTERM or SIGHUP (they inherit this
    // thread's mask while it is blocked): a handler that cleans up the archive
    // then runs on the writing thread, in step with it (see ArchiveFile).
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &CleanupSignals(), &previous);
    for (unsigned i = 0; i < workerCount_; ++i)
        threads_.emplace_back([this] { Work(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CompressionPipeline::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

void CompressionPipeline::Work()
{
    std::unique_ptr<Deflater> deflater;
    std::vector<std::uint8_t> buffer;
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(
            lock, [this] { return stopping_ || next_ >= units_.size() || next_ < released_ + options_.window; });
        if (stopping_ || next_ >= units_.size())
            return;
        const std::size_t u = next_++;
        lock.unlock();

        UnitResult result;
        // Each worker creates its Deflater lazily and reuses it. Exceptions become the unit's
        // error, so the thread keeps running and the writer still gets a result.
        try {
            if (!deflater)
                deflater = std::make_unique<Deflater>(options_.level);
            result = Run(units_[u], *deflater, buffer);
        } catch (const std::bad_alloc&) {
            result = UnitResult{};
            result.error = "out of memory";
        } catch (const std::exception& e) {
            result = UnitResult{};
            result.error = std::string("internal error: ") + e.what();
        }

        lock.lock();
        // notify_all is used because the writer waits for one particular unit and must recheck its
        // own slot.
        Slot& slot = slots_[u % options_.window];
        slot.result = std::move(result);
        slot.unit = u;
        slot.ready = true;
        unitDone_.notify_all();
    }
}

const UnitResult& CompressionPipeline::Wait(std::size_t unit)
{
    std::unique_lock lock(mutex_);
    if (unit > released_) {
        for (std::size_t k = released_; k < unit; ++k) {
            Slot& slot = slots_[k % options_.window];
            // A slot is cleared only if it still holds unit k; a later unit may already have taken
            // it.
            if (slot.unit == k) {
                slot.result = UnitResult{}; // frees the compressed data
                slot.ready = false;
            }
        }
        released_ = unit;
        workAvailable_.notify_all();
    }
    Slot& slot = slots_[unit % options_.window];
    // Waits until the slot holds this exact unit, not an earlier occupant.
    unitDone_.wait(lock, [&] { return slot.ready && slot.unit == unit; });
    return slot.result;
}

UnitResult CompressionPipeline::Run(const Unit& unit, Deflater& deflater, std::vector<std::uint8_t>& buffer) const
{
    UnitResult result;
    if (!unit.isPiece) {
        result.parts.resize(unit.files.size());
        for (std::size_t i = 0; i < unit.files.size(); ++i) {
            const TreeEntry& e = entries_[unit.files[i]];
            // On the first failed file, the result is returned with its error and only partly
            // filled parts.
            result.error = ReadWhole(e, buffer);
            if (!result.error.empty())
                return result;
            CompressedData& part = result.parts[i];
            part.size = e.size;
            // The CRC is taken over the uncompressed bytes. A false from Whole is thrown as
            // bad_alloc, which Work() reports as out of memory.
            part.crc = Crc32Update(0, buffer.data(), static_cast<std::size_t>(e.size));
            if (!deflater.Whole(buffer.data(), static_cast<std::size_t>(e.size), part.bytes))
                throw std::bad_alloc();
        }
        return result;
    }

    const TreeEntry& e = entries_[unit.file];
    const bool zlib = options_.pieces == PipelineOptions::Pieces::ZlibWithDictionary;
    // zlib's pieces also read the 32 KiB before them, their dictionary.
    const std::uint64_t from = zlib && unit.offset > kDictionary ? unit.offset - kDictionary : zlib ? 0 : unit.offset;
    const std::size_t dictionary = static_cast<std::size_t>(unit.offset - from);
    result.error = ReadPiece(e, from, dictionary + unit.length, buffer);
    if (!result.error.empty())
        return result;
    result.parts.resize(1);
    CompressedData& part = result.parts[0];
    part.size = unit.length;
    const std::uint8_t* data = buffer.data() + dictionary;
    part.crc = Crc32Update(0, data, unit.length);
    const bool ok = zlib ? deflater.Piece(buffer.data(), dictionary, data, unit.length, unit.last, part.bytes)
                         : deflater.PieceLibdeflate(data, unit.length, unit.last, part.bytes);
    // The runtime_error reaches Work() and becomes "internal error: ..." in the unit's result.
    if (!ok)
        throw std::runtime_error("compressing a piece of '" + e.path + "' failed");
    return result;
}

std::string CompressionPipeline::ReadWhole(const TreeEntry& entry, std::vector<std::uint8_t>& buffer) const
{
    std::string error;
    const UniqueFd fd = tree_.OpenFile(entry, error);
    if (!fd.Valid())
        return error;
    const std::size_t size = static_cast<std::size_t>(entry.size);
    // The worker's buffer only grows, so it is reused across units without reallocating.
    if (buffer.size() < size)
        buffer.resize(size);
    if (!ReadFully(fd.Get(), entry.path, 0, buffer.data(), size, error))
        return error;
    return {};
}

std::string CompressionPipeline::ReadPiece(const TreeEntry& entry, std::uint64_t from, std::size_t length,
                                           std::vector<std::uint8_t>& buffer) const
{
    std::string error;
    const UniqueFd fd = tree_.OpenFile(entry, error);
    if (!fd.Valid())
        return error;
    if (buffer.size() < length)
        buffer.resize(length);
    if (!ReadFully(fd.Get(), entry.path, from, buffer.data(), length, error))
        return error;
    return {};
}

} // namespace ditto

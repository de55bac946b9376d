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

constexpr std::size_t kDictionary = 32 * 1024; // deflate's window

std::string describe(const std::string& what, const std::string& path, int error)
{
    return what + " '" + path + "': " + std::strerror(error);
}

// Reads exactly length bytes at offset; a file that got shorter since the walk is an error.
bool readFully(int fd, const std::string& path, std::uint64_t offset, std::uint8_t* to, std::size_t length,
               std::string& error)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, to + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = describe("cannot read", path, errno);
            return false;
        }
        if (n == 0) {
            error = "'" + path + "' got shorter while it was being archived";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

unsigned CompressionPipeline::availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

CompressionPipeline::CompressionPipeline(const FileTree& tree, PipelineOptions options)
    : m_tree(tree), m_entries(tree.entries()), m_options(options)
{
    m_options.level = std::clamp(m_options.level, 1, 9);
    m_options.pieceSize = std::max<std::size_t>(m_options.pieceSize, 64 * 1024);
    m_options.batchBytes = std::max<std::size_t>(m_options.batchBytes, 1);
    m_options.batchFiles = std::max<std::size_t>(m_options.batchFiles, 1);
    m_workerCount = m_options.workers > 0 ? m_options.workers : availableCores();
    if (m_options.window == 0)
        m_options.window = 2 * static_cast<std::size_t>(m_workerCount) + 2;
    plan();
    // No point in more threads than units (an archive of folders and links needs none).
    m_workerCount = static_cast<unsigned>(std::min<std::size_t>(m_workerCount, m_units.size()));
    m_slots.resize(m_options.window);
}

CompressionPipeline::~CompressionPipeline() { stop(); }

void CompressionPipeline::plan()
{
    m_plans.assign(m_entries.size(), FilePlan{});
    Unit batch;
    std::uint64_t batchBytes = 0;
    auto closeBatch = [&] {
        if (!batch.files.empty())
            m_units.push_back(std::move(batch));
        batch = Unit{};
        batchBytes = 0;
    };

    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TreeEntry& e = m_entries[i];
        if (e.kind != TreeEntry::Kind::File || e.size == 0)
            continue;
        FilePlan& p = m_plans[i];
        if (e.size <= m_options.smallFileLimit) {
            if (batchBytes + e.size > m_options.batchBytes && !batch.files.empty())
                closeBatch();
            p.kind = FilePlan::Kind::Whole;
            p.unit = m_units.size();
            p.part = batch.files.size();
            batch.files.push_back(i);
            batchBytes += e.size;
            if (batch.files.size() >= m_options.batchFiles || batchBytes >= m_options.batchBytes)
                closeBatch();
        } else {
            closeBatch();
            p.kind = FilePlan::Kind::Pieces;
            p.unit = m_units.size();
            for (std::uint64_t offset = 0; offset < e.size; offset += m_options.pieceSize) {
                Unit piece;
                piece.isPiece = true;
                piece.file = i;
                piece.offset = offset;
                piece.length = static_cast<std::size_t>(std::min<std::uint64_t>(m_options.pieceSize, e.size - offset));
                piece.last = offset + piece.length >= e.size;
                m_units.push_back(std::move(piece));
            }
            p.units = m_units.size() - p.unit;
        }
    }
    closeBatch();
}

void CompressionPipeline::start()
{
    // The workers never see SIGINT, SIGTERM or SIGHUP (they inherit this
    // thread's mask while it is blocked): a handler that cleans up the archive
    // then runs on the writing thread, in step with it (see ArchiveFile).
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &cleanupSignals(), &previous);
    for (unsigned i = 0; i < m_workerCount; ++i)
        m_threads.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CompressionPipeline::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workAvailable.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

void CompressionPipeline::work()
{
    std::unique_ptr<Deflater> deflater;
    std::vector<std::uint8_t> buffer;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workAvailable.wait(
            lock, [this] { return m_stopping || m_next >= m_units.size() || m_next < m_released + m_options.window; });
        if (m_stopping || m_next >= m_units.size())
            return;
        const std::size_t u = m_next++;
        lock.unlock();

        UnitResult result;
        try {
            if (!deflater)
                deflater = std::make_unique<Deflater>(m_options.level);
            result = run(m_units[u], *deflater, buffer);
        } catch (const std::bad_alloc&) {
            result = UnitResult{};
            result.error = "out of memory";
        } catch (const std::exception& e) {
            result = UnitResult{};
            result.error = std::string("internal error: ") + e.what();
        }

        lock.lock();
        Slot& slot = m_slots[u % m_options.window];
        slot.result = std::move(result);
        slot.unit = u;
        slot.ready = true;
        m_unitDone.notify_all();
    }
}

const UnitResult& CompressionPipeline::wait(std::size_t unit)
{
    std::unique_lock lock(m_mutex);
    if (unit > m_released) {
        for (std::size_t k = m_released; k < unit; ++k) {
            Slot& slot = m_slots[k % m_options.window];
            if (slot.unit == k) {
                slot.result = UnitResult{}; // frees the compressed data
                slot.ready = false;
            }
        }
        m_released = unit;
        m_workAvailable.notify_all();
    }
    Slot& slot = m_slots[unit % m_options.window];
    m_unitDone.wait(lock, [&] { return slot.ready && slot.unit == unit; });
    return slot.result;
}

UnitResult CompressionPipeline::run(const Unit& unit, Deflater& deflater, std::vector<std::uint8_t>& buffer) const
{
    UnitResult result;
    if (!unit.isPiece) {
        result.parts.resize(unit.files.size());
        for (std::size_t i = 0; i < unit.files.size(); ++i) {
            const TreeEntry& e = m_entries[unit.files[i]];
            result.error = readWhole(e, buffer);
            if (!result.error.empty())
                return result;
            CompressedData& part = result.parts[i];
            part.size = e.size;
            part.crc = crc32Update(0, buffer.data(), static_cast<std::size_t>(e.size));
            if (!deflater.whole(buffer.data(), static_cast<std::size_t>(e.size), part.bytes))
                throw std::bad_alloc();
        }
        return result;
    }

    const TreeEntry& e = m_entries[unit.file];
    const bool zlib = m_options.pieces == PipelineOptions::Pieces::ZlibWithDictionary;
    // zlib's pieces also read the 32 KiB before them, their dictionary.
    const std::uint64_t from = zlib && unit.offset > kDictionary ? unit.offset - kDictionary : zlib ? 0 : unit.offset;
    const std::size_t dictionary = static_cast<std::size_t>(unit.offset - from);
    result.error = readPiece(e, from, dictionary + unit.length, buffer);
    if (!result.error.empty())
        return result;
    result.parts.resize(1);
    CompressedData& part = result.parts[0];
    part.size = unit.length;
    const std::uint8_t* data = buffer.data() + dictionary;
    part.crc = crc32Update(0, data, unit.length);
    const bool ok = zlib ? deflater.piece(buffer.data(), dictionary, data, unit.length, unit.last, part.bytes)
                         : deflater.pieceLibdeflate(data, unit.length, unit.last, part.bytes);
    if (!ok)
        throw std::runtime_error("compressing a piece of '" + e.path + "' failed");
    return result;
}

std::string CompressionPipeline::readWhole(const TreeEntry& entry, std::vector<std::uint8_t>& buffer) const
{
    std::string error;
    const UniqueFd fd = m_tree.openFile(entry, error);
    if (!fd.valid())
        return error;
    const std::size_t size = static_cast<std::size_t>(entry.size);
    if (buffer.size() < size)
        buffer.resize(size);
    if (!readFully(fd.get(), entry.path, 0, buffer.data(), size, error))
        return error;
    return {};
}

std::string CompressionPipeline::readPiece(const TreeEntry& entry, std::uint64_t from, std::size_t length,
                                           std::vector<std::uint8_t>& buffer) const
{
    std::string error;
    const UniqueFd fd = m_tree.openFile(entry, error);
    if (!fd.valid())
        return error;
    if (buffer.size() < length)
        buffer.resize(length);
    if (!readFully(fd.get(), entry.path, from, buffer.data(), length, error))
        return error;
    return {};
}

} // namespace ditto

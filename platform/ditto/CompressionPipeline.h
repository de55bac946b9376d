#pragma once
// Compresses the files of a FileTree on a pool of worker threads and hands the
// results out IN ORDER, one work unit after the other, to the single thread
// that writes the archive.
//
// Work units, in archive order:
// - a batch: consecutive small files (each at most smallFileLimit bytes),
//   each compressed whole with libdeflate into its own result;
// - a piece: pieceSize bytes of one large file, compressed so that the
//   pieces of the file join into one deflate stream (see Deflater).
// Workers take units in order. At most `window` units are taken but not yet
// released by the writer, so however far the workers could run ahead, memory
// stays bounded: about window x (largest unit) for results, plus each worker's
// own input and output buffers.
#include "platform/ditto/Deflater.h"
#include "platform/ditto/FileTree.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ditto {

struct PipelineOptions {
    // How the pieces of a large file are compressed (see Deflater).
    enum class Pieces { Libdeflate, ZlibWithDictionary };

    unsigned workers = 0;                  // 0: one per core this process may run on
    int level = 6;                         // deflate level, 1..9
    std::size_t smallFileLimit = 2u << 20; // files up to this are compressed whole
    std::size_t pieceSize = 1u << 20;      // larger files go in pieces of this size
    std::size_t batchBytes = 1u << 20;     // a batch of small files holds about this much
    std::size_t batchFiles = 512;          // ... and at most this many files
    std::size_t window = 0;                // 0: 2 x workers + 2
    Pieces pieces = Pieces::Libdeflate;
};

// The compressed data of one file, or of one piece of a file.
struct CompressedData {
    std::vector<std::uint8_t> bytes; // raw deflate
    std::uint32_t crc = 0;           // CRC-32 of the uncompressed bytes
    std::uint64_t size = 0;          // uncompressed length
};

struct UnitResult {
    std::vector<CompressedData> parts; // one per file of a batch; one for a piece
    std::string error;                 // set when the unit failed (a read error, ...)
};

// Where a file's compressed data will come from.
struct FilePlan {
    enum class Kind { Empty, Whole, Pieces };
    Kind kind = Kind::Empty;
    std::size_t unit = 0;  // Whole: its batch; Pieces: its first piece
    std::size_t part = 0;  // Whole: its place in the batch
    std::size_t units = 0; // Pieces: how many
};

class CompressionPipeline {
public:
    // Compresses the files of tree, which must outlive the pipeline (the
    // files are read through it, see FileTree::OpenFile).
    CompressionPipeline(const FileTree& tree, PipelineOptions options);
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    // The plan for entry i of the tree (Empty for folders, links and empty files).
    const FilePlan& Plan(std::size_t entry) const { return plans_[entry]; }
    std::size_t UnitCount() const { return units_.size(); }
    unsigned WorkerCount() const { return workerCount_; }

    // Starts the workers. Called once.
    void Start();

    // Waits for unit u and returns its result. Units before u are released:
    // their results are freed and the workers may move on. Call with u never
    // decreasing. The reference is valid until a later unit is waited for.
    const UnitResult& Wait(std::size_t unit);

    // Stops the workers (those busy finish their current unit) and joins them.
    void Stop();

    // The number of cores this process may run on (its CPU affinity).
    static unsigned AvailableCores();

private:
    struct Unit {
        std::vector<std::size_t> files; // batch: entry indices
        std::size_t file = 0;           // piece: entry index
        std::uint64_t offset = 0;       // piece: where it starts in the file
        std::size_t length = 0;         // piece: its length
        bool last = false;              // piece: the file's last piece
        bool isPiece = false;
    };
    struct Slot {
        std::size_t unit = SIZE_MAX;
        bool ready = false;
        UnitResult result;
    };

    void Plan();
    void Work();
    UnitResult Run(const Unit& unit, Deflater& deflater, std::vector<std::uint8_t>& buffer) const;
    std::string ReadWhole(const TreeEntry& entry, std::vector<std::uint8_t>& buffer) const;
    std::string ReadPiece(const TreeEntry& entry, std::uint64_t from, std::size_t length,
                          std::vector<std::uint8_t>& buffer) const;

    const FileTree& tree_;
    const std::vector<TreeEntry>& entries_;
    PipelineOptions options_;
    unsigned workerCount_ = 1;
    std::vector<FilePlan> plans_;
    std::vector<Unit> units_;

    std::mutex mutex_;
    std::condition_variable workAvailable_; // workers wait here for a unit inside the window
    std::condition_variable unitDone_;      // the writer waits here for its unit
    std::vector<Slot> slots_;               // unit u lives in slots_[u % window]
    std::size_t next_ = 0;                  // the next unit to hand to a worker
    std::size_t released_ = 0;              // units before this one are done with
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace ditto

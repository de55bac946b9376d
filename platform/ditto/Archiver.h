#pragma once
// Writes the zip archive of a folder or file: walks the tree (FileTree),
// compresses the files in parallel (CompressionPipeline) and hands libzip the
// already-compressed data in archive order (libzip writes the zip format:
// headers, zip64 records, central directory), into an ArchiveFile that takes
// DST's name only when the archive is complete.
//
// libzip 1.7.3 takes pre-compressed data from a source whose ZIP_SOURCE_STAT
// reports comp_method ZIP_CM_DEFLATE (with the entry's compression left at
// its default): add_data() in zip_close.c then copies the bytes as they are
// and takes CRC-32 and size from the source's stat after reading. That is
// the "raw-write path" used here; no zip structure is written by hand except
// the 22-byte record of an archive with no entries (libzip writes no file at
// all for those).
//
// What each entry holds:
// - folders: a stored entry named "path/", also when empty;
// - symlinks: a stored entry whose data is the link's target, never
//   followed (so loops and dangling links are harmless);
// - files: deflate data (stored when empty);
// - all: "version made by" Unix and st_mode in the high 16 bits of the
//   external attributes (the MS-DOS folder bit too for folders), the
//   modification time as DOS time (local) and in an extended-timestamp extra
//   field (UTC, to the second), names in UTF-8 with the UTF-8 flag when they
//   are valid UTF-8, as raw bytes otherwise. zip64 where sizes, offsets or
//   the entry count need it.
//
// A failed run leaves no archive at DST: not the new one (never renamed into
// place), and not an older file of that name either, since the program that
// runs ditto takes an archive's presence as success. Only the regular file
// that stood at DST when the run started is removed: a folder, a symlink to
// anything, or whatever came to DST during the run stays as it was. Until the
// new archive is complete, an older one at DST is not touched; the new one
// takes the place of nothing else: not of a symlink, nor of an item that came
// to DST during the run (see ArchiveFile).
#include "platform/ditto/ArchiveFile.h"
#include "platform/ditto/CompressionPipeline.h"
#include "platform/ditto/FileTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ditto {

struct ArchiveOptions {
    std::string source;
    std::string destination;
    bool keepParent = false;
    PipelineOptions pipeline;
    ArchiveFile::TempKind temporary = ArchiveFile::TempKind::Unnamed;
    // For tests: called when the finished archive is about to take DST's name.
    std::function<void()> beforeTakingTheName;
};

class Archiver {
public:
    explicit Archiver(ArchiveOptions options);
    ~Archiver();
    Archiver(const Archiver&) = delete;
    Archiver& operator=(const Archiver&) = delete;

    // Writes the archive. On failure returns false with Error() set.
    bool Run();

    const std::string& Error() const { return error_; }
    // Things left out (special files), one sentence each.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    struct EntrySource; // the libzip source of one file's compressed data

    bool Write(const FileTree& tree);
    bool AddEntry(struct zip* archive, const TreeEntry& entry, std::size_t index);
    void RemoveStaleDestination();
    bool Fail(std::string message);

    static zip_int64_t EntryCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);

    ArchiveOptions options_;
    DestinationAtStart atStart_; // what stood at DST when Run() started
    std::string error_;
    std::vector<std::string> warnings_;
    CompressionPipeline* pipeline_ = nullptr;         // while Write() runs
    const std::vector<TreeEntry>* entries_ = nullptr; // while Write() runs
    std::vector<EntrySource> sources_;
    std::string sourceError_; // the first read or compression error, in words
};

} // namespace ditto

#pragma once
// Where libzip writes the archive: a libzip source (write side) over a file of
// ours, so that the output is atomic however the run ends.
//
// The archive is written to an unnamed temporary file in DST's folder
// (O_TMPFILE; a hidden ".NAME.XXXXXX" file where the file system cannot do
// that) and takes DST's name only when libzip commits the finished archive,
// through a link to a fresh temporary name and a rename() over DST. A failed
// or interrupted run therefore leaves neither DST nor a temporary file (with
// O_TMPFILE even a killed one; the named fallback is removed on failure and
// on SIGINT, SIGTERM and SIGHUP).
//
// libzip's own file source would also write to a temporary name and rename,
// but leaves that name behind when the process is killed, and writes through
// stdio in 8 KiB pieces; this one buffers 1 MiB and owns its temporary file.
#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>
#include <zip.h>

namespace ditto {

class ArchiveFile {
public:
    enum class TempKind { Unnamed, Named }; // Unnamed falls back to Named when not possible

    explicit ArchiveFile(std::string destination, TempKind kind = TempKind::Unnamed);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // A new libzip source over this file; zip_open_from_source() takes it over.
    // The ArchiveFile must outlive the zip_t.
    zip_source_t* MakeSource(zip_error_t* error);

    // Writes an archive with no entries (libzip writes nothing at all for
    // one): only the end of central directory record. Atomic like the rest.
    bool WriteEmptyArchive();

    // A sentence on what went wrong, empty when nothing did (or libzip knows better).
    const std::string& Error() const { return message_; }

    // The folder DST is in (".") for a bare name.
    static std::string FolderOf(const std::string& path);

    // The mode bits a new file gets (0666 less the umask).
    static mode_t NewFileMode();

private:
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command);

    bool Begin();
    bool Write(const std::uint8_t* data, std::size_t length);
    bool Flush();
    bool Commit();
    void Rollback();
    bool Fail(int zipError, int systemError, const std::string& message);

    std::string destination_;
    TempKind kind_;
    int fd_ = -1;
    std::string tempName_; // a named temporary file that exists now (to remove on failure)
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0; // file offset of buffer_[0]
    std::uint64_t position_ = 0;    // where the next write goes
    std::uint64_t end_ = 0;         // the file's length so far
    zip_error_t zipError_;
    std::string message_;
};

// Makes SIGINT, SIGTERM and SIGHUP remove a named temporary archive before
// the process ends. Given the run's destination (and source), they also
// remove an older regular file at the destination, as a failed run does (see
// RemoveOlderDestination), until the new archive has taken its name; from
// then on the destination is this run's archive and stays. For the ditto
// program; a library user decides for itself.
void InstallSignalCleanup(const std::string& destination = {}, const std::string& source = {});

// Removes a regular file at destination, unless it is source itself (ditto
// -c -k file file): the program that runs ditto takes an archive's presence
// as success, so a failed run must not leave an older one there. Anything
// else at destination (a folder, a symlink to anything or to nothing) is left
// exactly as it is. Returns whether something was removed. Async-signal-safe.
bool RemoveOlderDestination(const char* destination, const char* source);

// The signals that InstallSignalCleanup() handles.
const sigset_t& CleanupSignals();

} // namespace ditto

#pragma once
// Where libzip writes the archive: a libzip source (write side) over a file of
// ours, so that the output is atomic however the run ends.
//
// The archive is written to an unnamed temporary file in DST's folder
// (O_TMPFILE; a hidden ".NAME.XXXXXX" file where the file system cannot do
// that) and takes DST's name only when libzip commits the finished archive,
// through a link to a fresh temporary name and a rename of that name to DST.
// Where a regular file stood at DST when the run started (an older archive),
// the rename takes its place in one step. Otherwise the rename never
// replaces (RENAME_NOREPLACE, or a link and an unlink where the file system
// refuses the flag, or where it has hard links neither, a check that the name
// is free and a plain rename): an item at DST, a link or one that came there
// during the run, is somebody else's and stays as it is, and the commit fails. A
// failed or interrupted run therefore leaves neither DST nor a temporary file
// (with O_TMPFILE even a killed one; the named fallback is removed on failure
// and on SIGINT, SIGTERM and SIGHUP).
//
// libzip's own file source would also write to a temporary name and rename,
// but leaves that name behind when the process is killed, and writes through
// stdio in 8 KiB pieces; this one buffers 1 MiB and owns its temporary file.
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace ditto {

// The regular file that stood at a run's destination when the run started,
// seen with lstat (a link is no file here, whatever it leads to); none when
// nothing stood there, or something else did.
struct DestinationAtStart {
    bool regularFile = false;
    dev_t device = 0; // which file
    ino_t inode = 0;
};

// Notes what stands at destination now, as what stood there when a run
// started; the signal cleanup of that destination (InstallSignalCleanup)
// goes by this note from then on.
DestinationAtStart NoteDestinationAtStart(const std::string& destination);

class ArchiveFile {
public:
    enum class TempKind { Unnamed, Named }; // Unnamed falls back to Named when not possible

    ArchiveFile(std::string destination, DestinationAtStart atStart, TempKind kind = TempKind::Unnamed);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // A new libzip source over this file; zip_open_from_source() takes it over.
    // The ArchiveFile must outlive the zip_t.
    zip_source_t* MakeSource(zip_error_t* error);

    // For tests: called when the finished archive is about to take DST's
    // name, to change what stands there at that very moment.
    void SetBeforeTakingTheName(std::function<void()> call) { beforeTakingTheName_ = std::move(call); }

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
    bool TakeTheName();
    void Rollback();
    bool Fail(int zipError, int systemError, const std::string& message);

    std::string destination_;
    DestinationAtStart atStart_;
    TempKind kind_;
    std::function<void()> beforeTakingTheName_;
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
// remove the older regular file that stood at the destination, as a failed
// run does (see RemoveOlderDestination), until the new archive has taken its
// name; from then on the destination is this run's archive and stays. What
// stood there is noted now, and again when a run starts
// (NoteDestinationAtStart). For the ditto program; a library user decides
// for itself.
void InstallSignalCleanup(const std::string& destination = {}, const std::string& source = {});

// Removes the regular file at destination when it is the very file that
// stood there when the run started (atStart: same device and inode), unless
// it is source itself (ditto -c -k file file): the program that runs ditto
// takes an archive's presence as success, so a failed run must not leave an
// older one there. Anything else at destination (a folder, a symlink to
// anything or to nothing, a file that came there during the run) is left
// exactly as it is. Returns whether something was removed. Async-signal-safe.
bool RemoveOlderDestination(const char* destination, const char* source, const DestinationAtStart& atStart);

// The signals that InstallSignalCleanup() handles.
const sigset_t& CleanupSignals();

} // namespace ditto

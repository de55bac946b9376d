#pragma once
// The list of what goes into the archive: a walk of SRC that never follows a
// symlink below SRC itself, in a fixed order (a folder before its contents,
// names in byte order), so the same tree always gives the same archive.
//
// The walk keeps SRC's folder open for as long as the FileTree lives, and the
// files it lists are read through that folder (OpenFile), never by their
// paths: a folder of the tree swapped for a symlink, or a file replaced, while
// ditto runs makes the read fail instead of taking bytes from elsewhere.
#include "platform/ditto/UniqueFd.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ditto {

struct TreeEntry {
    enum class Kind { Directory, File, Symlink };
    Kind kind = Kind::File;
    std::string name;       // archive name; a folder's ends in '/'
    std::string path;       // where it is, for messages (files only; empty otherwise)
    std::string linkTarget; // a symlink's target, as stored in the link
    mode_t mode = 0;        // st_mode: type and permission bits
    std::time_t mtime = 0;
    std::uint64_t size = 0; // a file's length at the time of the walk
    dev_t device = 0;       // files: the file the walk saw, the only one OpenFile() opens
    ino_t inode = 0;
};

class FileTree {
public:
    // The longest name a zip entry can have: its length is a 16-bit field.
    static constexpr std::size_t kMaxNameLength = 0xFFFF;
    // How many levels of folders below SRC the walk goes into. A deeper
    // folder's name (two bytes a level at the least) is longer than any path
    // can be, so nothing could extract it by its name, and the names the walk
    // keeps grow with the square of the depth.
    static constexpr std::size_t kMaxDepth = PATH_MAX / 2;

    // Lists SRC. With keepParent the first entry is SRC's own folder (or file)
    // name; without it a folder's contents are listed without it. A symlink
    // named as SRC itself is followed (as on any command line); links below
    // it are listed as links. Special files (FIFOs, sockets, devices) are
    // skipped and reported in Skipped(). Returns false with Error() set when
    // something cannot be listed, when the tree changes under the walk, and
    // for a tree deeper than kMaxDepth or a name longer than kMaxNameLength.
    // The walk holds at most four descriptors open, however deep the tree.
    bool Walk(const std::string& source, bool keepParent);

    const std::vector<TreeEntry>& Entries() const { return entries_; }
    const std::vector<std::string>& Skipped() const { return skipped_; }
    const std::string& Error() const { return error_; }

    // Opens a file of Entries() for reading: found from SRC's folder one
    // folder at a time, through no symlink, and only when it is still the
    // file the walk listed (device and inode). Otherwise returns no descriptor
    // and says why in error. Safe to call from several threads at once; holds
    // at most two descriptors besides the one it returns.
    UniqueFd OpenFile(const TreeEntry& entry, std::string& error) const;

    // The name SRC goes by in the archive: its last path component, with the
    // real name looked up for "." and "..".
    static std::string TopName(const std::string& source);

private:
    bool WalkFolders(const std::string& rootPath, std::string prefix);
    bool Fail(const std::string& what, const std::string& path, int error);
    bool FailChanged(const std::string& path);

    UniqueFd root_;                // SRC's folder; none when SRC is a file
    std::size_t prefixLength_ = 0; // of the names' leading "SRC/" (keepParent)
    std::vector<TreeEntry> entries_;
    std::vector<std::string> skipped_;
    std::string error_;
};

} // namespace ditto

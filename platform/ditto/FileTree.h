#pragma once
// The list of what goes into the archive: a walk of SRC that never follows a
// symlink below SRC itself, in a fixed order (a folder before its contents,
// names in byte order), so the same tree always gives the same archive.
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fw::ditto {

struct TreeEntry {
    enum class Kind { Directory, File, Symlink };
    Kind kind = Kind::File;
    std::string name;       // archive name; a folder's ends in '/'
    std::string path;       // where to read it (files only; empty otherwise)
    std::string linkTarget; // a symlink's target, as stored in the link
    mode_t mode = 0;        // st_mode: type and permission bits
    std::time_t mtime = 0;
    std::uint64_t size = 0; // a file's length at the time of the walk
};

class FileTree {
public:
    // Lists SRC. With keepParent the first entry is SRC's own folder (or file)
    // name; without it a folder's contents are listed without it. A symlink
    // named as SRC itself is followed (as on any command line); links below
    // it are listed as links. Special files (FIFOs, sockets, devices) are
    // skipped and reported in skipped(). Returns false with error() set when
    // something cannot be listed.
    bool walk(const std::string& source, bool keepParent);

    const std::vector<TreeEntry>& entries() const { return m_entries; }
    const std::vector<std::string>& skipped() const { return m_skipped; }
    const std::string& error() const { return m_error; }

    // The name SRC goes by in the archive: its last path component, with the
    // real name looked up for "." and "..".
    static std::string topName(const std::string& source);

private:
    bool walkFolder(int folderFd, const std::string& path, const std::string& namePrefix);
    bool fail(const std::string& what, const std::string& path, int error);

    std::vector<TreeEntry> m_entries;
    std::vector<std::string> m_skipped;
    std::string m_error;
};

} // namespace fw::ditto

#pragma once
// Trees made byte for byte (names need not be UTF-8), the built archiver run
// without a shell, and trees listed back, for the fault tests.
#include <string>
#include <sys/types.h>
#include <vector>

namespace faults {

// Fresh folder removed at the end of the scope.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return path_ + '/' + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void MakeFolder(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path); // lstat: a link counts

// Every entry under root as "relative/path" plus "@target" for a link and
// "/" for a folder, sorted.
std::vector<std::string> Listing(const std::string& root);

// The bundle's own archiver, as the program runs it (-c -k --rsrc --keepParent).
std::string DittoPath();
std::vector<std::string> DittoArgs(const std::string& source, const std::string& archive);
// Runs argv (no shell); the exit status, 128 + signal when killed.
int RunProgram(const std::vector<std::string>& argv, long* maxRssKb = nullptr);
// Starts argv in the background; its process id.
pid_t Start(const std::vector<std::string>& argv);

// A volume of its own at a folder for the scope, so that writes there meet
// a real fault: a small empty tmpfs (to fill up), or the folder as it is,
// bound read-only. Mounting takes root, as the tests run; Mounted() says
// whether it took, and a test asserts it. Unmounted at the end of the scope.
class ScopedMount {
public:
    static constexpr size_t kSmallVolume = 256 * 1024;
    enum class Kind { SmallVolume, ReadOnly };
    ScopedMount(const std::string& folder, Kind kind);
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// An exFAT volume through FUSE (exfat-fuse) mounted at a folder for the
// scope, as a memory card or a disk shared with other systems is: a small
// image on a loop device. Its file system has no rename that never
// replaces, no hard links and no symbolic links. Unmounted at the end of
// the scope; the loop device frees itself once the volume is unmounted.
class ScopedExFatVolume {
public:
    // Why this machine cannot mount one (it takes root, /dev/fuse, loop
    // devices, exfat-fuse and exfatprogs); "" when it can.
    static std::string WhyNot();
    explicit ScopedExFatVolume(const std::string& folder);
    ~ScopedExFatVolume();
    ScopedExFatVolume(const ScopedExFatVolume&) = delete;
    ScopedExFatVolume& operator=(const ScopedExFatVolume&) = delete;
    bool Mounted() const { return mounted_; }
    // Why it was not mounted.
    const std::string& Error() const { return error_; }

private:
    std::string folder_;
    std::string error_;
    bool mounted_ = false;
};

// Writes a file into folder until its volume is full (ENOSPC); whether it got there.
bool FillUp(const std::string& folder);

// While it lives, no file of this process grows past bytes. A write beyond
// raises SIGXFSZ, which ends the process unless it is ignored (the
// program's application object ignores it, so that the write fails with
// EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long old_ = 0;
};

} // namespace faults

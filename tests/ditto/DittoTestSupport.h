#pragma once
// Helpers for the ditto tests: a temporary folder per test, making trees,
// running programs (the built ditto, Info-ZIP unzip) and comparing trees.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ditto::test {

// The built program (its path comes from the build).
std::string dittoPath();

// A fresh folder, removed with everything in it at the end of the scope
// (however deep: see removeTree).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void makeFolder(const std::string& path, mode_t mode = 0755);
void writeFile(const std::string& path, const std::string& data, mode_t mode = 0644);
void makeSymlink(const std::string& target, const std::string& path);
void setTime(const std::string& path, std::time_t when);
std::string readFile(const std::string& path);
bool exists(const std::string& path);                         // lstat: a dangling link exists
std::vector<std::string> listFolder(const std::string& path); // names, sorted
// Removes a folder and everything in it, at any depth (one folder open at a
// time, never a long path), giving back the write bits a test took away.
void removeTree(const std::string& path);

// Trees deeper than any path can name, made and changed with *at calls.
// Makes `levels` folders named `name`, each inside the one before, inside folder.
void makeNestedFolders(const std::string& folder, std::size_t levels, const std::string& name);
// Calls use with the innermost of those folders open (folder itself for 0 levels).
void inNestedFolder(const std::string& folder, std::size_t levels, const std::string& name,
                    const std::function<void(int folderFd)>& use);
void writeFileAt(int folderFd, const std::string& name, const std::string& data, mode_t mode = 0644);

// Deterministic data: text-like (compressible) or noise (incompressible).
std::string textData(std::size_t size, std::uint64_t seed);
std::string noiseData(std::size_t size, std::uint64_t seed);

struct RunResult {
    int status = -1; // exit status; 128 + signal when killed
    std::string out;
    std::string err;
};
// Runs argv[0] with the arguments, no shell involved; extraEnv as NAME=value.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// Runs a command line through /bin/sh -c, as the program's Shell.Execute does.
RunResult runShell(const std::string& commandLine);
// One word for /bin/sh whatever the characters: single-quoted, ' as '\''.
std::string shellQuote(const std::string& s);

// Extracts an archive with Info-ZIP unzip into a folder (UTF-8 locale).
// controlCharacters: pass -^, without which unzip replaces control
// characters (newline, tab, ...) in names by design.
RunResult unzipInto(const std::string& archive, const std::string& folder, bool controlCharacters = false);
// The entry names an archive lists, in archive order, via `zipinfo -1`.
std::vector<std::string> zipNames(const std::string& archive);

// An archive's entries as a zip reader (libzip) sees them, for names no
// path-based tool takes: name, data, and the Unix mode from the attributes.
struct ZipEntry {
    std::string name;
    std::string data;
    mode_t mode = 0;
};
std::vector<ZipEntry> zipEntries(const std::string& archive);

// Compares two trees: the same names, kinds, permission bits, file bytes,
// link targets and (for files and folders) modification times. Returns the
// differences, one line each; empty when the trees are the same.
std::vector<std::string> compareTrees(const std::string& expected, const std::string& actual, bool compareTimes = true);

bool isRoot();

} // namespace ditto::test

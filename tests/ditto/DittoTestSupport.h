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
std::string DittoPath();

// A fresh folder, removed with everything in it at the end of the scope
// (however deep: see RemoveTree).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void MakeFolder(const std::string& path, mode_t mode = 0755);
void WriteFile(const std::string& path, const std::string& data, mode_t mode = 0644);
void MakeSymlink(const std::string& target, const std::string& path);
void SetTime(const std::string& path, std::time_t when);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);                         // lstat: a dangling link exists
std::vector<std::string> ListFolder(const std::string& path); // names, sorted
// Removes a folder and everything in it, at any depth (one folder open at a
// time, never a long path), giving back the write bits a test took away.
void RemoveTree(const std::string& path);

// Trees deeper than any path can name, made and changed with *at calls.
// Makes `levels` folders named `name`, each inside the one before, inside folder.
void MakeNestedFolders(const std::string& folder, std::size_t levels, const std::string& name);
// Calls use with the innermost of those folders open (folder itself for 0 levels).
void InNestedFolder(const std::string& folder, std::size_t levels, const std::string& name,
                    const std::function<void(int folderFd)>& use);
void WriteFileAt(int folderFd, const std::string& name, const std::string& data, mode_t mode = 0644);

// Deterministic data: text-like (compressible) or noise (incompressible).
std::string TextData(std::size_t size, std::uint64_t seed);
std::string NoiseData(std::size_t size, std::uint64_t seed);

struct RunResult {
    int status = -1; // exit status; 128 + signal when killed
    std::string out;
    std::string err;
};
// Runs argv[0] with the arguments, no shell involved; extraEnv as NAME=value.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// Runs a command line through /bin/sh -c, as the program's Shell.Execute does.
RunResult RunShell(const std::string& commandLine);
// One word for /bin/sh whatever the characters: single-quoted, ' as '\''.
std::string ShellQuote(const std::string& s);

// Extracts an archive with Info-ZIP unzip into a folder (UTF-8 locale).
// controlCharacters: pass -^, without which unzip replaces control
// characters (newline, tab, ...) in names by design.
RunResult UnzipInto(const std::string& archive, const std::string& folder, bool controlCharacters = false);
// The entry names an archive lists, in archive order, via `zipinfo -1`.
std::vector<std::string> ZipNames(const std::string& archive);

// An archive's entries as a zip reader (libzip) sees them, for names no
// path-based tool takes: name, data, and the Unix mode from the attributes.
struct ZipEntry {
    std::string name;
    std::string data;
    mode_t mode = 0;
};
std::vector<ZipEntry> ZipEntries(const std::string& archive);

// Compares two trees: the same names, kinds, permission bits, file bytes,
// link targets and (for files and folders) modification times. Returns the
// differences, one line each; empty when the trees are the same.
std::vector<std::string> CompareTrees(const std::string& expected, const std::string& actual, bool compareTimes = true);

bool IsRoot();

} // namespace ditto::test

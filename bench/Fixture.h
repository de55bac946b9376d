#pragma once
// A reproducible application bundle for benchmarking the archiver: the same
// bytes on every machine (a fixed-seed generator, no system files), shaped
// like a real Mac application: hundreds of text files (sources, strings,
// plists), incompressible media, an executable, a framework folder with the
// usual symlinks (Versions/Current -> A and the top-level links), small
// localization files, an empty folder and an empty file.
#include <cstdint>
#include <string>

namespace bench {

struct FixtureSummary {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t symlinks = 0;
};

// Writes the bundle at `bundle` (which must not exist yet). scale 1.0 gives
// about 150 MB; smaller scales shrink every file count and size.
// Throws std::runtime_error on a file system error.
FixtureSummary MakeFixture(const std::string& bundle, double scale = 1.0);

} // namespace bench

// Google Benchmark of the archiver core: the whole archive of a scaled-down
// fixture bundle by worker count, and the two deflate paths by level.
// Run by hand: build with -DFEEDWRIGHT_BENCH=ON, then bench/ditto_benchmark.
// DITTO_BENCH_SCALE (default 0.2, about 30 MB) sets the fixture's size.
#include "platform/ditto/Archiver.h"
#include "platform/ditto/Deflater.h"
#include "Fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// One fixture bundle in a fresh temporary folder, built once and removed with its folder when the
// object is destroyed.
struct FixtureFolder {
    std::string root;
    std::string bundle;
    bench::FixtureSummary summary;

    FixtureFolder()
    {
        // mkdtemp replaces the XXXXXX in place, so it edits the string's own buffer through
        // data().
        std::string pattern = (std::filesystem::temp_directory_path() / "ditto-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        bundle = root + "/Fixture.app";
        const char* scale = std::getenv("DITTO_BENCH_SCALE");
        // An unset DITTO_BENCH_SCALE gives 0.2; text that is not a number gives 0, which
        // MakeFixture's rounding floors to 1 for every count and size.
        summary = bench::MakeFixture(bundle, scale ? std::atof(scale) : 0.2);
    }
    ~FixtureFolder() { std::filesystem::remove_all(root); }
};

FixtureFolder& Fixture()
{
    // A function-local static: built on the first call by whichever benchmark runs first, shared
    // by all of them, destroyed at program exit.
    static FixtureFolder f;
    return f;
}

void BM_Archive(benchmark::State& state)
{
    FixtureFolder& f = Fixture();
    ditto::ArchiveOptions options;
    options.source = f.bundle;
    options.destination = f.root + "/Fixture.app.zip";
    options.keepParent = true;
    options.pipeline.workers = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        // A new Archiver per iteration, so each pass makes a whole archive to the same
        // destination.
        ditto::Archiver archiver(options);
        if (!archiver.Run())
            state.SkipWithError(archiver.Error().c_str());
    }
    // Throughput counts only the fixture's file contents, not names, folders or symlinks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.summary.bytes));
    // archive_MB is read from the file left by the last iteration.
    state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size(options.destination)) / 1e6;
}
// UseRealTime measures wall time, which includes work on the worker threads that the calling
// thread's CPU time would miss.
BENCHMARK(BM_Archive)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two ways to compress the pieces of large files, on one worker (their cost)
// with their archive sizes: 0 libdeflate made joinable, 1 zlib with dictionaries.
void BM_ArchivePieces(benchmark::State& state)
{
    FixtureFolder& f = Fixture();
    ditto::ArchiveOptions options;
    options.source = f.bundle;
    options.destination = f.root + "/Pieces.zip";
    options.keepParent = true;
    options.pipeline.workers = 1;
    // Argument 0 selects libdeflate; any other value selects zlib with dictionaries.
    options.pipeline.pieces = state.range(0) == 0 ? ditto::PipelineOptions::Pieces::Libdeflate
                                                  : ditto::PipelineOptions::Pieces::ZlibWithDictionary;
    for (auto _ : state) {
        ditto::Archiver archiver(options);
        if (!archiver.Run())
            state.SkipWithError(archiver.Error().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.summary.bytes));
    state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size(options.destination)) / 1e6;
}
BENCHMARK(BM_ArchivePieces)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string SampleText()
{
    // The fixture's own text: the first large text file is representative.
    FixtureFolder& f = Fixture();
    const std::string path = f.bundle + "/Contents/Resources/logs/history.log";
    // Reads at most the first 1 MiB of the log; a missing file gives an empty string.
    std::string data(1u << 20, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    const std::size_t n = file ? std::fread(data.data(), 1, data.size(), file) : 0;
    if (file)
        std::fclose(file);
    data.resize(n);
    return data;
}

void BM_DeflateWhole(benchmark::State& state)
{
    const std::string text = SampleText();
    ditto::Deflater deflater(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out;
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    for (auto _ : state)
        deflater.Whole(in, text.size(), out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Output size left after the last iteration divided by the input size; below 1 means the data
    // shrank.
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(text.size());
}
// Levels 4 to 8, one benchmark each.
BENCHMARK(BM_DeflateWhole)->DenseRange(4, 8, 1);

void BM_DeflatePiece(benchmark::State& state)
{
    const std::string text = SampleText();
    ditto::Deflater deflater(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out;
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    // The first 32 KiB, deflate's largest back-reference distance, serve as the dictionary; only
    // the remainder is compressed and counted.
    const std::size_t dictionary = 32 * 1024;
    for (auto _ : state)
        deflater.Piece(in, dictionary, in + dictionary, text.size() - dictionary, false, out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (text.size() - dictionary)));
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(text.size() - dictionary);
}
BENCHMARK(BM_DeflatePiece)->DenseRange(4, 8, 1);

} // namespace

BENCHMARK_MAIN();

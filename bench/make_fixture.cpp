// make_fixture BUNDLE [SCALE]: writes the benchmark's application bundle.
#include "Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong usage, 1 when MakeFixture throws, 0 on success.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_fixture BUNDLE [SCALE]\n");
        return 2;
    }
    try {
        // atof gives 0 for text that is not a number, so a mistyped SCALE still builds a bundle
        // with every scaled count and size floored at 1.
        const double scale = argc == 3 ? std::atof(argv[2]) : 1.0;
        const bench::FixtureSummary s = bench::MakeFixture(argv[1], scale);
        std::printf("%llu bytes in %llu files, %llu folders, %llu symlinks\n", static_cast<unsigned long long>(s.bytes),
                    static_cast<unsigned long long>(s.files), static_cast<unsigned long long>(s.folders),
                    static_cast<unsigned long long>(s.symlinks));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}

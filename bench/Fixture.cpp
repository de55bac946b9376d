/*
 * Writes a benchmark bundle whose every byte comes from one seeded splitmix64 sequence.
 * MakeFixture makes the generator and lends it by reference to TextMaker, RandomBytes and
 * BinaryBytes. It creates each folder, file and symlink through Writer, which adds each one into
 * the FixtureSummary that MakeFixture returns. All draws come from that one sequence in call
 * order, so moving, adding or removing a draw in MakeFixture changes every file written after it.
 * A failing system call throws std::runtime_error with errno's text and leaves what was already
 * written on disk.
 */
#include "Fixture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// splitmix64: tiny, fast, and the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // Keeps the top 53 bits and divides by 2^53, so the result lies in [0, 1), never 1, and every
    // value is exact in a double.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t state_;
};

// Reads errno only when ok is false, so it must directly follow the failing call, before anything
// else can overwrite errno.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Thin wrapper over the POSIX calls that counts each created item into the caller's
// FixtureSummary; it holds a reference, so it must not outlive that summary.
class Writer {
public:
    explicit Writer(FixtureSummary& summary) : summary_(summary) {}

    void Folder(const std::string& path)
    {
        Check(mkdir(path.c_str(), 0755) == 0, "mkdir " + path);
        ++summary_.folders;
    }
    void File(const std::string& path, const std::string& data, mode_t mode = 0644)
    {
        // O_EXCL makes creation fail on an existing file, so leftover output raises an error
        // instead of being overwritten.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        Check(fd >= 0, "create " + path);
        std::size_t done = 0;
        // write may accept fewer bytes than asked, so the loop resumes from done until all of data
        // is written; empty data writes nothing and still creates the file.
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            Check(n > 0, "write " + path);
            done += static_cast<std::size_t>(n);
        }
        // open's mode is reduced by the process umask; fchmod sets the requested mode exactly, so
        // the 0755 executables stay executable.
        Check(fchmod(fd, mode) == 0, "chmod " + path);
        Check(close(fd) == 0, "close " + path);
        // A fixed time, so that archives of the fixture are the same every run.
        const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        Check(utimensat(AT_FDCWD, path.c_str(), times, 0) == 0, "utimensat " + path);
        ++summary_.files;
        summary_.bytes += data.size();
    }
    // The target is stored as given and not checked; a relative target resolves from the link's
    // own folder.
    void Link(const std::string& target, const std::string& path)
    {
        Check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
        ++summary_.symlinks;
    }

private:
    FixtureSummary& summary_;
};

// Pseudo-words from syllables, drawn with a Zipf-like skew: text that
// compresses like prose or source code (about 3:1 with deflate).
class TextMaker {
public:
    // Builds a fixed vocabulary of 6000 words, each of one to four syllables, drawing from the
    // shared generator before any text is made.
    explicit TextMaker(Random& random) : random_(random)
    {
        static const char* const syllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",  "sa",  "to",  "vi", "qua", "str",
                                                "ing", "er",  "on",  "al",  "ex",  "ed",  "pre", "de", "con", "ly",
                                                "get", "set", "app", "url", "key", "val", "win", "doc"};
        constexpr std::size_t syllableCount = sizeof(syllables) / sizeof(syllables[0]);
        for (int i = 0; i < 6000; ++i) {
            std::string word;
            const int parts = 1 + static_cast<int>(random_.Below(4));
            for (int p = 0; p < parts; ++p)
                word += syllables[random_.Below(syllableCount)];
            words_.push_back(word);
        }
    }

    std::string Make(std::size_t size)
    {
        static const char* const punctuation[] = {" ", " ", " ", " ", ", ", ". ", "; ", " = ", "(", ") ", " {", "}"};
        std::string out;
        out.reserve(size + 64);
        std::size_t lineLength = 0;
        while (out.size() < size) {
            // Zipf-like: small indices much more often.
            const double u = random_.Unit();
            // Cubing u skews toward the start: u = 0.5 gives 0.125 * 6000 = index 750, so half of
            // all picks land in the first eighth of the vocabulary.
            const std::size_t index = static_cast<std::size_t>(std::pow(u, 3.0) * static_cast<double>(words_.size()));
            out += words_[std::min(index, words_.size() - 1)];
            out += punctuation[random_.Below(sizeof(punctuation) / sizeof(punctuation[0]))];
            lineLength += 8;
            // Each word counts as 8 columns whatever its length, and the limit is 60 to 89, so a
            // line breaks after 8 words (limit 60..63, total 64) up to 12 words (limit 88 or 89,
            // total 96).
            if (lineLength > 60 + random_.Below(30)) {
                out += '\n';
                if (random_.Below(4) == 0)
                    out += "    ";
                lineLength = 0;
            }
        }
        // The loop overshoots by up to one word and separator; resize cuts to exactly size,
        // possibly mid-word.
        out.resize(size);
        return out;
    }

private:
    Random& random_;
    std::vector<std::string> words_;
};

// Each draw fills 8 bytes and the last chunk copies only the bytes left, so size 10 uses two draws
// and keeps 2 bytes of the second.
std::string RandomBytes(Random& random, std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t v = random.Next();
        std::memcpy(out.data() + i, &v, std::min<std::size_t>(8, size - i));
    }
    return out;
}

// Like machine code: a limited set of opcodes with random operands, symbol
// tables, zero padding and some packed data (about 2:1 with deflate).
std::string BinaryBytes(Random& random, std::size_t size)
{
    // 300 fixed opcode values; squaring Unit below favours low indices, so a few opcodes repeat
    // often.
    std::vector<std::uint32_t> opcodes;
    for (int i = 0; i < 300; ++i)
        opcodes.push_back(static_cast<std::uint32_t>(random.Next()));
    std::string out;
    out.reserve(size + 4096);
    while (out.size() < size) {
        // Picks a block kind out of 100: 70 instruction runs, 10 zero padding, 10 random packed
        // bytes, 10 NUL-terminated symbol names.
        const std::uint64_t kind = random.Below(100);
        if (kind < 70) { // a run of instructions
            for (int i = 0; i < 64; ++i) {
                const std::uint32_t op = opcodes[static_cast<std::size_t>(std::pow(random.Unit(), 2.0) * 300)];
                // Each instruction is the opcode's first 2 bytes in memory, followed by 1 to 3
                // bytes of a random operand.
                out.append(reinterpret_cast<const char*>(&op), 2);
                const std::uint64_t operand = random.Next();
                out.append(reinterpret_cast<const char*>(&operand), 1 + random.Below(3));
            }
        } else if (kind < 80) { // padding
            out.append(64 + random.Below(512), '\0');
        } else if (kind < 90) { // packed data
            out += RandomBytes(random, 128 + random.Below(512));
        } else { // symbol names
            out += "_OBJC_CLASS_$_SU" + std::to_string(random.Below(5000)) + "Updater";
            out += '\0';
        }
    }
    out.resize(size);
    return out;
}

// Rounds value * scale to the nearest integer, never below 1: scale 0.2 turns 700 files into 140,
// and 30 at scale 0.01 gives llround(0.3) = 0, raised to 1.
std::size_t Scaled(double scale, double value)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(value * scale)));
}

} // namespace

FixtureSummary MakeFixture(const std::string& bundle, double scale)
{
    FixtureSummary summary;
    Writer w(summary);
    Random random(20240601);
    TextMaker text(random);

    const std::string contents = bundle + "/Contents";
    w.Folder(bundle);
    w.Folder(contents);
    w.File(contents + "/Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                     "<key>CFBundleExecutable</key><string>Fixture</string>"
                                     "<key>CFBundleVersion</key><string>45</string></dict></plist>\n");
    w.File(contents + "/PkgInfo", "APPL????");

    // The executable.
    w.Folder(contents + "/MacOS");
    w.File(contents + "/MacOS/Fixture", BinaryBytes(random, Scaled(scale, 12e6)), 0755);

    // Resources: many text files of all sizes (1 KiB .. 512 KiB, log-uniform).
    const std::string resources = contents + "/Resources";
    w.Folder(resources);
    w.Folder(resources + "/docs");
    const std::size_t textFiles = Scaled(scale, 700);
    for (std::size_t i = 0; i < textFiles; ++i) {
        // 1024 * 512^u with u in [0, 1): u = 0.5 gives about 23 KiB, and sizes run from 1 KiB to
        // just under 512 KiB.
        const double size = 1024.0 * std::pow(512.0, random.Unit());
        char name[64];
        std::snprintf(name, sizeof(name), "/docs/page%04zu.txt", i);
        w.File(resources + name, text.Make(static_cast<std::size_t>(size)));
    }
    // One large log, compressed in pieces.
    w.Folder(resources + "/logs");
    w.File(resources + "/logs/history.log", text.Make(Scaled(scale, 24e6)));
    // Incompressible media.
    w.Folder(resources + "/media");
    // The count of 8 clips does not scale; only their sizes do, 2 MB to 9 MB at scale 1.
    for (int i = 0; i < 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "/media/clip%02d.bin", i);
        w.File(resources + name, RandomBytes(random, Scaled(scale, 2e6 + 1e6 * i)));
    }
    // Localizations: many tiny files.
    for (const char* language : {"en", "de", "fr", "ja", "es", "it", "nl", "pt", "sv", "zh_CN"}) {
        const std::string folder = resources + "/" + language + ".lproj";
        w.Folder(folder);
        for (int i = 0; i < static_cast<int>(Scaled(scale, 30)); ++i)
            w.File(folder + "/Strings" + std::to_string(i) + ".strings", text.Make(100 + random.Below(1900)));
    }
    w.Folder(resources + "/empty");
    w.File(resources + "/empty.txt", "");

    // A framework with the usual symlinks.
    const std::string framework = contents + "/Frameworks/Sparkle.framework";
    w.Folder(contents + "/Frameworks");
    w.Folder(framework);
    w.Folder(framework + "/Versions");
    w.Folder(framework + "/Versions/A");
    w.Folder(framework + "/Versions/A/Resources");
    w.File(framework + "/Versions/A/Sparkle", BinaryBytes(random, Scaled(scale, 8e6)), 0755);
    for (int i = 0; i < 20; ++i)
        w.File(framework + "/Versions/A/Resources/Info" + std::to_string(i) + ".plist",
               text.Make(500 + random.Below(8000)));
    w.Link("A", framework + "/Versions/Current");
    w.Link("Versions/Current/Sparkle", framework + "/Sparkle");
    w.Link("Versions/Current/Resources", framework + "/Resources");
    return summary;
}

} // namespace bench

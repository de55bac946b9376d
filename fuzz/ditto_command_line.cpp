// The archiver's command line, any arguments: refused with a message, or
// taken as exactly the one form, with SRC and DST as given.
#include "platform/ditto/CommandLine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "ditto command line: %s\n", what);
        abort();
    }
}

bool IsOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char* const known[] = {"-c", "-k", "--keepParent", "--rsrc", "--norsrc", "--sequesterRsrc", "--", "-x",
                                        "-",  ""};
    std::vector<std::string> args;
    while (in.remaining_bytes() > 0 && args.size() < 12) {
        if (in.ConsumeBool())
            args.emplace_back(known[in.ConsumeIntegralInRange<size_t>(0, std::size(known) - 1)]);
        else
            args.push_back(in.ConsumeRandomLengthString(40));
    }

    ditto::CommandLine parser;
    const auto invocation = parser.Parse(args);
    if (!invocation) {
        Check(!parser.Error().empty(), "a refusal without a message");
        return 0;
    }
    Check(parser.Error().empty(), "an accepted command with a message");
    Check(!invocation->source.empty() && !invocation->destination.empty(), "an empty path accepted");
    // The two paths are the last two arguments, as given.
    Check(args.size() >= 4, "accepted without -c, -k and two paths");
    Check(args[args.size() - 2] == invocation->source && args.back() == invocation->destination,
          "the paths are not the last two arguments");
    // Before them only the known options (and "--" at most once, last).
    bool sawC = false, sawK = false, sawKeep = false;
    const size_t optionCount = args.size() - 2;
    for (size_t i = 0; i < optionCount; ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            Check(i + 1 == optionCount, "an option after \"--\"");
            continue;
        }
        Check(a == "-c" || a == "-k" || a == "--keepParent" || a == "--rsrc" || a == "--norsrc" ||
                  a == "--sequesterRsrc",
              "an unknown option accepted");
        sawC |= a == "-c";
        sawK |= a == "-k";
        sawKeep |= a == "--keepParent";
    }
    Check(sawC && sawK, "accepted without -c and -k");
    Check(sawKeep == invocation->keepParent, "--keepParent misread");
    // Without "--", a path cannot look like an option.
    if (optionCount == 0 || args[optionCount - 1] != "--")
        Check(!IsOption(invocation->source) && !IsOption(invocation->destination), "an option taken as a path");
    return 0;
}

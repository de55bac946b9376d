#pragma once
// The one command form that the program runs through /usr/bin/ditto:
//
//     ditto -c -k [--rsrc|--norsrc|--sequesterRsrc] [--keepParent] SRC DST
//
// Options come in any order before SRC and DST; "--" ends the options, so a
// relative SRC that starts with '-' can still be named. Anything else (another
// ditto mode such as -x, an unknown option, a missing -c or -k, a wrong number
// of paths) is refused with a message meant for stderr.
#include <optional>
#include <string>
#include <vector>

namespace ditto {

struct Invocation {
    std::string source;      // SRC as given
    std::string destination; // DST as given
    bool keepParent = false; // --keepParent: the archive's top entry is SRC's own name
};

class CommandLine {
public:
    // Parses the arguments after the program name. On refusal, returns nullopt
    // and leaves the reason in Error().
    std::optional<Invocation> Parse(const std::vector<std::string>& args);

    const std::string& Error() const { return error_; }

    // The usage text (several lines, ends with a newline).
    static std::string Usage();

private:
    std::string error_;
};

} // namespace ditto

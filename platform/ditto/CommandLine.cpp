#include "platform/ditto/CommandLine.h"

namespace ditto {

std::string CommandLine::Usage()
{
    return "usage: ditto -c -k [--rsrc|--norsrc|--sequesterRsrc] [--keepParent] SRC DST\n"
           "  Writes a zip archive of SRC (a folder or a file) to DST.\n"
           "  --keepParent       the archive's top entry is SRC's own name\n"
           "  --rsrc, --norsrc, --sequesterRsrc\n"
           "                     accepted; Linux files have no resource forks to keep\n"
           "  This stand-in for the Mac tool supports this one form only.\n";
}

std::optional<Invocation> CommandLine::Parse(const std::vector<std::string>& args)
{
    error_.clear();
    bool create = false;
    bool zip = false;
    Invocation result;
    std::vector<std::string> paths;
    bool optionsEnded = false;

    for (const std::string& arg : args) {
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.push_back(arg);
            // The two paths close the command: an option after them is refused below.
            continue;
        }
        if (!paths.empty()) {
            error_ = "option '" + arg + "' after the paths; options come before SRC and DST";
            return std::nullopt;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-c") {
            create = true;
        } else if (arg == "-k") {
            zip = true;
        } else if (arg == "--keepParent") {
            result.keepParent = true;
        } else if (arg == "--rsrc" || arg == "--norsrc" || arg == "--sequesterRsrc") {
            // Resource forks and the extended attributes that --rsrc would keep
            // (or --sequesterRsrc would put in __MACOSX) do not exist on Linux
            // files, so there is nothing to keep, drop or sequester: accepted
            // for the program's command line and otherwise without effect.
        } else if (arg == "-x") {
            error_ = "extracting (-x) is not supported; only creating a zip (-c -k) is";
            return std::nullopt;
        } else {
            error_ = "unsupported option '" + arg + "'";
            return std::nullopt;
        }
    }

    if (!create) {
        error_ = "missing -c (this ditto only creates archives)";
        return std::nullopt;
    }
    if (!zip) {
        error_ = "missing -k (this ditto only writes zip archives)";
        return std::nullopt;
    }
    if (paths.size() != 2) {
        error_ = "expected two paths, SRC and DST, got " + std::to_string(paths.size());
        return std::nullopt;
    }
    if (paths[0].empty() || paths[1].empty()) {
        error_ = "empty path";
        return std::nullopt;
    }
    result.source = paths[0];
    result.destination = paths[1];
    return result;
}

} // namespace ditto

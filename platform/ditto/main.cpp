// ditto: the stand-in for the Mac tool /usr/bin/ditto, in the one form the
// program runs it: ditto -c -k [--rsrc|--norsrc|--sequesterRsrc] [--keepParent] SRC DST.
// Exit status 0 when DST holds the new archive; 1 when the archive could not be
// written (no archive is left at DST then: the older regular file that stood
// there when ditto started is removed; a folder, a symlink, or whatever came
// to DST while ditto ran is left as it was); 2 for a command line it does not
// take. The new archive replaces only that older regular file: a symlink at
// DST, or an item that came there while ditto ran, stays, and the run fails.
// Ended by SIGINT, SIGTERM or SIGHUP before the archive is in place, it
// leaves DST the same way and dies of the signal.
#include "platform/ditto/ArchiveFile.h"
#include "platform/ditto/Archiver.h"
#include "platform/ditto/CommandLine.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ditto::CommandLine commandLine;
    const auto invocation = commandLine.Parse(args);
    if (!invocation) {
        std::fprintf(stderr, "ditto: %s\n%s", commandLine.Error().c_str(), ditto::CommandLine::Usage().c_str());
        return 2;
    }

    // Past a file size limit (ulimit -f) a write fails with EFBIG, reported
    // like any other write error, instead of SIGXFSZ ending ditto unheard.
    std::signal(SIGXFSZ, SIG_IGN);
    ditto::InstallSignalCleanup(invocation->destination, invocation->source);
    ditto::ArchiveOptions options;
    options.source = invocation->source;
    options.destination = invocation->destination;
    options.keepParent = invocation->keepParent;
    ditto::Archiver archiver(options);
    const bool ok = archiver.Run();
    for (const std::string& warning : archiver.Warnings())
        std::fprintf(stderr, "ditto: %s\n", warning.c_str());
    if (!ok) {
        std::fprintf(stderr, "ditto: %s\n", archiver.Error().c_str());
        return 1;
    }
    return 0;
}

// A process killed while it writes: the file it replaces is the old one or
// the new one, whole, never a mix; an archive is there whole or not at all.
#include "FaultSupport.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/TextOutputStream.h"

#include <QString>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace faults;

namespace {

// Text documents of a few megabytes, each line saying which one it is.
std::string Document(char which)
{
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += std::string("document ") + which + " line " + std::to_string(i) + '\n';
    return text;
}

// In a child: replace path with A, B, A, ... through the framework's text
// stream, in pieces, until killed.
[[noreturn]] void WriteForever(const std::string& path, const std::string& a, const std::string& b)
{
    const auto item = fw::FolderItem::FromPosix(QString::fromStdString(path));
    for (unsigned round = 0;; ++round) {
        const std::string& text = round % 2 ? b : a;
        auto out = item->CreateTextFile();
        if (!out)
            ::_exit(3);
        for (size_t at = 0; at < text.size(); at += 4096)
            out->Write(QString::fromStdString(text.substr(at, 4096)));
        if (!out->Close())
            ::_exit(4);
    }
}

} // namespace

TEST(KilledWriter, PreferencesAndInfoPlistAreOldOrNewNeverAMix)
{
    const std::string a = Document('A');
    const std::string b = Document('B');
    Scratch t;
    MakeFolder(t / "Tinkerloft");
    MakeFolder(t / "Foo.app");
    MakeFolder(t / "Foo.app/Contents");
    for (const std::string& path : {t / "Tinkerloft/MacPrefsFeedwright.txt", t / "Foo.app/Contents/Info.plist"}) {
        SCOPED_TRACE(path);
        const std::string old = "the file before any write\n";
        WriteFile(path, old);
        for (int delayMs : {0, 1, 3, 7, 15, 30, 60, 120}) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
                WriteForever(path, a, b);
            ::usleep(useconds_t(delayMs) * 1000);
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
            const std::string now = ReadFile(path);
            EXPECT_TRUE(now == old || now == a || now == b)
                << "after " << delayMs << " ms: " << now.size() << " bytes, starting " << now.substr(0, 20);
        }
    }
}

TEST(KilledWriter, ArchiverKilledMidRun_LeavesNoArchiveThatCouldPassForSuccess)
{
    Scratch t;
    const std::string bundle = t / "Slow.app";
    MakeFolder(bundle);
    MakeFolder(bundle + "/Contents");
    // Incompressible data, so the run takes a while.
    std::string noise(8u << 20, '\0');
    std::uint64_t x = 88172645463325252ull;
    for (char& c : noise) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = char(x);
    }
    for (int i = 0; i < 12; ++i)
        WriteFile(bundle + "/Contents/f" + std::to_string(i), noise);
    MakeFolder(t / "out");
    const std::string archive = t / "out/Slow.app.zip";
    int killedMidRun = 0;
    for (int delayMs : {0, 2, 10, 30, 80, 150}) {
        const pid_t pid = Start(DittoArgs(bundle, archive));
        ASSERT_GT(pid, 0);
        ::usleep(useconds_t(delayMs) * 1000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            // Finished first: then the archive is whole.
            EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tqq", archive}), 0);
            ::unlink(archive.c_str());
            continue;
        }
        ++killedMidRun;
        EXPECT_FALSE(Exists(archive)) << "killed after " << delayMs << " ms";
        // Whatever the killed run left, nothing else there is named as an archive.
        for (const std::string& left : Listing(t / "out"))
            EXPECT_FALSE(left.size() >= 4 && left.compare(left.size() - 4, 4, ".zip") == 0) << left;
    }
    EXPECT_GT(killedMidRun, 0);
    // The next run is not disturbed by what a killed one left.
    ASSERT_EQ(RunProgram(DittoArgs(bundle, archive)), 0);
    EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tqq", archive}), 0);
}

/*
 * Runs FolderItem against a real temporary folder: copying trees with their links, modes and
 * times, finding stray links and special items inside a folder, following links, deleting,
 * renaming, and writing text files by replacement. The small POSIX helpers set up and inspect the
 * tree without FolderItem, so each check sees the disk as it is. After each call the test reads
 * the item's LastErrorCode, which holds the outcome of that item's last operation. Some steps run
 * as an unprivileged user, or in a forked child that refuses symlink, to reach failures that root
 * does not meet.
 */
#include "platform/framework/FolderItem.h"

#include "platform/framework/Interaction.h"
#include "platform/framework/TextInputStream.h"
#include "platform/framework/TextOutputStream.h"
#include "support/AsUnprivilegedUser.h"
#include "support/SpecialItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;
using fwtest::AsUnprivilegedUser;
using namespace Qt::StringLiterals;

namespace {

// Paths go to the system calls in the encoding Qt uses for file names, so a name with non-ASCII
// characters reaches the same file that QFile sees.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The chmod runs after writing so that the mode is exact, not cut by the umask. An ASSERT here
// returns from this helper only, not from the calling test.
void WriteFile(const QString& path, const QByteArray& content, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    file.close();
    ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
}

// A file that is gone reads as "<missing>", never as an empty array, so it cannot pass for a file
// that is there but empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Symlink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0) << link.toStdString();
}

// readlink does not end the buffer with a zero, so exactly n bytes are taken.
QString LinkTarget(const QString& link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(Native(link).constData(), buffer, sizeof buffer);
    return n < 0 ? u"<not a link>"_s : QFile::decodeName(QByteArray(buffer, n));
}

// lstat reports on a link itself, not its target. Only the permission, setuid, setgid and sticky
// bits are kept, and 0 means nothing stands at the path.
mode_t Mode(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A dangling link counts as there, because lstat does not follow it.
bool IsThere(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

// Hidden and system entries are included and sorted by name, so two listings compare entry for
// entry.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class FolderItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        // Open to all, so that the unprivileged user can reach it.
        ASSERT_EQ(::chmod(Native(tmp_.path()).constData(), 0777), 0);
    }
    QString Path(const QString& relative) const { return tmp_.path() + u'/' + relative; }
    // The item is built from the POSIX path, so a name keeps its colons as they are on disk.
    FolderItemRef Item(const QString& relative) const { return FolderItem::FromPosix(Path(relative)); }

    // Removed with everything in it when the fixture ends.
    QTemporaryDir tmp_;
};

// A framework folder as bundles carry it: versioned, with links inside.
void MakeFramework(const QString& root)
{
    QDir().mkpath(root + u"/Versions/A/Resources"_s);
    WriteFile(root + u"/Versions/A/Sparkle"_s, "binary", 0755);
    WriteFile(root + u"/Versions/A/Resources/Info.plist"_s, "<plist/>", 0644);
    // A name with a space, shell characters, quotes and a newline. A copier that hands names to a
    // shell, or splits them on whitespace, would lose or break it.
    WriteFile(root + u"/Versions/A/Resources/we ird$`;'\n\"name"_s, "odd", 0600);
    // Resources is narrowed only after its files are written, so that the copy's folder mode can
    // be checked.
    ASSERT_EQ(::chmod(Native(root + u"/Versions/A/Resources"_s).constData(), 0750), 0);
    Symlink(u"A"_s, root + u"/Versions/Current"_s);
    Symlink(u"Versions/Current/Sparkle"_s, root + u"/Sparkle"_s);
    Symlink(u"nowhere/at/all"_s, root + u"/Dangling"_s);
    // A link to itself, which no lookup can resolve.
    Symlink(u"Loop"_s, root + u"/Loop"_s);
}

TEST_F(FolderItemTest, CopyFileTo_Folder_KeepsSymlinksModesAndContent)
{
    MakeFramework(Path(u"Sparkle.framework"_s));
    QDir().mkpath(Path(u"Foo.app/Contents/MacOS"_s));
    // The binary's modification time before the copy, to show that the copy keeps it.
    struct stat before {};
    ASSERT_EQ(::lstat(Native(Path(u"Sparkle.framework/Versions/A/Sparkle"_s)).constData(), &before), 0);

    const FolderItemRef source = Item(u"Sparkle.framework"_s);
    source->CopyFileTo(Item(u"Foo.app/Contents/MacOS"_s));
    ASSERT_EQ(source->LastErrorCode(), 0);

    const QString copy = Path(u"Foo.app/Contents/MacOS/Sparkle.framework"_s);
    EXPECT_EQ(LinkTarget(copy + u"/Versions/Current"_s), u"A"_s);
    EXPECT_EQ(LinkTarget(copy + u"/Sparkle"_s), u"Versions/Current/Sparkle"_s);
    EXPECT_EQ(LinkTarget(copy + u"/Dangling"_s), u"nowhere/at/all"_s);
    EXPECT_EQ(LinkTarget(copy + u"/Loop"_s), u"Loop"_s);
    EXPECT_EQ(ReadFile(copy + u"/Versions/A/Sparkle"_s), "binary");
    EXPECT_EQ(ReadFile(copy + u"/Versions/A/Resources/we ird$`;'\n\"name"_s), "odd");
    EXPECT_EQ(Mode(copy + u"/Versions/A/Sparkle"_s), 0755u);
    EXPECT_EQ(Mode(copy + u"/Versions/A/Resources/Info.plist"_s), 0644u);
    EXPECT_EQ(Mode(copy + u"/Versions/A/Resources/we ird$`;'\n\"name"_s), 0600u);
    EXPECT_EQ(Mode(copy + u"/Versions/A/Resources"_s), 0750u);
    // The same names at the top, the four links among them.
    EXPECT_EQ(Entries(copy), Entries(Path(u"Sparkle.framework"_s)));

    struct stat after {};
    ASSERT_EQ(::lstat(Native(copy + u"/Versions/A/Sparkle"_s).constData(), &after), 0);
    // Only whole seconds are compared.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(FolderItemTest, CopyFileTo_File_CopiesUnderItsOwnName)
{
    // On disk the colon is a plain character in the name.
    WriteFile(Path(u"a:b c.txt"_s), "text", 0640);
    QDir().mkpath(Path(u"dest"_s));
    const FolderItemRef source = Item(u"a:b c.txt"_s);
    source->CopyFileTo(Item(u"dest"_s));
    EXPECT_EQ(source->LastErrorCode(), 0);
    EXPECT_EQ(ReadFile(Path(u"dest/a:b c.txt"_s)), "text");
    EXPECT_EQ(Mode(Path(u"dest/a:b c.txt"_s)), 0640u);
}

// A link is followed: what it leads to is copied under the link's name, and
// the links inside it stay links.
TEST_F(FolderItemTest, CopyFileTo_Link_CopiesWhatItLeadsToUnderTheLinksName)
{
    QDir().mkpath(Path(u"Downloads"_s));
    MakeFramework(Path(u"Downloads/Sparkle-2.framework"_s));
    WriteFile(Path(u"Downloads/notes.txt"_s), "notes", 0640);
    QDir().mkpath(Path(u"MacOS"_s));
    // An absolute link, then at 863 a relative link to that link, so the copy must follow a chain
    // of two.
    Symlink(Path(u"Downloads/Sparkle-2.framework"_s), Path(u"Sparkle.framework"_s));
    Symlink(u"Sparkle.framework"_s, Path(u"Chained.framework"_s));
    Symlink(u"Downloads/notes.txt"_s, Path(u"ReadMe"_s));

    for (const QString& name : {u"Sparkle.framework"_s, u"Chained.framework"_s}) {
        SCOPED_TRACE(name.toStdString());
        const FolderItemRef source = Item(name);
        source->CopyFileTo(Item(u"MacOS"_s));
        ASSERT_EQ(source->LastErrorCode(), 0);
        const QString copy = Path(u"MacOS/"_s + name);
        // The copy is a real folder, not another link.
        EXPECT_EQ(LinkTarget(copy), u"<not a link>"_s);
        EXPECT_EQ(Entries(copy), Entries(Path(u"Downloads/Sparkle-2.framework"_s)));
        EXPECT_EQ(LinkTarget(copy + u"/Versions/Current"_s), u"A"_s);
        EXPECT_EQ(LinkTarget(copy + u"/Dangling"_s), u"nowhere/at/all"_s);
        EXPECT_EQ(ReadFile(copy + u"/Versions/A/Sparkle"_s), "binary");
    }
    const FolderItemRef file = Item(u"ReadMe"_s);
    file->CopyFileTo(Item(u"MacOS"_s));
    EXPECT_EQ(file->LastErrorCode(), 0);
    EXPECT_EQ(LinkTarget(Path(u"MacOS/ReadMe"_s)), u"<not a link>"_s);
    EXPECT_EQ(ReadFile(Path(u"MacOS/ReadMe"_s)), "notes");
    EXPECT_EQ(Mode(Path(u"MacOS/ReadMe"_s)), 0640u);

    // A link to nothing has nothing to copy.
    Symlink(u"Downloads/gone.framework"_s, Path(u"Gone.framework"_s));
    const FolderItemRef gone = Item(u"Gone.framework"_s);
    gone->CopyFileTo(Item(u"MacOS"_s));
    EXPECT_EQ(gone->LastErrorCode(), ErrorCode::FileNotFound);
    // Only the three earlier copies are in MacOS; the dangling link left nothing behind.
    EXPECT_EQ(Entries(Path(u"MacOS"_s)), (QStringList{u"Chained.framework"_s, u"ReadMe"_s, u"Sparkle.framework"_s}));
}

// Only links that a copy of the folder keeps working are left alone: links
// are followed through the folder's own links as the system does.
TEST_F(FolderItemTest, FirstStrayLink_NamesTheFirstLinkThatLeadsOutOrNowhere)
{
    const QString root = Path(u"Sparkle.framework"_s);
    QDir().mkpath(root + u"/Versions/A/Resources"_s);
    QDir().mkpath(root + u"/Versions/A/Frameworks"_s);
    WriteFile(root + u"/Versions/A/Sparkle"_s, "binary", 0755);
    WriteFile(root + u"/Versions/A/Resources/Info.plist"_s, "<plist/>", 0644);
    Symlink(u"A"_s, root + u"/Versions/Current"_s);
    Symlink(u"Versions/Current/Sparkle"_s, root + u"/Sparkle"_s);
    Symlink(u"Versions/Current/Resources/"_s, root + u"/Resources"_s);
    // "../.." from Versions/A reaches the framework's own root, which is still inside it, so this
    // link is not stray.
    Symlink(u"../.."_s, root + u"/Versions/A/Top"_s);
    // Through Deep, Up climbs from Versions/A/Frameworks to the root, not
    // above it as a reading of its text alone would say.
    Symlink(u"A/Frameworks"_s, root + u"/Versions/Deep"_s);
    // Traced from Versions/A/Frameworks: ".." goes to A, ".." to Versions, Deep leads back to
    // A/Frameworks, ".." to A, ".." to Versions, ".." to the root, and Sparkle is the root's link
    // to the binary.
    Symlink(u"../../Deep/../../../Sparkle"_s, root + u"/Versions/A/Frameworks/Up"_s);
    WriteFile(Path(u"outside"_s), "on this machine only");
    const FolderItemRef framework = Item(u"Sparkle.framework"_s);
    // Up, Top, Resources and the others all stay inside and reach something.
    EXPECT_FALSE(framework->FirstStrayLink());

    using Kind = FolderItem::StrayLink::Kind;
    const struct {
        QString target;
        Kind kind;
    } cases[] = {
        {Path(u"outside"_s), Kind::Absolute},
        {u"/"_s, Kind::Absolute},
        {u"../../../../outside"_s, Kind::ClimbsOut},
        {u"../../../../Sparkle.framework/Sparkle"_s, Kind::ClimbsOut},
        {u"../../Deep/../../../.."_s, Kind::ClimbsOut},
        {u"../../../Versions/B/Sparkle"_s, Kind::LeadsNowhere},
        {u"../Resources/Info.plist/.."_s, Kind::LeadsNowhere},
        {u"../Sparkle/"_s, Kind::LeadsNowhere},
        {u"Foo"_s, Kind::LeadsNowhere},
    };
    const QString link = root + u"/Versions/A/Frameworks/Foo"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        Symlink(c.target, link);
        const auto stray = framework->FirstStrayLink();
        ASSERT_TRUE(stray);
        // The path is given from the folder's own name downward.
        EXPECT_EQ(stray->path, u"Sparkle.framework/Versions/A/Frameworks/Foo"_s);
        EXPECT_EQ(stray->target, c.target);
        EXPECT_EQ(stray->kind, c.kind);
        // Only one stray link is in place at a time, so each case is the first one found.
        ASSERT_EQ(::unlink(Native(link).constData()), 0);
    }

    // The first in name order, depth first; the folder may itself be a link.
    Symlink(u"Loop"_s, root + u"/Versions/A/Loop"_s);
    Symlink(u"Loop"_s, root + u"/Versions/B"_s);
    Symlink(u"Sparkle.framework"_s, Path(u"Linked.framework"_s));
    const auto stray = Item(u"Linked.framework"_s)->FirstStrayLink();
    ASSERT_TRUE(stray);
    // Both Versions/A/Loop and Versions/B lead nowhere. The walk goes into A before it reaches B,
    // so A's Loop is named first, under the name the folder was reached by.
    EXPECT_EQ(stray->path, u"Linked.framework/Versions/A/Loop"_s);
    EXPECT_EQ(stray->kind, Kind::LeadsNowhere);
    WriteFile(Path(u"plain"_s), "x");
    // A plain file holds nothing to stray.
    EXPECT_FALSE(Item(u"plain"_s)->FirstStrayLink());
}

// Links are not what they lead to here: only a pipe, a socket or a device
// inside the folder is named.
TEST_F(FolderItemTest, FirstSpecialItem_NamesTheFirstItemThatIsNoFileFolderOrLink)
{
    const QString root = Path(u"Sparkle.framework"_s);
    MakeFramework(root);
    ASSERT_EQ(::mkfifo(Native(Path(u"outside-pipe"_s)).constData(), 0644), 0);
    // A link to a pipe stays a link here, so it is not named.
    Symlink(Path(u"outside-pipe"_s), root + u"/Versions/A/Pipe"_s);
    const FolderItemRef framework = Item(u"Sparkle.framework"_s);
    EXPECT_FALSE(framework->FirstSpecialItem());

    using Kind = FolderItem::SpecialItem::Kind;
    const struct {
        const char* what;
        void (*make)(const QString&);
        Kind kind;
    } cases[] = {
        {"a named pipe", fwtest::MakeNamedPipe, Kind::NamedPipe},
        {"a socket", fwtest::MakeSocket, Kind::Socket},
    };
    const QString odd = root + u"/Versions/A/Resources/Odd"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made at the same name each time and unlinked after, so only one special item is in
        // place.
        c.make(odd);
        const auto special = framework->FirstSpecialItem();
        ASSERT_TRUE(special);
        EXPECT_EQ(special->path, u"Sparkle.framework/Versions/A/Resources/Odd"_s);
        EXPECT_EQ(special->kind, c.kind);
        ASSERT_EQ(::unlink(Native(odd).constData()), 0);
    }

    // The first in name order, depth first; the folder may itself be a link.
    fwtest::MakeNamedPipe(root + u"/Versions/A/Resources/z-pipe"_s);
    fwtest::MakeSocket(root + u"/Versions/A/a-socket"_s);
    Symlink(u"Sparkle.framework"_s, Path(u"Linked.framework"_s));
    const auto special = Item(u"Linked.framework"_s)->FirstSpecialItem();
    ASSERT_TRUE(special);
    // In Versions/A, "Resources" sorts before "a-socket" because capitals come first in byte
    // order. The walk therefore enters Resources and finds z-pipe before it gets to the socket.
    EXPECT_EQ(special->path, u"Linked.framework/Versions/A/Resources/z-pipe"_s);
    EXPECT_EQ(special->kind, Kind::NamedPipe);
    // Only what a folder holds is searched, so a pipe given on its own gives nothing.
    EXPECT_FALSE(Item(u"outside-pipe"_s)->FirstSpecialItem());
}

// Every link on the path is followed, the last one and those before it.
TEST_F(FolderItemTest, Resolved_IsWhereThePathLeads)
{
    // The temporary folder may itself be reached through links, so the expected paths use its
    // resolved form.
    const QString real = QFileInfo(tmp_.path()).canonicalFilePath();
    QDir().mkpath(Path(u"Apps/Foo.app"_s));
    Symlink(u"Apps"_s, Path(u"Shelf"_s));
    Symlink(u"Shelf/Foo.app"_s, Path(u"Foo"_s));
    Symlink(u"Foo"_s, Path(u"Chained"_s));
    Symlink(u"gone"_s, Path(u"Dangling"_s));
    Symlink(u"Loop"_s, Path(u"Loop"_s));
    const struct {
        QString path;
        QString leadsTo; // "": to nothing
    } cases[] = {
        {u"Apps/Foo.app"_s, u"Apps/Foo.app"_s},
        {u"Foo"_s, u"Apps/Foo.app"_s},
        {u"Chained"_s, u"Apps/Foo.app"_s},
        {u"Shelf/Foo.app"_s, u"Apps/Foo.app"_s},
        {u"Shelf"_s, u"Apps"_s},
        {u"Dangling"_s, u""_s},
        {u"Loop"_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FolderItemRef reached = Item(c.path)->Resolved();
        // An empty leadsTo stands for a path that leads to nothing.
        if (c.leadsTo.isEmpty())
            EXPECT_EQ(reached, nullptr);
        else
            EXPECT_EQ((reached ? reached->NativePath() : u"<nothing>"_s).toStdString(),
                      QString(real + u'/' + c.leadsTo).toStdString());
    }
}

TEST_F(FolderItemTest, CopyFileTo_ExistingTarget_FailsAndLeavesItWhole)
{
    MakeFramework(Path(u"Sparkle.framework"_s));
    QDir().mkpath(Path(u"MacOS/Sparkle.framework"_s));
    WriteFile(Path(u"MacOS/Sparkle.framework/marker"_s), "mine");

    const FolderItemRef source = Item(u"Sparkle.framework"_s);
    source->CopyFileTo(Item(u"MacOS"_s));
    // The existing folder is neither merged into nor replaced: it still holds only the marker.
    EXPECT_EQ(source->LastErrorCode(), ErrorCode::FileInUse);
    EXPECT_EQ(Entries(Path(u"MacOS/Sparkle.framework"_s)), QStringList{u"marker"_s});
    EXPECT_EQ(ReadFile(Path(u"MacOS/Sparkle.framework/marker"_s)), "mine");

    // A dangling link under that name is an existing item too.
    Symlink(u"gone"_s, Path(u"MacOS/other.framework"_s));
    // Renamed so that the source's name meets the dangling link in MacOS.
    ASSERT_EQ(
        ::rename(Native(Path(u"Sparkle.framework"_s)).constData(), Native(Path(u"other.framework"_s)).constData()), 0);
    const FolderItemRef other = Item(u"other.framework"_s);
    other->CopyFileTo(Item(u"MacOS"_s));
    EXPECT_EQ(other->LastErrorCode(), ErrorCode::FileInUse);
    EXPECT_EQ(LinkTarget(Path(u"MacOS/other.framework"_s)), u"gone"_s);
}

TEST_F(FolderItemTest, CopyFileTo_NoFolderToCopyInto_Fails)
{
    MakeFramework(Path(u"Sparkle.framework"_s));
    WriteFile(Path(u"plain"_s), "x");
    const FolderItemRef source = Item(u"Sparkle.framework"_s);
    // A missing folder, a file and a null reference are all refused the same way.
    for (const FolderItemRef& dest : {Item(u"missing"_s), Item(u"plain"_s), FolderItemRef()}) {
        source->CopyFileTo(dest);
        EXPECT_EQ(source->LastErrorCode(), ErrorCode::DestinationDoesNotExist);
    }
    // Nothing new at the top: no copy went anywhere else.
    EXPECT_EQ(Entries(tmp_.path()), (QStringList{u"Sparkle.framework"_s, u"plain"_s}));

    const FolderItemRef missing = Item(u"nothing"_s);
    missing->CopyFileTo(Item(u"Sparkle.framework"_s));
    EXPECT_EQ(missing->LastErrorCode(), ErrorCode::FileNotFound);

    // Into itself would never end.
    source->CopyFileTo(Item(u"Sparkle.framework/Versions"_s));
    EXPECT_NE(source->LastErrorCode(), 0);
    // Versions still holds only A and Current, so none of the copy got in.
    EXPECT_EQ(Entries(Path(u"Sparkle.framework/Versions"_s)), (QStringList{u"A"_s, u"Current"_s}));
}

TEST_F(FolderItemTest, CopyFileTo_UnreadablePart_LeavesNoPartialCopy)
{
    MakeFramework(Path(u"Sparkle.framework"_s));
    QDir().mkpath(Path(u"Sparkle.framework/Versions/B"_s));
    WriteFile(Path(u"Sparkle.framework/Versions/B/secret"_s), "x");
    // Mode 0 stops only a user who is not root, which is why the copy below runs as the
    // unprivileged user.
    ASSERT_EQ(::chmod(Native(Path(u"Sparkle.framework/Versions/B"_s)).constData(), 0), 0);
    QDir().mkpath(Path(u"MacOS"_s));
    // MacOS is open to that user, so reading B is the one step that can fail.
    ASSERT_EQ(::chmod(Native(Path(u"MacOS"_s)).constData(), 0777), 0);

    const FolderItemRef source = Item(u"Sparkle.framework"_s);
    {
        AsUnprivilegedUser nobody;
        ASSERT_TRUE(nobody.Applies());
        source->CopyFileTo(Item(u"MacOS"_s));
    }
    ::chmod(Native(Path(u"Sparkle.framework/Versions/B"_s)).constData(), 0755);
    EXPECT_EQ(source->LastErrorCode(), ErrorCode::AccessDenied);
    // The copy that was begun is gone, and nothing half-made stays in MacOS.
    EXPECT_EQ(Entries(Path(u"MacOS"_s)), QStringList());
}

namespace {

// Makes symlink answer error in this process, as a file system without
// symbolic links does; whether it took.
bool RefuseSymlinks(int error)
{
#ifdef SYS_symlink
    constexpr std::uint32_t kSymlink = SYS_symlink;
#else
    constexpr std::uint32_t kSymlink = 0xffffffff; // only symlinkat here
#endif
    // Loads the syscall number. Symlink jumps over the next test to the ERRNO return, and
    // symlinkat falls through to it. Any other call skips to ALLOW.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSymlink, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_symlinkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    // No-new-privileges lets a process without root install the filter. The probe then has to fail
    // with exactly the given errno; without the filter it would fail with ENOENT, because
    // /nonexistent does not exist.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
           ::symlink("a", "/nonexistent/b") == -1 && errno == error;
}

} // namespace

TEST_F(FolderItemTest, CopyFileTo_AVolumeWithoutSymbolicLinks_IsNamedAsTheCause_AndGetsNothing)
{
    // FAT and exFAT answer EPERM, FUSE without the operation ENOSYS; EACCES
    // is a matter of rights. A framework without links is copied all the same.
    const struct {
        int symlinkError;
        bool withLinks;
        int code;
    } cases[] = {
        {EPERM, true, ErrorCode::VolumeHoldsNoLinks},
        {ENOSYS, true, ErrorCode::VolumeHoldsNoLinks},
        {EOPNOTSUPP, true, ErrorCode::VolumeHoldsNoLinks},
        {EACCES, true, ErrorCode::AccessDenied},
        {EPERM, false, ErrorCode::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strerrorname_np(c.symlinkError)) + (c.withLinks ? ", with links" : ", no links"));
        const QString root = Path(u"Sparkle.framework"_s);
        // Both folders are cleared at the start of each case, since the previous case may have
        // left a copy.
        ASSERT_TRUE(QDir(root).removeRecursively() && QDir(Path(u"MacOS"_s)).removeRecursively());
        if (c.withLinks) {
            MakeFramework(root);
        } else {
            QDir().mkpath(root + u"/Versions/A"_s);
            WriteFile(root + u"/Versions/A/Sparkle"_s, "binary", 0755);
        }
        QDir().mkpath(Path(u"MacOS"_s));

        // A seccomp filter cannot be taken off a process, so it goes into a child and the test
        // process can still make links.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!RefuseSymlinks(c.symlinkError))
                ::_exit(250);
            const FolderItemRef source = Item(u"Sparkle.framework"_s);
            source->CopyFileTo(Item(u"MacOS"_s));
            const int code = source->LastErrorCode();
            ::_exit(code >= 0 && code < 250 ? code : 251);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_NE(WEXITSTATUS(status), 250) << "no seccomp filter";
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        // On failure MacOS must be empty; on success it holds only the copy.
        EXPECT_EQ(Entries(Path(u"MacOS"_s)), c.code == 0 ? QStringList{u"Sparkle.framework"_s} : QStringList());
    }
}

TEST_F(FolderItemTest, Delete_RemovesFilesLinksAndEmptyFoldersOnly)
{
    WriteFile(Path(u"file"_s), "x");
    Symlink(u"file"_s, Path(u"link"_s));
    Symlink(u"gone"_s, Path(u"dangling"_s));
    QDir().mkpath(Path(u"empty"_s));
    QDir().mkpath(Path(u"full/inner"_s));

    for (const QString& name : {u"link"_s, u"dangling"_s, u"empty"_s, u"file"_s}) {
        const FolderItemRef item = Item(name);
        item->Delete();
        EXPECT_EQ(item->LastErrorCode(), 0) << name.toStdString();
        EXPECT_FALSE(item->Exists()) << name.toStdString();
        if (name == u"link") {
            EXPECT_TRUE(IsThere(Path(u"file"_s)));
        }
    }
    const FolderItemRef full = Item(u"full"_s);
    full->Delete();
    // A folder with something in it is refused, and its contents stay.
    EXPECT_EQ(full->LastErrorCode(), ErrorCode::FileInUse);
    EXPECT_TRUE(IsThere(Path(u"full/inner"_s)));

    const FolderItemRef missing = Item(u"missing"_s);
    missing->Delete();
    EXPECT_EQ(missing->LastErrorCode(), ErrorCode::FileNotFound);
}

TEST_F(FolderItemTest, SetName_RenamesInPlaceAndRefusesBadOrTakenNames)
{
    WriteFile(Path(u"Foo.app.zip"_s), "zip");
    WriteFile(Path(u"taken.zip"_s), "other");
    const FolderItemRef zip = Item(u"Foo.app.zip"_s);

    // Empty, colon and dot names are refused before anything is renamed.
    for (const QString& bad : {QString(), u"a:b"_s, u"."_s, u".."_s}) {
        zip->SetName(bad);
        EXPECT_EQ(zip->LastErrorCode(), ErrorCode::InvalidName) << bad.toStdString();
    }
    zip->SetName(u"taken.zip"_s);
    EXPECT_EQ(zip->LastErrorCode(), ErrorCode::FileInUse);
    // The refused rename touched neither file.
    EXPECT_EQ(ReadFile(Path(u"taken.zip"_s)), "other");
    EXPECT_EQ(ReadFile(Path(u"Foo.app.zip"_s)), "zip");

    zip->SetName(u"Foo_1/2.zip"_s);
    EXPECT_EQ(zip->LastErrorCode(), 0);
    EXPECT_EQ(zip->Name(), u"Foo_1/2.zip"_s);
    EXPECT_EQ(zip->NativePath(), Path(u"Foo_1:2.zip"_s));
    EXPECT_EQ(ReadFile(Path(u"Foo_1:2.zip"_s)), "zip");
    EXPECT_FALSE(IsThere(Path(u"Foo.app.zip"_s)));
}

TEST_F(FolderItemTest, SetNameReplacing_TakesThePlaceOfAFileButNeverOfAFolder)
{
    WriteFile(Path(u"Foo.app.zip"_s), "new");
    WriteFile(Path(u"Foo_1.zip"_s), "earlier");
    QDir().mkpath(Path(u"Folder.zip/inside"_s));
    const FolderItemRef zip = Item(u"Foo.app.zip"_s);

    // Even the replacing rename never takes the place of a folder, and the folder keeps its
    // contents.
    zip->SetNameReplacing(u"Folder.zip"_s);
    EXPECT_EQ(zip->LastErrorCode(), ErrorCode::FileInUse);
    EXPECT_TRUE(QFileInfo(Path(u"Folder.zip/inside"_s)).isDir());
    zip->SetNameReplacing(u"a:b"_s);
    EXPECT_EQ(zip->LastErrorCode(), ErrorCode::InvalidName);

    zip->SetNameReplacing(u"Foo_1.zip"_s);
    EXPECT_EQ(zip->LastErrorCode(), 0);
    EXPECT_EQ(ReadFile(Path(u"Foo_1.zip"_s)), "new");
    EXPECT_FALSE(IsThere(Path(u"Foo.app.zip"_s)));
}

TEST_F(FolderItemTest, NamesAndPaths_FollowTheColonConvention)
{
    QDir().mkpath(Path(u"My App.app/Contents"_s));
    WriteFile(Path(u"My App.app/Contents/a:b"_s), "x");
    const FolderItemRef bundle = Item(u"My App.app"_s);
    const QString bundlePath = bundle->AbsolutePath();
    // A folder's colon path ends with a colon.
    EXPECT_TRUE(bundlePath.endsWith(u":My App.app:"_s));
    EXPECT_TRUE(bundle->Directory());

    const FolderItemRef file = GetFolderItem(bundlePath + u"Contents:a/b"_s);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->NativePath(), Path(u"My App.app/Contents/a:b"_s));
    EXPECT_TRUE(file->Exists());
    EXPECT_EQ(file->Name(), u"a/b"_s);
    EXPECT_EQ(file->DisplayName(), u"a/b"_s);
    EXPECT_EQ(file->AbsolutePath(), bundlePath + u"Contents:a/b"_s);
    EXPECT_EQ(bundle->Child(u"Contents"_s)->Child(u"a/b"_s)->NativePath(), file->NativePath());
    EXPECT_EQ(file->Parent()->Parent()->NativePath(), bundle->NativePath());
    // Child takes the name in the colon form, where a colon cannot appear inside a name.
    EXPECT_EQ(bundle->Child(u"a:b"_s), nullptr);

    // Only one volume, the root, is given: Volume(1) is null and the root has no parent.
    const FolderItemRef root = Volume(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->AbsolutePath(), u"Root:"_s);
    EXPECT_EQ(root->NativePath(), u"/"_s);
    EXPECT_EQ(root->Parent(), nullptr);
    // Root's child takes a path without a trailing colon.
    EXPECT_EQ(root->Child(u"Documents"_s)->AbsolutePath(), u"Root:Documents"_s);
    EXPECT_EQ(Volume(1), nullptr);
}

TEST_F(FolderItemTest, Length_Is64BitForFilesAndZeroOtherwise)
{
    WriteFile(Path(u"small"_s), "12345");
    EXPECT_EQ(Item(u"small"_s)->Length(), 5);
    const int fd = ::open(Native(Path(u"big"_s)).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, qint64(5) << 30), 0); // sparse: costs no disk
    ::close(fd);
    // 5 << 30 is 5368709120 bytes, which does not fit in 32 bits.
    EXPECT_EQ(Item(u"big"_s)->Length(), qint64(5) << 30);
    QDir().mkpath(Path(u"folder"_s));
    EXPECT_EQ(Item(u"folder"_s)->Length(), 0);
    // A folder and a missing item both give 0.
    EXPECT_EQ(Item(u"missing"_s)->Length(), 0);
}

TEST_F(FolderItemTest, CreateTextFile_WritesUtf8AndReplacesOnClose)
{
    WriteFile(Path(u"Info.plist"_s), "old");
    const FolderItemRef item = Item(u"Info.plist"_s);
    auto out = item->CreateTextFile();
    ASSERT_NE(out, nullptr);
    out->WriteLine(u"première"_s);
    out->Write(u"日本"_s);
    // Nothing reaches the old file until Close.
    EXPECT_EQ(ReadFile(Path(u"Info.plist"_s)), "old");
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(item->LastErrorCode(), 0);
    // WriteLine ends with LF and Write adds nothing; both write UTF-8.
    EXPECT_EQ(ReadFile(Path(u"Info.plist"_s)), QString(u"première\n日本"_s).toUtf8());
    // No temporary file is left beside it.
    EXPECT_EQ(Entries(tmp_.path()), QStringList{u"Info.plist"_s});
}

TEST_F(FolderItemTest, CreateTextFile_UnclosedStreamLeavesTheOldFileWhole)
{
    WriteFile(Path(u"MacPrefsFeedwright.txt"_s), "PrefsVersion\n2\n");
    {
        auto out = Item(u"MacPrefsFeedwright.txt"_s)->CreateTextFile();
        ASSERT_NE(out, nullptr);
        out->WriteLine(u"PrefsVersion"_s);
    }
    // A stream dropped without Close leaves the old content, and its temporary file is gone too.
    EXPECT_EQ(ReadFile(Path(u"MacPrefsFeedwright.txt"_s)), "PrefsVersion\n2\n");
    EXPECT_EQ(Entries(tmp_.path()), QStringList{u"MacPrefsFeedwright.txt"_s});
}

TEST_F(FolderItemTest, CreateTextFile_KeepsTheReplacedFilesMode)
{
    for (const mode_t mode : {mode_t(0644), mode_t(0755), mode_t(0600), mode_t(0664)}) {
        WriteFile(Path(u"file"_s), "old", mode);
        const FolderItemRef item = Item(u"file"_s);
        auto out = item->CreateTextFile();
        ASSERT_NE(out, nullptr);
        out->Write(u"new"_s);
        ASSERT_TRUE(out->Close());
        // The new file takes the old one's mode, not one made from the umask.
        EXPECT_EQ(Mode(Path(u"file"_s)), mode) << std::oct << mode;
        EXPECT_EQ(ReadFile(Path(u"file"_s)), "new");
    }
}

// The file that replaces an existing one is written under a temporary name
// made from its own: the longest name the writer takes is shorter than the
// file system's, and exactly that long.
TEST_F(FolderItemTest, CreateTextFile_ReplacesAFileUnderTheLongestNameItTakes_ButNotOneByteLonger)
{
    ASSERT_LT(FolderItem::LongestTextFileName(), FolderItem::LongestName());
    for (const int length : {FolderItem::LongestTextFileName(), FolderItem::LongestTextFileName() + 1}) {
        SCOPED_TRACE(length);
        const QString name(length, u'n');
        WriteFile(Path(name), "old");
        const FolderItemRef item = Item(name);
        bool closed = false;
        if (auto out = item->CreateTextFile()) {
            out->Write(u"new"_s);
            closed = out->Close();
        }
        const bool fits = length <= FolderItem::LongestTextFileName();
        // Too long a name may fail at CreateTextFile or at Close; either way, nothing is written.
        EXPECT_EQ(closed && item->LastErrorCode() == 0, fits);
        EXPECT_EQ(ReadFile(Path(name)), fits ? "new" : "old");
        // In both cases the folder holds only the file itself.
        EXPECT_EQ(Entries(tmp_.path()), QStringList{name});
        ASSERT_TRUE(QFile::remove(Path(name)));
    }
}

TEST_F(FolderItemTest, CreateTextFile_WhereNoFileCanBeMade_GivesNoStreamAndACode)
{
    QDir().mkpath(Path(u"folder"_s));
    WriteFile(Path(u"plain"_s), "x");
    // No folder to hold the file, or a file in the folder's place.
    for (const QString& name : {u"missing/file.txt"_s, u"plain/file.txt"_s, u"plain/deeper/file.txt"_s}) {
        const FolderItemRef item = Item(name);
        EXPECT_EQ(item->CreateTextFile(), nullptr) << name.toStdString();
        EXPECT_EQ(item->LastErrorCode(), ErrorCode::DestinationDoesNotExist) << name.toStdString();
    }
    const FolderItemRef folder = Item(u"folder"_s);
    // A folder cannot be replaced by a text file.
    EXPECT_EQ(folder->CreateTextFile(), nullptr);
    EXPECT_NE(folder->LastErrorCode(), 0);

    QDir().mkpath(Path(u"locked"_s));
    WriteFile(Path(u"locked/Info.plist"_s), "old");
    // The folder is closed to writing, so no temporary file can be made beside Info.plist.
    ASSERT_EQ(::chmod(Native(Path(u"locked"_s)).constData(), 0555), 0);
    const FolderItemRef locked = Item(u"locked/Info.plist"_s);
    {
        AsUnprivilegedUser nobody;
        ASSERT_TRUE(nobody.Applies());
        EXPECT_EQ(locked->CreateTextFile(), nullptr);
    }
    ::chmod(Native(Path(u"locked"_s)).constData(), 0755);
    // The code is read after leaving the unprivileged scope; the item keeps it.
    EXPECT_EQ(locked->LastErrorCode(), ErrorCode::AccessDenied);
    EXPECT_EQ(ReadFile(Path(u"locked/Info.plist"_s)), "old");
}

TEST_F(FolderItemTest, OpenAsTextFile_RefusesWhatIsNoReadableTextFile)
{
    const FolderItemRef missing = Item(u"missing"_s);
    EXPECT_EQ(missing->OpenAsTextFile(), nullptr);
    EXPECT_EQ(missing->LastErrorCode(), ErrorCode::FileNotFound);

    QDir().mkpath(Path(u"folder"_s));
    const FolderItemRef folder = Item(u"folder"_s);
    EXPECT_EQ(folder->OpenAsTextFile(), nullptr);
    EXPECT_NE(folder->LastErrorCode(), 0);

    // A named pipe must not hang the program.
    ASSERT_EQ(::mkfifo(Native(Path(u"pipe"_s)).constData(), 0644), 0);
    const FolderItemRef pipe = Item(u"pipe"_s);
    EXPECT_EQ(pipe->OpenAsTextFile(), nullptr);
    EXPECT_NE(pipe->LastErrorCode(), 0);

    const int fd = ::open(Native(Path(u"huge"_s)).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 257 << 20 bytes, 257 MiB and sparse, is refused by its size and never read.
    ASSERT_EQ(::ftruncate(fd, qint64(257) << 20), 0);
    ::close(fd);
    const FolderItemRef huge = Item(u"huge"_s);
    EXPECT_EQ(huge->OpenAsTextFile(), nullptr);
    EXPECT_EQ(huge->LastErrorCode(), ErrorCode::NotEnoughMemory);

    WriteFile(Path(u"text"_s), "a\r\nb");
    const FolderItemRef text = Item(u"text"_s);
    auto in = text->OpenAsTextFile();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(text->LastErrorCode(), 0);
    // Line ends come back as they are on disk.
    EXPECT_EQ(in->ReadAll(), u"a\r\nb"_s);
}

TEST_F(FolderItemTest, Launch_GoesThroughTheInteractionSeam)
{
    struct Recorder : Interaction {
        int MessageBox(const QString&, int, const QString&) override { return 1; }
        QString ChooseFile(const FileDialogRequest&) override { return {}; }
        void RunModal(Window&) override {}
        bool PageSetup(PrinterSetup&) override { return false; }
        void ShowURL(const QString&) override {}
        void Launch(const QString& posixPath) override { launched << posixPath; }
        QStringList launched;
    };
    auto recorder = std::make_unique<Recorder>();
    Recorder* seen = recorder.get();
    auto previous = InstallInteraction(std::move(recorder));
    Item(u"MacHelp English.pdf"_s)->Launch();
    // Launch hands the seam the POSIX path, with its space as it is.
    EXPECT_EQ(seen->launched, QStringList{Path(u"MacHelp English.pdf"_s)});
    InstallInteraction(std::move(previous));
}

TEST(ErrorCode, FromErrno_MapsToTheFrameworksCodes)
{
    // Errnos that have no code of their own come out as -1000 minus the errno; on Linux, EIO (5)
    // gives -1005.
    const std::pair<int, int> cases[] = {
        {0, 0},
        {ENOENT, 101},
        {EACCES, 102},
        {EPERM, 102},
        {ENOMEM, 103},
        {EBUSY, 104},
        {ETXTBSY, 104},
        {EEXIST, 104},
        {ENOTEMPTY, 104},
        {ENAMETOOLONG, 105},
        {EINVAL, 105},
        {ENOTDIR, 100},
        // Causes of a failed write that the user can act on, each its own code.
        {ENOSPC, 106},
        {EDQUOT, 107},
        {EFBIG, 108},
        {EROFS, 109},
        {EIO, -1000 - EIO},
        {EISDIR, -1000 - EISDIR},
    };
    for (const auto& [err, code] : cases)
        EXPECT_EQ(ErrorCode::FromErrno(err), code) << err;
}

// A tool's report ends with the system's text for the cause, as the C locale
// words it; only the causes the user can act on are named.
TEST(ErrorCode, FromSystemText_NamesTheCauseAReportEndsWith)
{
    // Only the end of a report counts: the same words followed by a path give None, and so do an
    // I/O error and an empty report.
    const std::pair<const char*, int> cases[] = {
        {"ditto: cannot write '/a/Foo.app.zip': No space left on device", ErrorCode::DiskFull},
        {"ditto: cannot write '/a/Foo.app.zip': Disk quota exceeded", ErrorCode::QuotaExceeded},
        {"ditto: cannot write '/a/Foo.app.zip': File too large", ErrorCode::FileTooLarge},
        {"ditto: cannot create the archive in '/a': Permission denied", ErrorCode::AccessDenied},
        {"ditto: cannot read '/a/Foo.app/x': Operation not permitted", ErrorCode::AccessDenied},
        {"ditto: cannot create the archive in '/a': Read-only file system", ErrorCode::ReadOnlyVolume},
        {"ditto: cannot write the archive as '/a/Foo.app.zip', where something other than an older archive stands: "
         "File exists",
         ErrorCode::FileInUse},
        {"ditto: cannot read '/a/Foo.app/x': Input/output error", ErrorCode::None},
        {"ditto: No space left on device: '/a'", ErrorCode::None},
        {"", ErrorCode::None},
    };
    for (const auto& [report, code] : cases)
        EXPECT_EQ(ErrorCode::FromSystemText(QString::fromUtf8(report)), code) << report;
}

TEST(ErrorCode, IsNamed_OnlyForTheFrameworksOwnCodes)
{
    for (const int code : {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, -5000})
        EXPECT_TRUE(ErrorCode::IsNamed(code)) << code;
    // 0, codes made from an errno, and the numbers next to -5000 are not named.
    for (const int code : {0, 7, 99, 111, -1, -1005, -1000 - ENOSPC, -4999, -5001})
        EXPECT_FALSE(ErrorCode::IsNamed(code)) << code;
}

class EnvScope {
public:
    void Set(const char* name, const QByteArray& value)
    {
        Remember(name);
        qputenv(name, value);
    }
    void Unset(const char* name)
    {
        Remember(name);
        qunsetenv(name);
    }
    ~EnvScope()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    // The optional tells "not set" apart from "set to an empty value".
    void Remember(const char* name)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // The names are kept as pointers, so they must outlive the scope; string literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(FolderItemTest, SpecialFolders_FollowXdg)
{
    EnvScope env;
    env.Set("HOME", Native(Path(u"home"_s)));
    env.Set("XDG_CONFIG_HOME", Native(Path(u"config"_s)));
    QDir().mkpath(Path(u"home"_s));
    QDir().mkpath(Path(u"config"_s));
    EXPECT_EQ(SpecialFolder::Preferences()->NativePath(), Path(u"config"_s));
    // With no user-dirs.dirs, Documents is under HOME.
    EXPECT_EQ(SpecialFolder::Documents()->NativePath(), Path(u"home/Documents"_s));

    WriteFile(Path(u"config/user-dirs.dirs"_s), "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    // $HOME in user-dirs.dirs is replaced by the HOME set above.
    EXPECT_EQ(SpecialFolder::Documents()->NativePath(), Path(u"home/Papiers"_s));

    env.Unset("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME, Preferences falls back to HOME/.config.
    EXPECT_EQ(SpecialFolder::Preferences()->NativePath(), Path(u"home/.config"_s));
}

} // namespace

/*
 * Checks the colon form of paths: FromPosix starts from the root volume, Root, joins names with
 * colons, ends a folder with one more and writes a colon inside a name as a slash. ToPosix undoes
 * that exactly and gives nullopt for a path that names no item, and GetFolderItem turns a colon
 * path, or a bare name, into an item.
 */
#include "platform/framework/ColonPath.h"
#include "platform/framework/FolderItem.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

TEST(ColonPath, FromPosix_NamesTheRootVolumeAndMarksFolders)
{
    struct Case {
        QString posix;
        bool folder;
        QString colon;
    };
    // "a:b" comes out as "a/b", and "::" as "//". The folder flag adds the trailing colon, but
    // root ends in one either way. A trailing slash on the POSIX path is dropped. Relative and
    // empty paths give an empty string.
    const Case cases[] = {
        {u"/"_s, true, u"Root:"_s},
        {u"/"_s, false, u"Root:"_s},
        {u"/home/ann/Foo.app"_s, true, u"Root:home:ann:Foo.app:"_s},
        {u"/home/ann/Foo.app/"_s, true, u"Root:home:ann:Foo.app:"_s},
        {u"/home/ann/notes.txt"_s, false, u"Root:home:ann:notes.txt"_s},
        {u"/x/a:b"_s, false, u"Root:x:a/b"_s},
        {u"/x/::/y"_s, true, u"Root:x://:y:"_s},
        {u"/Bücher/日本語 é"_s, false, u"Root:Bücher:日本語 é"_s},
        {u"relative/path"_s, false, QString()},
        {QString(), false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColonPath::FromPosix(c.posix, c.folder), c.colon) << c.posix.toStdString();
}

TEST(ColonPath, ToPosix_InvertsFromPosixExactly)
{
    const QString paths[] = {u"/home/ann/Foo.app"_s,  u"/x/a:b"_s,           u"/x/::/y"_s,
                             u"/a/b/c/d"_s,           u"/Bücher/日本語 é"_s, u"/x/a/b\\c"_s,
                             u"/x/ lead and trail "_s};
    for (const QString& posix : paths) {
        // Both forms must come back to the same POSIX path, because ToPosix drops the trailing
        // colon that the folder flag adds.
        EXPECT_EQ(ColonPath::ToPosix(ColonPath::FromPosix(posix, false)), posix) << posix.toStdString();
        EXPECT_EQ(ColonPath::ToPosix(ColonPath::FromPosix(posix, true)), posix) << posix.toStdString();
    }
    EXPECT_EQ(ColonPath::ToPosix(u"Root:"_s), u"/"_s);
    EXPECT_EQ(ColonPath::ToPosix(u"Root:home:"_s), u"/home"_s);
}

TEST(ColonPath, PathsThatNameNoItem_GiveNoFolderItem)
{
    const QString invalid[] = {QString(),      u":"_s,       u"Other:home:"_s, u"home:ann"_s,
                               u"Root:a::b"_s, u"Root::"_s,  u":Root:a"_s,     u"Root:a:..:b"_s,
                               u"Root:.:x"_s,  u"Rootx:a"_s, u"Root:a:b::"_s};
    for (const QString& path : invalid) {
        // A path with an empty name, a dot name, another volume or no volume is refused by both
        // calls alike.
        EXPECT_EQ(ColonPath::ToPosix(path), std::nullopt) << path.toStdString();
        EXPECT_EQ(GetFolderItem(path), nullptr) << path.toStdString();
    }
}

TEST(ColonPath, GetFolderItem_ResolvesColonPathsAndBareNames)
{
    const FolderItemRef item = GetFolderItem(u"Root:tmp:a/b:c.txt"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->NativePath(), u"/tmp/a:b/c.txt"_s);

    // Outside a bundle, a bare name is beside the executable.
    const FolderItemRef bare = GetFolderItem(u"MacHelpFeedwrightEnglish.pdf"_s);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->NativePath(), QCoreApplication::applicationDirPath() + u"/MacHelpFeedwrightEnglish.pdf"_s);
    EXPECT_EQ(GetFolderItem(u".."_s), nullptr);
}

} // namespace

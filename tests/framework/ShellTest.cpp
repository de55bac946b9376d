#include "platform/framework/Shell.h"

#include "platform/framework/FolderItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

const QString HostileNames[] = {
    u"plain"_s, u"with blank"_s, u"quote'single"_s, u"quote\"double"_s, u"$HOME"_s,       u"`id`"_s,     u"$(id)"_s,
    u"a;b"_s,   u"a&b"_s,        u"a|b"_s,          u"<in>out"_s,       u"(x)"_s,         u"*?[a]{b}"_s, u"~tilde"_s,
    u"#hash"_s, u"!bang"_s,      u"back\\"_s,       u"tab\tname"_s,     u"new\nline"_s,   u"end\n"_s,    u"'"_s,
    u"''"_s,    u"ü é 日本"_s,   u"-dash"_s,        u"a:b"_s,           u"x; rm -rf y"_s,
};

TEST(Shell, ShellPath_HandsTheShellExactlyThePath)
{
    for (const QString& name : HostileNames) {
        const FolderItemRef item = FolderItem::FromPosix(u"/tmp/dir with space/"_s + name);
        Shell shell;
        shell.Execute(u"printf %s "_s + item->ShellPath());
        EXPECT_EQ(shell.ErrorCode(), 0) << name.toStdString();
        EXPECT_EQ(shell.Result(), item->NativePath()) << name.toStdString();

        // The archive beside the bundle: a suffix right after the path.
        shell.Execute(u"printf '%s|' "_s + item->ShellPath() + u" "_s + item->ShellPath() + u".zip"_s);
        EXPECT_EQ(shell.Result(), item->NativePath() + u"|"_s + item->NativePath() + u".zip|"_s) << name.toStdString();
    }
}

TEST(Shell, Execute_WaitsAndKeepsOutputAndExitStatus)
{
    Shell shell;
    shell.Execute(u"echo out; echo err >&2; exit 3"_s);
    EXPECT_EQ(shell.ErrorCode(), 3);
    EXPECT_EQ(shell.Result(), u"out\nerr\n"_s);

    shell.Execute(u"read line; echo \"[$line]\""_s); // no input: never blocks
    EXPECT_EQ(shell.Result(), u"[]\n"_s);
}

class DittoOverride {
public:
    explicit DittoOverride(const QString& path) { Shell::SetDittoPathForTesting(path); }
    ~DittoOverride() { Shell::SetDittoPathForTesting(QString()); }
    DittoOverride(const DittoOverride&) = delete;
    DittoOverride& operator=(const DittoOverride&) = delete;
};

TEST(Shell, Execute_RunsTheProvidedDittoForTheSystemOne)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString fake = tmp.path() + u"/my ditto's"_s;
    {
        QFile script(fake);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    DittoOverride ditto(fake);
    const FolderItemRef bundle = FolderItem::FromPosix(tmp.path() + u"/Foo $x.app"_s);
    Shell shell;
    shell.Execute(u"/usr/bin/ditto -c -k --rsrc --keepParent "_s + bundle->ShellPath() + u" "_s + bundle->ShellPath() +
                  u".zip"_s);
    EXPECT_EQ(shell.ErrorCode(), 0);
    EXPECT_EQ(shell.Result(), u"<-c><-k><--rsrc><--keepParent><"_s + bundle->NativePath() + u"><"_s +
                                  bundle->NativePath() + u".zip>"_s);

    // Only the tool itself is replaced, not a longer name.
    shell.Execute(u"/usr/bin/dittox 2>/dev/null"_s);
    EXPECT_EQ(shell.ErrorCode(), 127);
}

TEST(Shell, DittoPath_IsTheSystemToolElseTheOneBesideTheExecutable)
{
    const QFileInfo system(u"/usr/bin/ditto"_s);
    if (system.isFile() && system.isExecutable())
        EXPECT_EQ(Shell::DittoPath(), u"/usr/bin/ditto"_s);
    else
        EXPECT_EQ(Shell::DittoPath(), QCoreApplication::applicationDirPath() + u"/ditto"_s);
}

} // namespace

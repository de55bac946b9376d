/*
 * Tests fw::Shell running shell commands. Output and exit status must be kept after Execute
 * returns. FolderItem::ShellPath must quote any file name so that printf echoes the native path
 * back unchanged. /usr/bin/ditto in a command can be redirected to another program through a test
 * override, and input events queued while a command runs are dropped. The DittoOverride guard sets
 * and clears that override, so an early return from a failing test does not leave it set for later
 * tests.
 */
#include "platform/framework/Shell.h"

#include "platform/framework/FolderItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

// Names with shell metacharacters, quotes, blanks, tabs, newlines, non-ASCII letters and a leading
// dash. Each must reach the command as a single unchanged argument.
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
        // printf %s prints its argument with no newline, so Result equals NativePath only if the
        // shell received the path as one word.
        shell.Execute(u"printf %s "_s + item->ShellPath());
        EXPECT_EQ(shell.ErrorCode(), 0) << name.toStdString();
        EXPECT_EQ(shell.Result(), item->NativePath()) << name.toStdString();

        // The archive beside the bundle: a suffix right after the path.
        shell.Execute(u"printf '%s|' "_s + item->ShellPath() + u" "_s + item->ShellPath() + u".zip"_s);
        // Appending ".zip" right after the quoted path must extend the same argument. For the name
        // "a;b", the expected output is "/tmp/dir with space/a;b|/tmp/dir with space/a;b.zip|".
        EXPECT_EQ(shell.Result(), item->NativePath() + u"|"_s + item->NativePath() + u".zip|"_s) << name.toStdString();
    }
}

TEST(Shell, Execute_WaitsAndKeepsOutputAndExitStatus)
{
    Shell shell;
    shell.Execute(u"echo out; echo err >&2; exit 3"_s);
    // Standard error lands in Result after standard output, and exit 3 becomes ErrorCode 3.
    EXPECT_EQ(shell.ErrorCode(), 3);
    EXPECT_EQ(shell.Result(), u"out\nerr\n"_s);

    // read meets end of input at once, so $line is empty and the output is "[]".
    shell.Execute(u"read line; echo \"[$line]\""_s); // no input: never blocks
    EXPECT_EQ(shell.Result(), u"[]\n"_s);
}

// Sets the ditto override on construction and clears it with an empty path on destruction. Copying
// is deleted so that a single guard owns the clearing.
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
    // The name holds a blank and an apostrophe, so the command fails unless this path reaches the
    // shell quoted.
    const QString fake = tmp.path() + u"/my ditto's"_s;
    {
        QFile script(fake);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script prints each argument it receives wrapped in angle brackets, so the result
        // shows exactly how the command line was split.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\n");
        script.close();
        // Both owner and others may read and execute the script; without the execute bit the shell
        // could not run it.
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
    // 127 is the shell's status for a command it cannot find, so "/usr/bin/dittox" was left as
    // written.
    EXPECT_EQ(shell.ErrorCode(), 127);
}

TEST(Shell, DittoPath_IsTheSystemToolElseTheOneBesideTheExecutable)
{
    const QFileInfo system(u"/usr/bin/ditto"_s);
    // The expected choice is the system tool when it is an executable file, and otherwise ditto in
    // the application's own folder.
    if (system.isFile() && system.isExecutable())
        EXPECT_EQ(Shell::DittoPath(), u"/usr/bin/ditto"_s);
    else
        EXPECT_EQ(Shell::DittoPath(), QCoreApplication::applicationDirPath() + u"/ditto"_s);
}

// Nothing is taken from the event queue while the command runs: input made
// meanwhile waits there, as input made on a frozen window does. Execute
// drops it before it returns; a window that opens meanwhile, with a loop of
// its own, still takes its input.
TEST(Shell, Execute_DropsInputMadeWhileItWaits_ButNotInputOfALoopOpenedMeanwhile)
{
    QWidget window;
    auto* button = new QPushButton(u"Save"_s, &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QAction action;
    action.setShortcut(QKeySequence(u"Ctrl+S"_s));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    window.show();
    const auto makeInput = [&] {
        const QPointF at = button->rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                button,
                new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, u" "_s));
        // Each call queues a mouse press and release (one click), a Space press and release on the
        // button (a second click), and a Ctrl+S shortcut. Handled normally, that gives clicks 2
        // and triggered 1.
        QCoreApplication::postEvent(&action, new QShortcutEvent(action.shortcut(), 0));
    };

    makeInput();
    Shell shell;
    // The events posted before Execute are still queued while it waits. Afterwards processEvents
    // finds none of them, so both counters stay 0 and no override cursor is left set.
    shell.Execute(u"true"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The same input outside the wait is taken.
    makeInput();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(triggered, 1);

    // A loop that opens while the queue is taken in (a message box) runs on
    // the user's input and ends on it.
    clicks = 0;
    bool loopEnded = false;
    // This timer fires while Execute waits. Its nested loop posts fresh input and quits when a
    // click reaches the button, and the 10-second timer caps the wait so the test cannot hang.
    // loopEnded is true only if a click got through.
    QTimer::singleShot(0, [&] {
        QEventLoop loop;
        QObject::connect(button, &QPushButton::clicked, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        makeInput();
        loop.exec();
        loopEnded = clicks > 0;
    });
    shell.Execute(u"true"_s);
    EXPECT_TRUE(loopEnded);
}

} // namespace

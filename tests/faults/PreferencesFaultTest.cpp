// The preferences folder and file damaged before start or between start and
// quit: the program says so, writes nothing anywhere else, and the old file
// stays whole where it can.
#include "../core/ProgramFixture.h"

#include "core/App.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using PreferencesFaults = ProgramFixture;

namespace {
QStringList ConfigEntries(const QString& config)
{
    return QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
} // namespace

TEST_F(PreferencesFaults, AFileWhereTheFolderBelongs_IsReportedAndNothingIsWrittenBesideIt)
{
    QDir().mkpath(home->Config());
    QFile file(home->Config() + QStringLiteral("/Tinkerloft"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    user->ExpectMessage();
    user->ExpectMessage();
    Open();
    App().WritePreferences();
    EXPECT_FALSE(user->messages.empty());
    for (const auto& m : user->messages)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("MacPrefsFeedwright.txt: "))) << m.text.toStdString();
    EXPECT_EQ(ConfigEntries(home->Config()), QStringList{QStringLiteral("Tinkerloft")});
    QFile again(home->Config() + QStringLiteral("/Tinkerloft"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "not a folder");
}

TEST_F(PreferencesFaults, AFolderWhereTheFileBelongs_IsReportedAndKept)
{
    QDir().mkpath(PrefsPath() + QStringLiteral("/inside"));
    user->ExpectMessage(); // cannot read it
    user->ExpectMessage(); // nor write the defaults
    Open();
    user->ExpectMessage();
    EXPECT_FALSE(App().WritePreferences());
    ASSERT_EQ(user->messages.size(), 3u);
    EXPECT_TRUE(user->messages[0].text.startsWith(QStringLiteral("MacPrefsFeedwright.txt. ")));
    EXPECT_TRUE(user->messages[1].text.startsWith(QStringLiteral("MacPrefsFeedwright.txt: ")));
    EXPECT_TRUE(QFileInfo(PrefsPath() + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(ConfigEntries(home->Config() + QStringLiteral("/Tinkerloft")), QStringList{QStringLiteral("MacPrefsFeedwright.txt")});
}

// Started normally, then the folder changes under the program before it
// quits and writes.
TEST_F(PreferencesFaults, FolderRemovedReadOnlyOrReplacedBeforeQuitting_IsReportedAndLosesNothingElse)
{
    const QString folder = home->Config() + QStringLiteral("/Tinkerloft");
    const struct {
        const char* name;
        std::function<bool()> fault; // false when the fault cannot be made here
    } cases[] = {
        {"removed", [&] { return QDir(folder).removeRecursively(); }},
        {"read-only",
         [&] {
             // Permission bits do not stop root.
             return ::geteuid() != 0 &&
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
        {"replaced by a file",
         [&] {
             QDir(folder).removeRecursively();
             QFile f(folder);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        user->messages.clear();
        Open();
        const QByteArray before = PrefsBytes();
        ASSERT_FALSE(before.isEmpty());
        if (!c.fault())
            continue;
        user->ExpectMessage();
        EXPECT_FALSE(App().WritePreferences());
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_TRUE(user->messages[0].text.startsWith(QStringLiteral("MacPrefsFeedwright.txt: ")));
        if (QFileInfo(folder).isDir()) {
            EXPECT_EQ(PrefsBytes(), before);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        EXPECT_TRUE(ConfigEntries(home->Config()).isEmpty() || ConfigEntries(home->Config()) == QStringList{QStringLiteral("Tinkerloft")});
    }
}

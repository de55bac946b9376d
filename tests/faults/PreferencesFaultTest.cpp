// The preferences folder and file damaged before start or between start and
// quit: the program says so, writes nothing anywhere else, and the old file
// stays whole where it can.
#include "../core/ProgramFixture.h"

#include "program/core/App.h"
#include "support/AsUnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        EXPECT_EQ(m.text, QStringLiteral("MacPrefsFeedwright.txt: Destination does not exist"));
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
    EXPECT_EQ(ConfigEntries(home->Config() + QStringLiteral("/Tinkerloft")),
              QStringList{QStringLiteral("MacPrefsFeedwright.txt")});
}

// Started normally, then the folder changes under the program before it
// quits and writes. The write runs as an unprivileged user, so that a
// read-only folder refuses it even when the tests run as root.
TEST_F(PreferencesFaults, FolderRemovedReadOnlyOrReplacedBeforeQuitting_IsReportedAndLosesNothingElse)
{
    const QString folder = home->Config() + QStringLiteral("/Tinkerloft");
    // The unprivileged user must reach the folder to be refused by it.
    for (const QString& path : {home->Path(), home->Config()})
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther));
    const struct {
        const char* name;
        std::function<bool()> fault;
        QString text;     // after the file's name and ": "
        bool namesFolder; // followed by the folder's path
    } cases[] = {
        {"removed", [&] { return QDir(folder).removeRecursively(); }, QStringLiteral("Destination does not exist"),
         false},
        {"read-only", [&] { return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0; },
         QStringLiteral("Access denied. Adjust your access right in folder "), true},
        {"replaced by a file",
         [&] {
             QDir(folder).removeRecursively();
             QFile f(folder);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         QStringLiteral("Destination does not exist"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        user->messages.clear();
        Open();
        // The folder and the file are the unprivileged user's, who can write
        // them until the fault.
        ASSERT_TRUE(fwtest::AsUnprivilegedUser::HandOver(folder));
        ASSERT_TRUE(fwtest::AsUnprivilegedUser::HandOver(PrefsPath()));
        {
            fwtest::AsUnprivilegedUser nobody;
            ASSERT_TRUE(nobody.Applies());
            ASSERT_TRUE(App().WritePreferences());
        }
        const QByteArray before = PrefsBytes();
        ASSERT_FALSE(before.isEmpty());
        const QString expected = QStringLiteral("MacPrefsFeedwright.txt: ") + c.text +
                                 (c.namesFolder ? App().PrefsFolder->AbsolutePath() : QString());
        ASSERT_TRUE(c.fault());
        user->ExpectMessage();
        {
            fwtest::AsUnprivilegedUser nobody;
            ASSERT_TRUE(nobody.Applies());
            EXPECT_FALSE(App().WritePreferences());
        }
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, expected);
        if (QFileInfo(folder).isDir()) {
            EXPECT_EQ(PrefsBytes(), before);
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
        const QStringList entries = ConfigEntries(home->Config());
        EXPECT_TRUE(entries.isEmpty() || entries == QStringList{QStringLiteral("Tinkerloft")});
    }
}

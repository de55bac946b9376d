/*
 * Tests the line-based preferences file end to end: writing and reading back, reading damaged or
 * old files, clipping the recent list, applying the stored language, turning error codes into
 * warnings, failed writes and settings that must survive a restart. Each setting is a label line
 * followed by its value lines. The order is PrefsVersion, Ref Length, Units, Langage, Orientation,
 * Old MW position (two values), NbrRecents with its count, that many paths and the default index,
 * CheckAtStart, the root, the Sparkle flag and the Sparkle path. State is global (App(),
 * Verbaline, OpenRecentModule, SparkleModule), so each test sets every value it later checks.
 */
#include "ProgramFixture.h"

#include "program/core/MainMenuBar.h"
#include "program/core/Verbaline.h"
#include "program/extras/OpenRecentModule.h"
#include "program/extras/SparkleModule.h"
#include "program/patcher/DlgRootUrlChange.h"
#include "program/patcher/MW.h"
#include "support/AsUnprivilegedUser.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using PreferencesFile = ProgramFixture;

namespace {
// While it lives, no file grows past bytes: a write beyond fails (EFBIG),
// since the program's application object ignores the signal it raises.
class FileSizeLimit {
public:
    // Only the soft limit is changed and the hard limit is kept, so the destructor can raise the
    // limit back to the saved value.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Restores the limit saved at construction, even when an assertion leaves the test body early.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    // Copying would restore the old limit twice, so it is forbidden.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// Joins the lines with a line end after each. With lastLineEnd false the final one is dropped:
// {"a","b"} gives "a\nb\n", or "a\nb".
QByteArray Lines(std::initializer_list<const char*> lines, bool lastLineEnd = true)
{
    QByteArray out;
    for (const char* l : lines)
        out += QByteArray(l) + '\n';
    if (!lastLineEnd)
        out.chop(1);
    return out;
}
} // namespace

TEST_F(PreferencesFile, WhatIsWrittenReadsBackTheSame)
{
    Open();
    // 142.125 is exact in binary, so it can only read back equal if the written text keeps every
    // digit.
    App().Longueur = 142.125;
    App().Unit = 1;
    Verbaline::Langage = 2;
    App().Orientation = 2;
    OpenRecentModule::InitRecents();
    // The paths include spaces, a slash and non-ASCII letters, none of which may be altered on the
    // way through the file.
    const QStringList paths = {QStringLiteral("Root:home:ann:My Docs:a b.txt"),
                               QStringLiteral("Root:tmp:Æsop/colon:Été.app:"), QStringLiteral("Root:x")};
    for (const auto& p : paths)
        OpenRecentModule::AddRecent(p);
    OpenRecentModule::IndexDefaultRecent = 4;
    SparkleModule::CheckAtStart = true;
    Verbaline::StrBBB = QStringLiteral("www.example.com/a&b/");
    Verbaline::SparlkleFolderItemElsewhere = true;
    Verbaline::SparkleFolerPath = QStringLiteral("Root:home:ann:Frameworks:Sparkle.framework:");
    ASSERT_TRUE(App().WritePreferences());
    // The Sparkle path is the last value, and it is written with no line end after it.
    EXPECT_TRUE(PrefsBytes().endsWith("Root:home:ann:Frameworks:Sparkle.framework:"));

    // Everything back to other values, then read.
    App().Longueur = 1;
    App().Unit = 0;
    Verbaline::Langage = 0;
    App().Orientation = 1;
    SparkleModule::CheckAtStart = false;
    Verbaline::StrBBB.clear();
    Verbaline::SparkleFolerPath.clear();
    Verbaline::SparlkleFolderItemElsewhere = false;
    App().ReadPreferences();
    EXPECT_DOUBLE_EQ(App().Longueur, 142.125);
    // Reading also derives Scale from the length: 142.125 / 500 is 0.28425.
    EXPECT_DOUBLE_EQ(App().Scale, 142.125 / 500);
    EXPECT_EQ(App().Unit, 1);
    EXPECT_EQ(Verbaline::Langage, 2);
    EXPECT_EQ(App().Orientation, 2);
    EXPECT_EQ(OpenRecentModule::FilePathName, paths);
    EXPECT_EQ(OpenRecentModule::IndexDefaultRecent, 4);
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("www.example.com/a&b/"));
    EXPECT_TRUE(Verbaline::SparlkleFolderItemElsewhere);
    EXPECT_EQ(Verbaline::SparkleFolerPath, QStringLiteral("Root:home:ann:Frameworks:Sparkle.framework:"));
    // No recent entry comes back checked after loading.
    EXPECT_FALSE(SubMenu0()->Checked()) << "no slot is marked after loading";
}

TEST_F(PreferencesFile, TheReaderTakesWhatEachDamagedFileGives)
{
    struct Case {
        const char* name;
        QByteArray content;
        double length;
        int language, orientation, recents, index;
        bool checkAtStart;
        const char* root;
        bool flag;
        const char* path;
    } cases[] = {
        // clang-format off
        // Flag and path keep the values set before reading (true, "").
        {"empty", "", 0, 0, 0, 0, 0, false, "", true, ""},
        {"version 1", Lines({"PrefsVersion", "1", "Ref Length", "120.5", "Units", "0", "Langage", "1", "Orientation",
                             "2", "Old MW position", "5", "6", "NbrRecents", "0", "-1", "CheckAtStart", "1",
                             "www.v1.example/", "0", "ignored"}),
         120.5, 1, 2, 0, -1, true, "www.v1.example/", true, ""},
        {"flag then nothing", Lines({"PrefsVersion", "2", "Ref Length", "135.00000", "Units", "0", "Langage", "0",
                                     "Orientation", "1", "Old MW position", "5", "6", "NbrRecents", "0", "-1",
                                     "CheckAtStart", "0", "", "1"}),
         135, 0, 1, 0, -1, false, "", true, ""},
        {"flag 0 then more", Lines({"PrefsVersion", "2", "Ref Length", "135.00000", "Units", "0", "Langage", "0",
                                    "Orientation", "1", "Old MW position", "5", "6", "NbrRecents", "0", "-1",
                                    "CheckAtStart", "0", "r/", "0", "Root:never:read"}),
         135, 0, 1, 0, -1, false, "r/", false, ""},
        {"letters for numbers", Lines({"PrefsVersion", "x", "Ref Length", "abc", "Units", "u", "Langage", "G",
                                       "Orientation", "-2"}),
         0, 0, -2, 0, 0, false, "", true, ""},
        {"a count past the end", Lines({"PrefsVersion", "2", "Ref Length", "135", "Units", "0", "Langage", "0",
                                        "Orientation", "1", "Old MW position", "5", "6", "NbrRecents", "2147483647",
                                        "Root:a", "Root:b"}),
         135, 0, 1, 2, 0, false, "", false, ""},
        {"crlf", "PrefsVersion\r\n2\r\nRef Length\r\n99.50000\r\nUnits\r\n0\r\nLangage\r\n1\r\nOrientation\r\n1\r\n"
                 "Old MW position\r\n1\r\n2\r\nNbrRecents\r\n1\r\nRoot:c\r\n0\r\nCheckAtStart\r\n1\r\nroot/\r\n1\r\n"
                 "Root:S:",
         99.5, 1, 1, 1, 0, true, "root/", true, "Root:S:"},
        // clang-format on
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePrefs(c.content);
        // These values are preset before each read, so any of them the reader leaves untouched can
        // be told apart from a value it wrote.
        Verbaline::SparlkleFolderItemElsewhere = true;
        Verbaline::SparkleFolerPath.clear();
        Verbaline::StrBBB.clear();
        App().ReadPreferences();
        EXPECT_DOUBLE_EQ(App().Longueur, c.length);
        EXPECT_EQ(Verbaline::Langage, c.language);
        EXPECT_EQ(App().Orientation, c.orientation);
        EXPECT_EQ(OpenRecentModule::NbrRecents, c.recents);
        EXPECT_EQ(OpenRecentModule::IndexDefaultRecent, c.index);
        EXPECT_EQ(SparkleModule::CheckAtStart, c.checkAtStart);
        EXPECT_EQ(Verbaline::StrBBB, QString::fromUtf8(c.root));
        EXPECT_EQ(Verbaline::SparlkleFolderItemElsewhere, c.flag);
        EXPECT_EQ(Verbaline::SparkleFolerPath, QString::fromUtf8(c.path));
        // None of the damaged files leads to a warning.
        EXPECT_TRUE(user->messages.empty());
    }
}

TEST_F(PreferencesFile, TwelveStoredPathsKeepTheLastTenAndTheLaterLinesStillLineUp)
{
    QByteArray content = Lines({"PrefsVersion", "2", "Ref Length", "135.00000", "Units", "0", "Langage", "0",
                                "Orientation", "1", "Old MW position", "5", "6", "NbrRecents", "12"});
    // Twelve paths are stored, two more than the list holds.
    for (int i = 1; i <= 12; ++i)
        content += "Root:p" + QByteArray::number(i) + '\n';
    // The index 3 sits after all twelve path lines. It reads back as 3 only if the reader consumes
    // every stored path, including the dropped ones.
    content += Lines({"3", "CheckAtStart", "1", "root/", "1"}) + "Root:S:";
    WritePrefs(content);
    Open();
    // The first two paths are dropped and p3 to p12 are kept.
    EXPECT_EQ(OpenRecentModule::NbrRecents, 10);
    EXPECT_EQ(OpenRecentModule::FilePathName.first(), QStringLiteral("Root:p3"));
    EXPECT_EQ(OpenRecentModule::FilePathName.last(), QStringLiteral("Root:p12"));
    EXPECT_EQ(OpenRecentModule::IndexDefaultRecent, 3);
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("root/"));
    EXPECT_EQ(Verbaline::SparkleFolerPath, QStringLiteral("Root:S:"));
}

TEST_F(PreferencesFile, AStoredLanguageIsAppliedAfterReading)
{
    // The file stops right after the language value, 1 (French).
    WritePrefs(Lines({"PrefsVersion", "2", "Ref Length", "135.00000", "Units", "0", "Langage", "1"}));
    Open();
    // Opening reads the preferences and then applies the language, so the main window's save
    // button is already in French.
    EXPECT_EQ(MW().PBSave->Caption(), QStringLiteral("Enregistrer"));
}

TEST_F(PreferencesFile, ErrorCodesBecomeTheirMessages)
{
    Open();
    const QString folder = App().PrefsFolder->AbsolutePath();
    struct Case {
        int code;
        QString text;
    } cases[] = {
        {100, QStringLiteral("Destination does not exist")},
        {101, QStringLiteral("File not found")},
        {102, QStringLiteral("Access denied. Adjust your access right in folder ") + folder},
        {103, QStringLiteral("Out of memory")},
        {104, QStringLiteral("File in use")},
        {105, QStringLiteral("Invalid name")},
        {106, QStringLiteral("The disk is full")},
        {107, QStringLiteral("The disk quota is exceeded")},
        {108, QStringLiteral("File too large")},
        {109, QStringLiteral("The volume is read-only")},
        {-5000, QStringLiteral("Access denied. Adjust your access right in folder ")},
        {7, QStringLiteral("Unknown error I/O  (7).")},
        {-1005, QStringLiteral("Unknown error I/O  (-1005).")},
    };
    // The same file item is given each code in turn through SetLastErrorCode.
    fw::FolderItemRef f = fw::GetFolderItem(App().PrefFile);
    for (const auto& c : cases) {
        user->ExpectMessage();
        f->SetLastErrorCode(c.code);
        // Any non-zero code makes CheckFileError return false and show one warning. The text is
        // the file name, ": " and the error's words.
        EXPECT_FALSE(App().CheckFileError(f));
        EXPECT_EQ(user->messages.back().text, QStringLiteral("MacPrefsFeedwright.txt: ") + c.text);
        EXPECT_EQ(user->messages.back().title, QStringLiteral("Warning !"));
    }
    // Code 0 returns true. No message is expected here.
    f->SetLastErrorCode(0);
    EXPECT_TRUE(App().CheckFileError(f));
}

TEST_F(PreferencesFile, AFailedWriteLeavesThePreviousFileWholeAndSaysSo)
{
    Open();
    // The folder that holds the preferences file, under the test home's config folder.
    const QString folder = home->Config() + QStringLiteral("/Tinkerloft");
    const struct {
        const char* name;
        std::function<void()> write; // runs WritePreferences under the fault
        QString message;             // what the warning says after the file's name
    } cases[] = {
        // Refused before anything is written: a folder that takes no new
        // files, met by an unprivileged user (permissions do not stop root).
        {"read-only folder",
         [&] {
             // The folder becomes read-only (0555), so no new file can be created in it.
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
             fwtest::AsUnprivilegedUser nobody;
             // Dropping privileges must work, because permissions would not stop root.
             ASSERT_TRUE(nobody.Applies());
             EXPECT_FALSE(App().WritePreferences());
         },
         QStringLiteral("Access denied. Adjust your access right in folder ") + App().PrefsFolder->AbsolutePath()},
        // Refused halfway: the system takes no more bytes of any file, root's
        // included.
        {"write that fails midway",
         [&] {
             // A one-byte file size limit makes the write fail partway with EFBIG, which becomes
             // "File too large".
             FileSizeLimit limit(1);
             EXPECT_FALSE(App().WritePreferences());
         },
         QStringLiteral("File too large")},
    };
    // The unprivileged user reaches the folder and owns it, so only the
    // fault refuses that user.
    for (const QString& path : {home->Path(), home->Config()})
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther));
    // Both the folder and the existing file are handed to the unprivileged user, so only the fault
    // being tested can refuse the write.
    ASSERT_TRUE(fwtest::AsUnprivilegedUser::HandOver(folder));
    ASSERT_TRUE(fwtest::AsUnprivilegedUser::HandOver(PrefsPath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->messages.clear();
        Verbaline::StrBBB = QStringLiteral("before/");
        // A successful write first sets the baseline file, marked with "before/", that the failed
        // write must leave as it is.
        ASSERT_TRUE(App().WritePreferences());
        const QByteArray before = PrefsBytes();
        ASSERT_TRUE(before.contains("\nbefore/\n"));

        Verbaline::StrBBB = QStringLiteral("changed/");
        user->ExpectMessage();
        // The failing write tries to store "changed/".
        c.write();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        // The file must still hold exactly the bytes from before the failed write.
        EXPECT_EQ(PrefsBytes(), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("MacPrefsFeedwright.txt")})
            << "no temporary file is left behind";
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, QStringLiteral("MacPrefsFeedwright.txt: ") + c.message);
        EXPECT_EQ(user->messages[0].title, QStringLiteral("Warning !"));
    }
}

// Said once in a run of the program, and again in the next run.
TEST_F(PreferencesFile, AnUnnamablePreferencesFileIsReportedOnceARunAndNothingBreaks)
{
    // The second run starts from a restarted program. The warning is expected again there, because
    // "once" counts per run.
    for (const int run : {1, 2}) {
        SCOPED_TRACE(run);
        if (run == 2)
            Restart();
        user->messages.clear();
        Open();
        // With an empty file name the preferences file cannot be named at all.
        App().PrefFile.clear();
        user->ExpectMessage();
        EXPECT_FALSE(App().WritePreferences());
        EXPECT_FALSE(App().WritePreferences());
        App().ReadPreferences();
        // Two failed writes and one read together produce a single warning, code 100, "Destination
        // does not exist".
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, QStringLiteral("MacPrefsFeedwright.txt: Destination does not exist"));
    }
}

TEST_F(PreferencesFile, DeleteRecentsEmptiesTheSubmenuAndSavesAtOnce)
{
    WritePrefs(Lines({"PrefsVersion", "2", "Ref Length", "135", "Units", "0", "Langage", "0", "Orientation", "1",
                      "Old MW position", "5", "6", "NbrRecents", "2", "Root:a", "Root:b", "1"}));
    Open();
    EXPECT_TRUE(MenuOpenRecent()->Visible());
    MenuItemSuppress()->Choose();
    EXPECT_FALSE(MenuOpenRecent()->Visible());
    // The file is written straight away with a count of 0 and a default index of -1.
    EXPECT_TRUE(PrefsBytes().contains("NbrRecents\n0\n-1\n"));
}

TEST_F(PreferencesFile, TheRootUrlSurvivesARestart)
{
    Open();
    // The callback fills in the modal root URL dialog and confirms it with Ok.
    user->WillDoInModal([](fw::Window&) {
        DlgRootUrlChange().EFRoot->Type(QStringLiteral("updates.example.org/apps/"));
        DlgRootUrlChange().PBOk->Push();
    });
    MW().PBChangeMainUrl->Push();
    // Quitting writes the preferences, including the new root.
    EXPECT_TRUE(App().Quit(0));

    // A new run of the program in the same home.
    Restart();
    Open();
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("updates.example.org/apps/"));
    EXPECT_EQ(MW().STURLPath->Text(), QStringLiteral("http://updates.example.org/apps/Program_X.X.X.zip"));
}

// A value spread over two lines would shift every later setting.
TEST_F(PreferencesFile, LineBreaksInAValueAreNotWritten_SoEveryLaterSettingReadsBack)
{
    Open();
    OpenRecentModule::InitRecents();
    // CRLF, the Unicode line separator, a trailing "\n" and an embedded "\r" are all spread over
    // the values below.
    OpenRecentModule::AddRecent(QStringLiteral("Root:a\r\nb.app:"));
    OpenRecentModule::AddRecent(QStringLiteral("Root:c\u2028d.app:"));
    OpenRecentModule::IndexDefaultRecent = 1;
    SparkleModule::CheckAtStart = true;
    Verbaline::StrBBB = QStringLiteral("www.example.com/apps/\n");
    Verbaline::SparlkleFolderItemElsewhere = true;
    Verbaline::SparkleFolerPath = QStringLiteral("Root:home:ann:\rSparkle.framework:\n");
    ASSERT_TRUE(App().WritePreferences());
    // Labels and values give 22 line ends in total. The final Sparkle path has none, so any line
    // break left inside a value would raise the count.
    EXPECT_EQ(PrefsBytes().count('\n'), 22) << "every value on one line";

    OpenRecentModule::InitRecents();
    SparkleModule::CheckAtStart = false;
    Verbaline::StrBBB.clear();
    Verbaline::SparkleFolerPath.clear();
    App().ReadPreferences();
    // The line breaks are removed, not replaced, so "a" and "b" are joined into "ab".
    EXPECT_EQ(OpenRecentModule::FilePathName,
              QStringList({QStringLiteral("Root:ab.app:"), QStringLiteral("Root:cd.app:")}));
    // The default index follows the paths and still reads back as 1, so no value was shifted onto
    // another line.
    EXPECT_EQ(OpenRecentModule::IndexDefaultRecent, 1);
    EXPECT_TRUE(SparkleModule::CheckAtStart);
    EXPECT_EQ(Verbaline::StrBBB, QStringLiteral("www.example.com/apps/"));
    EXPECT_TRUE(Verbaline::SparlkleFolderItemElsewhere);
    EXPECT_EQ(Verbaline::SparkleFolerPath, QStringLiteral("Root:home:ann:Sparkle.framework:"));
}

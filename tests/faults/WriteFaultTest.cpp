// Writes that the system refuses for a reason the user can act on (a full
// disk, a file size limit, a read-only volume): the file reference's code
// names the cause, the warnings say it in words, and the file that was
// there stays whole.
#include "FaultSupport.h"

#include "platform/framework/FolderItem.h"
#include "platform/framework/TextOutputStream.h"
#include "../core/ProgramFixture.h"
#include "patcher/PatchRoad.h"

#include <QScopeGuard>
#include <QString>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace faults;

namespace {

// A fault set up around one write: it makes the fault in folder (which
// holds the old file), runs write under it and undoes it.
struct Fault {
    const char* name;
    std::function<void(const std::string& folder, const std::function<void()>& write)> around;
};

const Fault kFullVolume{"full volume", [](const std::string& folder, const std::function<void()>& write) {
                            // The folder's contents, on a small volume of their own, then back.
                            const std::string kept = folder + ".kept";
                            ASSERT_EQ(::rename(folder.c_str(), kept.c_str()), 0);
                            MakeFolder(folder);
                            {
                                ScopedMount volume(folder, ScopedMount::Kind::SmallVolume);
                                ASSERT_TRUE(volume.Mounted()) << "cannot mount a tmpfs (not root?)";
                                ASSERT_EQ(RunProgram({"/bin/cp", "-a", kept + "/.", folder}), 0);
                                ASSERT_TRUE(FillUp(folder));
                                write();
                                ::unlink((folder + "/filler").c_str());
                                ASSERT_EQ(RunProgram({"/bin/rm", "-rf", kept}), 0);
                                ASSERT_EQ(RunProgram({"/bin/cp", "-a", folder, kept}), 0);
                            }
                            ASSERT_EQ(::rmdir(folder.c_str()), 0);
                            ASSERT_EQ(::rename(kept.c_str(), folder.c_str()), 0);
                        }};

const Fault kFileSizeLimit{"file size limit", [](const std::string&, const std::function<void()>& write) {
                               FileSizeLimit limit(1);
                               write();
                           }};

// The signal a write past the file size limit raises, as a process starts
// with it: it ends the process unless the program says otherwise.
void DefaultFileSizeSignal() { std::signal(SIGXFSZ, SIG_DFL); }

const Fault kReadOnlyVolume{"read-only volume", [](const std::string& folder, const std::function<void()>& write) {
                                ScopedMount readOnly(folder, ScopedMount::Kind::ReadOnly);
                                ASSERT_TRUE(readOnly.Mounted()) << "cannot bind a folder read-only (not root?)";
                                write();
                            }};

// The bundle's Info.plist set aside and a folder in its place.
const Fault kFolderWhereTheFileGoes{"a folder where the file goes",
                                    [](const std::string& folder, const std::function<void()>& write) {
                                        const std::string plist = folder + "/Info.plist";
                                        ASSERT_EQ(::rename(plist.c_str(), (plist + ".kept").c_str()), 0);
                                        MakeFolder(plist);
                                        write();
                                        ::rmdir(plist.c_str());
                                        ASSERT_EQ(::rename((plist + ".kept").c_str(), plist.c_str()), 0);
                                    }};

// Text larger than the small volume and than the file size limit.
QString Document()
{
    QString text;
    for (int i = 0; text.size() < int(2 * ScopedMount::kSmallVolume); ++i)
        text += QStringLiteral("<key>line %1</key>\n").arg(i);
    return text;
}

} // namespace

TEST(WriteFaults, EachCauseGivesItsOwnCodeAndTheOldFileStays)
{
    // No program here: the platform's writes alone, with the signal the
    // program's application object ignores ignored by hand.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([signalBefore] { std::signal(SIGXFSZ, signalBefore); });
    const struct {
        Fault fault;
        int code;
    } cases[] = {
        {kFullVolume, fw::ErrorCode::DiskFull},
        {kFileSizeLimit, fw::ErrorCode::FileTooLarge},
        {kReadOnlyVolume, fw::ErrorCode::ReadOnlyVolume},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.name);
        Scratch t;
        const std::string folder = t / "Contents";
        MakeFolder(folder);
        WriteFile(folder + "/Info.plist", "the old file");
        const auto item = fw::FolderItem::FromPosix(QString::fromStdString(folder + "/Info.plist"));
        c.fault.around(folder, [&] {
            if (auto out = item->CreateTextFile()) {
                out->Write(Document());
                EXPECT_FALSE(out->Close());
            }
        });
        EXPECT_EQ(item->LastErrorCode(), c.code);
        EXPECT_EQ(ReadFile(folder + "/Info.plist"), "the old file");
    }
}

namespace {
// A fixture of the program as it starts: nothing ignores the file size
// signal but what the program itself does.
template <class Fixture>
class FromTheProgramsStart : public Fixture {
protected:
    void SetUp() override
    {
        DefaultFileSizeSignal();
        Fixture::SetUp();
    }
};

using SaveFaults = FromTheProgramsStart<patchroad::PatchRoadTest>;
} // namespace

TEST_F(SaveFaults, AFailedSaveNamesItsCauseAfterTheCode)
{
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {kFullVolume, QStringLiteral("Write error.n°106 (The disk is full)")},
        {kFileSizeLimit, QStringLiteral("Write error.n°108 (File too large)")},
        {kReadOnlyVolume, QStringLiteral("Write error.n°109 (The volume is read-only)")},
        // A code with no words of its own: its number says it all.
        {kFolderWhereTheFileGoes, QStringLiteral("Write error.n°") + QString::number(-1000 - EISDIR)},
    };
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), patchroad::PlistXml("1.0"));
    Open(bundle);
    const std::string contents = QString(bundle + u"/Contents").toStdString();
    const std::string before = ReadFile(contents + "/Info.plist");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.name);
        user->messages.clear();
        ASSERT_EQ(MW().gEdit, 1);
        c.fault.around(contents, [&] {
            user->ExpectMessage();
            MW().PBSave_Action();
        });
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text.toStdString(), c.message.toStdString());
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_EQ(ReadFile(contents + "/Info.plist"), before);
    }
}

namespace {
using PreferencesWriteFaults = FromTheProgramsStart<ProgramFixture>;
} // namespace

TEST_F(PreferencesWriteFaults, TheWarningNamesTheCause)
{
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {kFullVolume, QStringLiteral("MacPrefsFeedwright.txt: The disk is full")},
        {kFileSizeLimit, QStringLiteral("MacPrefsFeedwright.txt: File too large")},
        {kReadOnlyVolume, QStringLiteral("MacPrefsFeedwright.txt: The volume is read-only")},
    };
    Open();
    const std::string folder = QString(home->Config() + QStringLiteral("/Tinkerloft")).toStdString();
    ASSERT_TRUE(App().WritePreferences());
    const QByteArray before = PrefsBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.name);
        user->messages.clear();
        c.fault.around(folder, [&] {
            user->ExpectMessage();
            EXPECT_FALSE(App().WritePreferences());
        });
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text.toStdString(), c.message.toStdString());
        EXPECT_EQ(PrefsBytes(), before);
    }
}

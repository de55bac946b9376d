// The road on a real exFAT volume through FUSE, where users keep bundles on
// memory cards and disks shared with other systems: its file system has no
// rename that never replaces, no hard links and no symbolic links. Each test
// mounts its own volume; a machine that cannot (not root, no FUSE, no loop
// devices, no exfat-fuse) skips them and says why.
#include "FaultSupport.h"

#include "patcher/PatchRoad.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace faults;
using namespace Qt::StringLiterals;

namespace {

#define SKIP_WITHOUT_EXFAT()                                                                                           \
    if (const std::string why = ScopedExFatVolume::WhyNot(); !why.empty())                                             \
    GTEST_SKIP() << "no exFAT volume can be mounted here: " << why

// Every file under folder, by its path from there, with its bytes.
std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(folder.size() + 1)] = patchroad::ReadFile(path);
    }
    return files;
}

class ExFatRoad : public patchroad::PatchRoadTest {
protected:
    QStringList Entries() const
    {
        return QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST(ExFatVolume, TheArchiverZipsABundleToAFreeName_AndAgainInPlaceOfItsOlderArchive)
{
    SKIP_WITHOUT_EXFAT();
    Scratch t;
    const std::string volumePath = t / "volume";
    MakeFolder(volumePath);
    ScopedExFatVolume volume(volumePath);
    ASSERT_TRUE(volume.Mounted()) << volume.Error();

    const std::string app = volumePath + "/A.app";
    MakeFolder(app);
    MakeFolder(app + "/Contents");
    MakeFolder(app + "/Contents/MacOS");
    WriteFile(app + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>\n");
    WriteFile(app + "/Contents/MacOS/A", std::string(200000, 'a'));
    for (const char* round : {"a free name", "the older archive's name"}) {
        SCOPED_TRACE(round);
        ASSERT_EQ(RunProgram(DittoArgs(app, volumePath + "/A.app.zip")), 0);
        EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-tq", volumePath + "/A.app.zip"}), 0);
        // Nothing else: no temporary name stays behind.
        EXPECT_EQ(Listing(volumePath),
                  (std::vector<std::string>{"A.app.zip", "A.app/", "A.app/Contents/", "A.app/Contents/Info.plist",
                                            "A.app/Contents/MacOS/", "A.app/Contents/MacOS/A"}));
    }
}

TEST_F(ExFatRoad, ABundleThatHoldsItsFramework_IsPublishedWhole_PassAfterPass)
{
    SKIP_WITHOUT_EXFAT();
    ScopedExFatVolume volume(apps.toStdString());
    ASSERT_TRUE(volume.Mounted()) << volume.Error();
    UseDitto(u"built"_s);
    const QString bundle = MakeBundle(u"Foo.app"_s, patchroad::PlistXml("1.2.3"));
    patchroad::WriteFile(bundle + u"/Contents/MacOS/Sparkle.framework/Versions/A/Sparkle", "engine");

    for (const char* pass : {"first pass", "second pass"}) {
        SCOPED_TRACE(pass);
        Open(bundle);
        EXPECT_EQ(LastMessage(), Verbaline::StrSparkleAlereadyThere);
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 3) << LastMessage().toStdString();

        EXPECT_EQ(patchroad::PlistString(patchroad::ReadFile(bundle + u"/Contents/Info.plist"), "SUFeedURL"),
                  "http://www.example.com/apps/Foo/Foo.xml");
        // The zip holds the bundle as it stands, and the appcast gives its length.
        const QString zip = apps + u"/Foo_1.2.3.zip";
        QTemporaryDir out;
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-q"_s, zip, u"-d"_s, out.path()});
        unzip.waitForFinished(-1);
        ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
        EXPECT_EQ(FilesUnder(out.path() + u"/Foo.app"), FilesUnder(bundle));
        QString error;
        EXPECT_EQ(patchroad::ParseAppcast(patchroad::ReadFile(apps + u"/Foo.xml"), error).length,
                  QString::number(QFileInfo(zip).size()));
        EXPECT_EQ(Entries(), (QStringList{u"Foo.app"_s, u"Foo.xml"_s, u"Foo_1.2.3.zip"_s}));
    }
}

TEST_F(ExFatRoad, AFrameworkWithLinks_IsRefusedWithTheVolumeAsTheCause_OneWithoutIsInstalled)
{
    SKIP_WITHOUT_EXFAT();
    ScopedExFatVolume volume(apps.toStdString());
    ASSERT_TRUE(volume.Mounted()) << volume.Error();
    const struct {
        const char* framework;
        QString message;
        QStringList installed; // what the bundle's MacOS folder holds then
    } cases[] = {
        {"with its usual links", Verbaline::StrSparkleCopyFailed + Verbaline::StrVolumeHoldsNoLinks, {u"Foo"_s}},
        {"without links", Verbaline::StrSparkleInstallOk, {u"Foo"_s, u"Sparkle.framework"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framework);
        const QString source = home->Documents() + u"/Sparkle.framework";
        if (c.installed.size() > 1) {
            ASSERT_TRUE(QDir(source).removeRecursively());
            patchroad::WriteFile(source + u"/Versions/A/Sparkle", "engine");
        }
        const QString bundle = MakeBundle(u"Foo.app"_s, patchroad::PlistXml("1.2.3"));
        Open(bundle);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                  c.installed);
        EXPECT_EQ(MW().PBSave->Enabled(), c.installed.size() > 1);
        ASSERT_TRUE(QDir(bundle).removeRecursively());
    }
}

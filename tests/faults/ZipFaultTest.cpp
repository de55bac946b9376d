// A zip that fails says why when the cause is known: from the archiver's
// own report (a full disk, a file size limit, a refused access, a read-only
// volume) or from what stands at the zip's name. The window goes back to
// stage 1, nothing of the run stays beside the bundle, and what was there
// stays as it was.
#include "FaultSupport.h"

#include "patcher/PatchRoad.h"
#include "support/AsUnprivilegedUser.h"

#include <QDirIterator>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace faults;
using namespace Qt::StringLiterals;

namespace {

class ZipFaults : public patchroad::PatchRoadTest {
protected:
    // A bundle whose archive outgrows the small volume and the file size
    // limit: bytes that do not compress.
    QString MakeIncompressibleBundle()
    {
        QByteArray noise(160 * 1024, '\0');
        std::mt19937 random(7);
        for (char& c : noise)
            c = char(random());
        const QString bundle = MakeBundle(u"Foo.app"_s, patchroad::PlistXml("1.0"));
        patchroad::WriteFile(bundle + u"/Contents/Resources/noise", noise);
        return bundle;
    }

    // Makes the bundle and everything in it the unprivileged user's.
    static bool HandOverTree(const QString& root)
    {
        bool ok = fwtest::AsUnprivilegedUser::HandOver(root);
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ok = fwtest::AsUnprivilegedUser::HandOver(it.next()) && ok;
        return ok;
    }
};

// A fault set up around the road: it runs open (make the bundle, open it)
// and save (the first Save, which zips) with the fault in place.
using Around = std::function<void(const std::function<void()>& open, const std::function<void()>& save)>;

} // namespace

TEST_F(ZipFaults, AFailedZipSaysItsCause_GoesBackToStageOne_AndLeavesOnlyWhatWasThere)
{
    UseDitto(u"built"_s);
    ASSERT_EQ(fw::Shell::DittoPath(), QString::fromStdString(DittoPath())) << "the archiver is not built";
    const QString appsPath = fw::FolderItem::FromPosix(apps)->AbsolutePath();
    const struct {
        const char* name;
        Around around;
        QString cause;
    } cases[] = {
        {"full volume",
         [&](const auto& open, const auto& save) {
             ScopedMount volume(apps.toStdString(), ScopedMount::Kind::SmallVolume);
             ASSERT_TRUE(volume.Mounted()) << "cannot mount a tmpfs (not root?)";
             open();
             save();
         },
         Verbaline::StrDiskFull},
        {"file size limit",
         [&](const auto& open, const auto& save) {
             open();
             FileSizeLimit limit(64 * 1024);
             save();
         },
         Verbaline::StrFileTooLarge},
        {"folder the user may not write",
         [&](const auto& open, const auto& save) {
             open();
             // The bundle is the user's; the folder that holds it is not.
             ASSERT_TRUE(QFile::setPermissions(home->Path(), QFile::permissions(home->Path()) | QFile::ExeOther));
             ASSERT_TRUE(HandOverTree(apps + u"/Foo.app"));
             fwtest::AsUnprivilegedUser nobody;
             ASSERT_TRUE(nobody.Applies());
             save();
         },
         Verbaline::StrAccessDenied + appsPath},
        {"read-only volume",
         [&](const auto& open, const auto& save) {
             QDir().mkpath(apps + u"/Foo.app/Contents");
             ScopedMount readOnly(apps.toStdString(), ScopedMount::Kind::ReadOnly);
             ASSERT_TRUE(readOnly.Mounted()) << "cannot bind a folder read-only (not root?)";
             // The bundle's contents stay writable, on a volume of their own.
             ScopedMount contents(QString(apps + u"/Foo.app/Contents").toStdString(), ScopedMount::Kind::SmallVolume);
             ASSERT_TRUE(contents.Mounted());
             open();
             save();
         },
         Verbaline::StrReadOnlyVolume},
        {"folder at the zip's name",
         [&](const auto& open, const auto& save) {
             open();
             patchroad::WriteFile(apps + u"/Foo_1.0.zip/kept.txt", "the user's");
             save();
             EXPECT_EQ(patchroad::ReadFile(apps + u"/Foo_1.0.zip/kept.txt"), "the user's");
         },
         u"Foo_1.0.zip: "_s + Verbaline::StrZipNameIsFolder},
        {"link at the zip's name",
         [&](const auto& open, const auto& save) {
             open();
             patchroad::WriteFile(apps + u"/mine.zip", "the user's");
             ASSERT_TRUE(QFile::link(u"mine.zip"_s, apps + u"/Foo_1.0.zip"));
             save();
             EXPECT_EQ(QFileInfo(apps + u"/Foo_1.0.zip").symLinkTarget(), apps + u"/mine.zip");
             EXPECT_EQ(patchroad::ReadFile(apps + u"/mine.zip"), "the user's");
         },
         u"Foo_1.0.zip: "_s + Verbaline::StrZipNameIsLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(apps).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(apps));
        user->messages.clear();
        c.around(
            [&] {
                Open(MakeIncompressibleBundle());
                ASSERT_EQ(MW().gEdit, 1);
            },
            [&] {
                const std::vector<std::string> before = Listing(apps.toStdString());
                user->ExpectMessage();
                MW().PBSave_Action();
                EXPECT_EQ(Listing(apps.toStdString()), before);
            });
        EXPECT_EQ(LastMessage().toStdString(),
                  QString(SparkleModule::StrErrorInCompression + u' ' + c.cause).toStdString());
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_TRUE(MW().PBSave->Enabled());
        EXPECT_TRUE(MW().EditField1->Text().contains(u"<key>SUFeedURL</key>"));
    }
}

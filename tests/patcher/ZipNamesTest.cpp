// The names the zip step and the saves write under beside the bundle: what
// stands at the archiver's name is the user's and stays, and every name the
// pass writes fits the file system, temporary names included.
#include "PatchRoad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

using namespace patchroad;
using namespace Qt::StringLiterals;

namespace {

// What an item is, without following a link: its kind, its inode, and a
// file's bytes, a link's target or a folder's entries.
QString Described(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return u"nothing"_s;
    const QString inode = u" #"_s + QString::number(st.st_ino) + u' ';
    if (S_ISLNK(st.st_mode))
        return u"link"_s + inode + QFile::symLinkTarget(path);
    if (S_ISDIR(st.st_mode))
        return u"folder"_s + inode + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',');
    return u"file"_s + inode + QString::fromLatin1(ReadFile(path).toHex());
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST_F(PatchRoadTest, AnythingAtTheArchiversName_StaysAsItWas_AndTheZipIsMadeBesideIt)
{
    UseDitto(u"built"_s);
    const struct {
        const char* name;
        std::function<void(const QString& at)> make;
    } cases[] = {
        {"a file", [](const QString& at) { WriteFile(at, "the user's file"); }},
        {"a link to a file",
         [&](const QString& at) {
             WriteFile(apps + u"/mine", "the user's file");
             ASSERT_TRUE(QFile::link(u"mine"_s, at));
         }},
        {"a dangling link", [](const QString& at) { ASSERT_TRUE(QFile::link(u"nowhere"_s, at)); }},
        {"a folder", [](const QString& at) { WriteFile(at + u"/kept.txt", "the user's file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(apps).removeRecursively());
        const QString bundle = MakeBundle(u"Foo.app"_s, PlistXml("1.0"));
        const QString at = apps + u"/Foo.app.zip";
        c.make(at);
        const QString before = Described(at);
        const QStringList mine = QDir(apps).entryList({u"mine"_s});

        Open(bundle);
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 3);

        const QString zip = apps + u"/Foo_1.0.zip";
        EXPECT_TRUE(ReadFile(zip).startsWith("PK"));
        QString xmlError;
        const Shown shown = ParseAppcast(ReadFile(apps + u"/Foo.xml"), xmlError);
        EXPECT_TRUE(shown.url.endsWith(u"/Foo_1.0.zip")) << shown.url.toStdString();
        EXPECT_EQ(shown.length, QString::number(QFileInfo(zip).size()));
        EXPECT_EQ(Described(at), before);
        if (!mine.isEmpty()) {
            EXPECT_EQ(ReadFile(apps + u"/mine"), "the user's file");
        }
        QStringList expected = {u"Foo.app"_s, u"Foo.app.zip"_s, u"Foo.xml"_s, u"Foo_1.0.zip"_s};
        expected += mine;
        expected.sort();
        EXPECT_EQ(Entries(apps), expected);
    }
}

TEST_F(PatchRoadTest, AnItemThatTakesTheArchiversNameWhileItRuns_StaysAsItWas_AndTheZipFailsWithTheCause)
{
    // The stand-in puts the item at its last argument and then runs the
    // real archiver, which finds it there; or leaves a file there and fails
    // as the archiver does when one comes while it runs.
    const QString built = QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE "/Contents/MacOS/ditto");
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << "the archiver is not built";
    const QString at = apps + u"/Foo.app.zip";
    const struct {
        const char* name;
        QByteArray standIn;
        QString item; // what stands at the archiver's name, made by the stand-in
    } cases[] = {
        {"a link", "ln -s mine \"$dst\" && exec '" + QFile::encodeName(built) + "' \"$@\"\n",
         u"link to "_s + apps + u"/mine: the user's file"},
        {"a file",
         "printf \"the user's file\" > \"$dst\"\n"
         "echo \"ditto: cannot write the archive as '$dst', where something other than an older archive stands: "
         "File exists\"\nexit 1\n",
         u"file: the user's file"_s},
    };
    const auto item = [&] {
        const QFileInfo info(at);
        const QString bytes = QString::fromUtf8(ReadFile(at));
        return info.isSymLink() ? u"link to "_s + info.symLinkTarget() + u": " + bytes
               : info.isFile()  ? u"file: "_s + bytes
                                : u"no file or link"_s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(apps).removeRecursively());
        const QString bundle = MakeBundle(u"Foo.app"_s, PlistXml("1.0"));
        WriteFile(apps + u"/mine", "the user's file");
        const QString script = home->Path() + u"/ditto-item";
        WriteFile(script, "#!/bin/sh\nfor dst; do :; done\n" + c.standIn,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fw::Shell::SetDittoPathForTesting(script);
        Open(bundle);

        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage().toStdString(), QString(SparkleModule::StrErrorInCompression + u" Foo.app.zip: " +
                                                       Verbaline::StrZipNameTakenMeanwhile)
                                                   .toStdString());
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_EQ(item().toStdString(), c.item.toStdString());
        EXPECT_EQ(Entries(apps).join(u' ').toStdString(), "Foo.app Foo.app.zip mine");

        // As the message says, saving again makes the zip, beside the item.
        UseDitto(u"built"_s);
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        EXPECT_TRUE(ReadFile(apps + u"/Foo_1.0.zip").startsWith("PK"));
        EXPECT_EQ(item().toStdString(), c.item.toStdString());
        EXPECT_EQ(Entries(apps).join(u' ').toStdString(), "Foo.app Foo.app.zip Foo_1.0.zip mine");
    }
}

TEST_F(PatchRoadTest, AVolumeThatWillNotGiveTheArchiveItsName_IsNamedAsTheCause_NotAccessRights)
{
    // The stand-in ends as the archiver does when taking the free name
    // fails; only a refused access to the folder is a matter of rights.
    const QString appsPath = fw::FolderItem::FromPosix(apps)->AbsolutePath();
    const struct {
        const char* report;
        QString cause;
    } cases[] = {
        {"ditto: cannot write the archive as '$dst': Operation not permitted",
         u"Foo.app.zip: "_s + Verbaline::StrZipNameRefusedByVolume},
        {"ditto: cannot write the archive as '$dst': Function not implemented",
         u"Foo.app.zip: "_s + Verbaline::StrZipNameRefusedByVolume},
        {"ditto: cannot name the archive '$dst': Operation not supported",
         u"Foo.app.zip: "_s + Verbaline::StrZipNameRefusedByVolume},
        {"ditto: cannot create the archive in '$dir': Permission denied", Verbaline::StrAccessDenied + appsPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ASSERT_TRUE(QDir(apps).removeRecursively());
        const QString bundle = MakeBundle(u"Foo.app"_s, PlistXml("1.0"));
        const QString script = home->Path() + u"/ditto-refused";
        WriteFile(script,
                  QByteArray("#!/bin/sh\nfor dst; do :; done\ndir=$(dirname \"$dst\")\necho \"") + c.report +
                      "\"\nexit 1\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fw::Shell::SetDittoPathForTesting(script);
        Open(bundle);

        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage().toStdString(),
                  QString(SparkleModule::StrErrorInCompression + u' ' + c.cause).toStdString());
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_EQ(Entries(apps).join(u' ').toStdString(), "Foo.app");
    }
}

// The longest name accepted at open is written by all three saves, over the
// files of an earlier pass (whose writer names a temporary file after each);
// one byte more is refused at open, before anything is written. Names count
// in bytes.
TEST_F(PatchRoadTest, OutputNames_TheLongestAcceptedIsWrittenByAllThreeSaves_OneByteMoreIsRefusedAtOpen)
{
    UseDitto(u"built"_s);
    // The release notes' name is the longest that goes through the writer.
    const int longestName = fw::FolderItem::LongestTextFileName() - int(sizeof "Description.html" - 1);
    // The zip's name is the longest renamed into place: a version long enough.
    const int longestVersion = fw::FolderItem::LongestName() - int(sizeof "V_.zip" - 1);
    const struct {
        QString name;
        QByteArray version;
        bool fits;
    } cases[] = {
        {QString(longestName, u'n'), "1.0", true},       {QString(longestName + 1, u'n'), "1.0", false},
        {QString(longestName / 2, u'é'), "1.0", true},   {QString(longestName / 2, u'é') + u'n', "1.0", false},
        {u"V"_s, QByteArray(longestVersion, '7'), true}, {u"V"_s, QByteArray(longestVersion + 1, '7'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        SCOPED_TRACE(c.version.size());
        ASSERT_TRUE(QDir(apps).removeRecursively());
        const QString bundle = MakeBundle(c.name + u".app", PlistXml(c.version));
        const QString zip = apps + u'/' + c.name + u'_' + QString::fromLatin1(c.version) + u".zip";
        const QString appcast = apps + u'/' + c.name + u".xml";
        const QString notes = apps + u"/Description" + c.name + u".html";
        // The files of an earlier pass, those whose names can exist.
        QStringList earlierFiles;
        for (const QString& earlier : {zip, appcast, notes})
            if (QFileInfo(earlier).fileName().toUtf8().size() <= fw::FolderItem::LongestName()) {
                WriteFile(earlier, "of an earlier pass");
                earlierFiles << earlier;
            }
        const QStringList entries = Entries(apps);
        const QByteArray plist = ReadFile(bundle + u"/Contents/Info.plist");

        Open(bundle);
        if (!c.fits) {
            EXPECT_TRUE(LastMessage().startsWith(c.name + u".app: " + Verbaline::StrNotAFileNamePart));
            EXPECT_FALSE(MW().PBSave->Enabled());
            EXPECT_EQ(Entries(apps), entries);
            EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), plist);
            EXPECT_FALSE(QFileInfo::exists(bundle + u"/Contents/MacOS/Sparkle.framework"));
            for (const QString& earlier : earlierFiles)
                EXPECT_EQ(ReadFile(earlier), "of an earlier pass");
            continue;
        }
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 3) << LastMessage().toStdString();
        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage(), Verbaline::StrAbetterHTML);
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_TRUE(ReadFile(zip).startsWith("PK"));
        EXPECT_TRUE(ReadFile(appcast).contains("<rss"));
        EXPECT_TRUE(ReadFile(notes).contains("(Version "));
        EXPECT_EQ(earlierFiles.size(), 3);
        EXPECT_EQ(Entries(apps), entries);
    }
}

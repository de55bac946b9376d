// The patch road through the main window, with a scripted user and bundles
// made in the test's own home folder.
#include "program/patcher/FeedUrls.h"
#include "PatchRoad.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace patchroad;

namespace {

// The whole pass with the built archiver when there is one: Open, the three Saves, and then the
// zip read back by Info-ZIP and compared, entry by entry, with the bundle.
TEST_F(PatchRoadTest, FullRoad_WritesInfoPlistZipAppcastAndReleaseNotesThatAgree)
{
    UseDitto(QStringLiteral("built"));
    const QString bundle =
        MakeBundle(QStringLiteral("Foo.app"), ReadFile(QStringLiteral(FEEDWRIGHT_FIXTURES "/patcher/Info.plist")));
    // "class" is needed here because MW names both a class and the function that returns the
    // window.
    class MW& w = MW();

    Open(bundle);
    EXPECT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
    // The first file dialog opens on the test home's Documents folder.
    EXPECT_EQ(user->dialogs.front().initialDirectory, u"/Documents");
    // The application folder is the bundle's parent folder.
    EXPECT_EQ(SparkleModule::AppAbsolutePath, fw::FolderItem::FromPosix(apps)->AbsolutePath());
    EXPECT_EQ(w.STNameVersion->Text(), u"Foo Version 1.2.3.9");
    EXPECT_EQ(w.EFFolderName->Text(), u"Foo");
    EXPECT_EQ(w.STURLPath->Text(), u"http://www.example.com/apps/Foo/Foo_1.2.3.9.zip");
    EXPECT_FALSE(w.EditField1->Text().contains(u"old.example.com"));
    EXPECT_TRUE(w.PBSave->Enabled());
    EXPECT_FALSE(w.PBUpdate->Enabled());
    const QString installed = bundle + u"/Contents/MacOS/Sparkle.framework";
    // symLinkTarget gives the absolute path, so the installed Current must lead to the installed
    // A, not to the source.
    EXPECT_EQ(QFileInfo(installed + u"/Versions/Current").symLinkTarget(), installed + u"/Versions/A");
    EXPECT_TRUE(QFileInfo(installed + u"/Sparkle").isSymLink());

    // Save 1: the Info.plist, then the zip and the appcast on screen.
    w.PBSave_Action();
    const QByteArray plist = ReadFile(bundle + u"/Contents/Info.plist");
    EXPECT_EQ(PlistString(plist, "SUFeedURL"), "http://www.example.com/apps/Foo/Foo.xml");
    EXPECT_EQ(PlistString(plist, "CFBundleExecutable"), "Foo");
    // The key appears exactly once: the old feed URL in the fixture is replaced, not kept next to
    // the new one.
    EXPECT_EQ(plist.count("SUFeedURL"), 1);
    const QString zip = apps + u"/Foo_1.2.3.9.zip";
    ASSERT_TRUE(QFileInfo::exists(zip));
    // The zip is named Name_Version. The archiver's default name, the bundle name plus ".zip",
    // must not be left.
    EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.app.zip"));
    EXPECT_EQ(w.gEdit, 2);
    // In stage 2 the folder name and the root URL can no longer change, so the URLs already
    // written stay true.
    EXPECT_FALSE(w.EFFolderName->Enabled());
    EXPECT_FALSE(w.PBChangeMainUrl->Enabled());

    // Save 2: the appcast.
    w.PBSave_Action();
    QString xmlError;
    const Shown shown = ParseAppcast(ReadFile(apps + u"/Foo.xml"), xmlError);
    EXPECT_TRUE(xmlError.isEmpty()) << xmlError.toStdString();
    EXPECT_EQ(shown.title, u"Foo Changelog");
    EXPECT_EQ(shown.link, u"http://www.example.com/apps/Foo/Foo.xml");
    EXPECT_EQ(shown.itemTitle, u"Foo Version 1.2.3.9");
    EXPECT_EQ(shown.description, u"http://www.example.com/apps/Foo/DescriptionFoo.html");
    EXPECT_EQ(shown.url, u"http://www.example.com/apps/Foo/Foo_1.2.3.9.zip");
    // The enclosure length must equal the zip's size on disk.
    EXPECT_EQ(shown.length, QString::number(QFileInfo(zip).size()));

    // Save 3: the release notes; the pass ends.
    user->ExpectMessage();
    w.PBSave_Action();
    EXPECT_EQ(LastMessage(), Verbaline::StrAbetterHTML);
    // The program name and version appear three times in the release notes.
    EXPECT_EQ(ReadFile(apps + u"/DescriptionFoo.html").count("Foo (Version 1.2.3.9)"), 3);
    EXPECT_EQ(w.EditField1->Text(), Verbaline::StrNextApp);
    EXPECT_FALSE(w.PBSave->Enabled());
    // After Save 3 the pass is back at stage 1, with Save disabled until the next Open.
    EXPECT_EQ(w.gEdit, 1);

    // The zip, read by Info-ZIP: the bundle as top entry, links as links,
    // modes and bytes as they were.
    QProcess list;
    // unzip -Z1 lists one entry name per line. The first must be the bundle folder, so the archive
    // unpacks as Foo.app.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    list.waitForFinished(-1);
    const QStringList entries = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.front(), u"Foo.app/");
    QTemporaryDir out;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), out.path()});
    unzip.waitForFinished(-1);
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
    int compared = 0;
    // Every entry under the bundle is walked, hidden and system ones included, and found at the
    // same place under out/Foo.app.
    QDirIterator it(bundle, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString original = it.next();
        const QString copy = out.path() + u"/Foo.app" + original.mid(bundle.size());
        SCOPED_TRACE(original.toStdString());
        const QFileInfo a(original), b(copy);
        // exists() follows links, so a link whose target is not there is accepted through
        // isSymLink.
        ASSERT_TRUE(b.exists() || b.isSymLink());
        EXPECT_EQ(a.isSymLink(), b.isSymLink());
        if (a.isSymLink()) {
            // Both targets are absolute, so the prefixes are cut before comparing. The copy's
            // prefix is out.path() plus "/Foo.app", which is 8 characters; for example,
            // ".../Foo.app/Sparkle.framework/Versions/A" compares as
            // "/Sparkle.framework/Versions/A" on both sides.
            EXPECT_EQ(QFile::symLinkTarget(original).mid(bundle.size()),
                      QFile::symLinkTarget(copy).mid(out.path().size() + 8));
        } else if (a.isFile()) {
            struct stat sa {
            }, sb{};
            ::lstat(QFile::encodeName(original).constData(), &sa);
            ::lstat(QFile::encodeName(copy).constData(), &sb);
            // lstat does not follow links. The lower twelve mode bits (permissions plus setuid,
            // setgid and sticky) must match.
            EXPECT_EQ(sa.st_mode & 07777, sb.st_mode & 07777);
            EXPECT_EQ(ReadFile(original), ReadFile(copy));
        }
        ++compared;
    }
    // At least ten entries must be compared, so an empty walk cannot pass.
    EXPECT_GE(compared, 10);
}

TEST_F(PatchRoadTest, ItemsWithoutAReadableInfoDictionary_AreNotApplicationsAndStayUntouched)
{
    // The map opens the items in name order. Truncated keeps only the first 90 bytes, which stops
    // part-way through the XML.
    const std::map<QString, QByteArray> plists = {
        {QStringLiteral("NotAList.app"), QByteArray("this is no property list\n")},
        {QStringLiteral("Empty.app"), QByteArray()},
        {QStringLiteral("Truncated.app"), PlistXml("1.0").left(90)},
        {QStringLiteral("NotAppl.app"), PlistXml("1.0").replace("APPL", "FMWK")},
    };
    QStringList items;
    for (const auto& [name, bytes] : plists)
        items << MakeBundle(name, bytes);
    QDir().mkpath(apps + u"/NoPlist.app/Contents");
    items << apps + u"/NoPlist.app";
    WriteFile(apps + u"/plain.txt", "just text");
    items << apps + u"/plain.txt";

    for (const QString& item : items) {
        SCOPED_TRACE(item.toStdString());
        // For plain.txt this path does not exist, so both reads are empty.
        const QByteArray before = ReadFile(item + u"/Contents/Info.plist");
        user->WillChoose(item);
        user->ExpectMessage();
        MW().PBOpenApp_Action();
        // The name, then why (the reasons' texts are checked on their own).
        EXPECT_TRUE(LastMessage().startsWith(QFileInfo(item).fileName() + u": ")) << LastMessage().toStdString();
        EXPECT_FALSE(MW().PBSave->Enabled());
        EXPECT_FALSE(MW().EFFolderName->Enabled());
        EXPECT_TRUE(MW().EditField1->Text().isEmpty());
        EXPECT_EQ(ReadFile(item + u"/Contents/Info.plist"), before);
        EXPECT_FALSE(QFileInfo::exists(item + u"/Contents/MacOS/Sparkle.framework"));
    }
    // A plain file's folder is taken two levels up.
    EXPECT_EQ(SparkleModule::AppAbsolutePath, fw::FolderItem::FromPosix(home->Path())->AbsolutePath());
}

TEST_F(PatchRoadTest, VersionIsUsedAsTheBundleGivesIt_InTheWindowTheZipAndTheAppcast)
{
    const QByteArray versions[] = {"42", "1.2", "1.2.3.4", "1.2.3.5", "2.0 beta-1"};
    for (const QByteArray& version : versions) {
        SCOPED_TRACE(version.constData());
        const QString v = QString::fromUtf8(version);
        // The same V.app is made again each round; removing it at the end keeps one version from
        // leaking into the next round.
        Open(MakeBundle(u"V.app"_qs, PlistXml(version)));
        EXPECT_EQ(MW().Version, v);
        EXPECT_EQ(MW().STNameVersion->Text(), u"V Version " + v);
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2);
        EXPECT_TRUE(QFileInfo::exists(apps + u"/V_" + v + u".zip"));
        MW().PBSave_Action();
        QString xmlError;
        const Shown shown = ParseAppcast(ReadFile(apps + u"/V.xml"), xmlError);
        EXPECT_EQ(shown.itemTitle, u"V Version " + v);
        // In the enclosure URL the space in "2.0 beta-1" becomes %20, while the zip's file name
        // keeps the space.
        EXPECT_EQ(shown.url, u"http://www.example.com/apps/V/V_" + QString(v).replace(u' ', u"%20"_qs) + u".zip");
        QDir(apps + u"/V.app").removeRecursively();
    }
    // Two builds of one version line keep their own archives.
    EXPECT_TRUE(QFileInfo::exists(apps + u"/V_1.2.3.4.zip"));
    EXPECT_TRUE(QFileInfo::exists(apps + u"/V_1.2.3.5.zip"));
}

// Whatever a bundle lacks, nothing of the bundle opened before stands in for it.
TEST_F(PatchRoadTest, BundleWithoutAUsableVersion_IsRefusedWithAMessage_BeforeAnythingIsWritten)
{
    // A first bundle with version 4.5.6 is opened so that any leftover of it would show in the
    // refused bundles.
    Open(MakeBundle(u"First.app"_qs, PlistXml("4.5.6")));
    ASSERT_EQ(MW().Version, u"4.5.6"_qs);

    // A null version leaves out the key, and "" gives an empty string. NotAString breaks out of
    // the string element to put an integer there.
    const std::pair<QString, QByteArray> cases[] = {
        {u"NoVersion"_qs, QByteArray()},
        {u"EmptyVersion"_qs, QByteArray("")},
        {u"NotAString"_qs, QByteArray("</string><integer>7</integer><string>")},
        {u"Slash"_qs, QByteArray("1.2/3")},
        {u"Colon"_qs, QByteArray("1:2")},
        {u"LineBreak"_qs, QByteArray("1.2&#10;3")},
        {u"TooLong"_qs, QByteArray(250, '7')},
    };
    for (const auto& [name, version] : cases) {
        SCOPED_TRACE(name.toStdString());
        QByteArray plist = PlistXml(version);
        // PlistXml wraps the version in a string element, so NotAString gives
        // "<string></string><integer>7</integer><string></string>". The two replacements turn that
        // into "<integer>7</integer>".
        plist.replace("<string></string><integer>", "<integer>").replace("</integer><string></string>", "</integer>");
        const QString bundle = MakeBundle(name + u".app", plist);
        const QByteArray before = ReadFile(bundle + u"/Contents/Info.plist");
        Open(bundle);
        // A version that is missing, empty or not a string gets StrNoBundleVersion. The slash,
        // colon, line-break and 250-character versions get StrNotAFileNamePart.
        const QString expected = version.isEmpty() || version.contains("integer") ? Verbaline::StrNoBundleVersion
                                                                                  : Verbaline::StrNotAFileNamePart;
        EXPECT_TRUE(LastMessage().startsWith(name + u".app: " + expected)) << LastMessage().toStdString();
        EXPECT_FALSE(MW().PBSave->Enabled());
        EXPECT_TRUE(MW().EditField1->Text().isEmpty());
        EXPECT_TRUE(MW().STNameVersion->Text().isEmpty());
        EXPECT_TRUE(MW().EFFolderName->Text().isEmpty());
        EXPECT_FALSE(MW().Version.contains(u"4.5.6"));
        EXPECT_FALSE(QFileInfo::exists(bundle + u"/Contents/MacOS/Sparkle.framework"));
        EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), before);
    }
    // No refused bundle led to any zip or appcast in apps.
    EXPECT_TRUE(QDir(apps).entryList({u"*.zip"_qs, u"*.xml"_qs}).isEmpty());
}

// The name is the bundle's file name without its last ".app"; the zip, the
// enclosure and the link always name the same files.
TEST_F(PatchRoadTest, ZipAndEnclosureNameTheSameFile_WhateverTheBundleIsCalled)
{
    // Only a last ".app" comes off, in any case ("Shout.APP" gives "Shout"). A name without it is
    // kept whole.
    const std::pair<QString, QString> cases[] = {
        {u"My.application.app"_qs, u"My.application"_qs},
        {u"Shout.APP"_qs, u"Shout"_qs},
        {u"NoExtension"_qs, u"NoExtension"_qs},
        {u"a:b.app"_qs, u"a:b"_qs},
    };
    for (const auto& [file, name] : cases) {
        SCOPED_TRACE(file.toStdString());
        Open(MakeBundle(file, PlistXml("1.2.3")));
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        MW().PBSave_Action();
        QString xmlError;
        const Shown shown = ParseAppcast(ReadFile(apps + u'/' + name + u".xml"), xmlError);
        const QString zipName = name + u"_1.2.3.zip";
        EXPECT_TRUE(QFileInfo(apps + u'/' + zipName).isFile());
        EXPECT_FALSE(QFileInfo::exists(apps + u'/' + file + u".zip"));
        // The folder is the user's; the file names are the files' own.
        const QString base = shown.link.left(shown.link.lastIndexOf(u'/') + 1);
        EXPECT_TRUE(base.startsWith(u"http://www.example.com/apps/"));
        // The file names in the URLs are encoded with the program's own FeedUrls::Segment, so they
        // match whatever the name holds, such as ':'.
        EXPECT_EQ(shown.link, base + FeedUrls::Segment(name + u".xml"));
        EXPECT_EQ(shown.url, base + FeedUrls::Segment(zipName));
        EXPECT_EQ(shown.length, QString::number(QFileInfo(apps + u'/' + zipName).size()));
    }
}

TEST_F(PatchRoadTest, BinaryInfoPlist_IsShownAndSavedAsXmlWithTheKey)
{
    // An XML list with an old feed URL is turned into binary with libplist and written as the
    // bundle's Info.plist. Both buffers come from libplist and are freed here.
    plist_t root = nullptr;
    const QByteArray xml = PlistXml("2.0", "\t<key>SUFeedURL</key>\n\t<string>http://old/</string>\n");
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    const QString bundle = MakeBundle(QStringLiteral("Bin.app"), QByteArray(bin, length));
    std::free(bin);
    plist_free(root);

    Open(bundle);
    EXPECT_TRUE(MW().EditField1->Text().startsWith(u"<?xml"));
    MW().PBSave_Action();
    const QByteArray saved = ReadFile(bundle + u"/Contents/Info.plist");
    // The save writes XML, not binary, and the old feed URL is replaced by the new one.
    EXPECT_TRUE(saved.startsWith("<?xml"));
    EXPECT_EQ(PlistString(saved, "SUFeedURL"), "http://www.example.com/apps/Bin/Bin.xml");
    EXPECT_EQ(PlistString(saved, "CFBundleVersion"), "2.0");
}

TEST_F(PatchRoadTest, NameWithShellAndMarkupCharacters_GivesSafeCommandsEscapedDocumentsAndEncodedUrls)
{
    const QString name = QStringLiteral("It's $(touch pwned) `id`; a&b <é>");
    const QString bundle = MakeBundle(name + u".app", PlistXml("1.0"));
    Open(bundle);
    EXPECT_EQ(MW().PrgName, name);
    MW().PBSave_Action();
    // Every character outside letters and digits, and é as its UTF-8 bytes, is percent-encoded in
    // both the folder and the file name.
    EXPECT_EQ(PlistString(ReadFile(bundle + u"/Contents/Info.plist"), "SUFeedURL"),
              "http://www.example.com/apps/It%27s%20%24%28touch%20pwned%29%20%60id%60%3B%20a%26b%20%3C%C3%A9%3E/"
              "It%27s%20%24%28touch%20pwned%29%20%60id%60%3B%20a%26b%20%3C%C3%A9%3E.xml");
    // On disk the zip keeps the raw name.
    ASSERT_TRUE(QFileInfo::exists(apps + u'/' + name + u"_1.0.zip"));
    MW().PBSave_Action();
    QString xmlError;
    const Shown shown = ParseAppcast(ReadFile(apps + u'/' + name + u".xml"), xmlError);
    EXPECT_TRUE(xmlError.isEmpty()) << xmlError.toStdString();
    EXPECT_EQ(shown.title, name + u" Changelog");
    user->ExpectMessage();
    MW().PBSave_Action();
    // In the release notes the apostrophe is &#39;, & is &amp;, and < > are &lt; &gt;. é stays as
    // its UTF-8 bytes, and the line appears three times.
    EXPECT_EQ(ReadFile(apps + u"/Description" + name + u".html")
                  .count("It&#39;s $(touch pwned) `id`; a&amp;b &lt;\xc3\xa9&gt; (Version 1.0)"),
              3);
    // No file named pwned exists in apps or in the working folder, so the $(...) in the name never
    // ran.
    EXPECT_TRUE(QDir(apps).entryList({QStringLiteral("pwned")}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + u"/pwned"));
}

TEST_F(PatchRoadTest, FolderAtTheVolumeRoot_HasTheVolumeAsItsFolder)
{
    // A folder at "/" that is no application: nothing is written there.
    user->WillChoose(QStringLiteral("/tmp"));
    user->ExpectMessage();
    MW().PBOpenApp_Action();
    // The parent of a folder just under "/" is the first volume.
    EXPECT_EQ(SparkleModule::AppAbsolutePath, fw::Volume(0)->AbsolutePath());
}

TEST_F(PatchRoadTest, FrameworkThereBefore_IsAlreadyInstalled_AndTheRoadGoesOn)
{
    const QString has = MakeBundle(QStringLiteral("Has.app"), PlistXml("1.0"));
    WriteFile(has + u"/Contents/MacOS/Sparkle.framework/Mine", "mine");
    Open(has);
    EXPECT_EQ(LastMessage(), Verbaline::StrSparkleAlereadyThere);
    // A framework already in place is left as it is: only its own file Mine is there, and nothing
    // is copied over it.
    EXPECT_EQ(QDir(has + u"/Contents/MacOS/Sparkle.framework").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Mine")});
    EXPECT_TRUE(MW().PBSave->Enabled());
}

// A copy that fails is said to have failed, with its cause; nothing of it
// stays in the bundle, and no Save publishes a bundle without its framework.
TEST_F(PatchRoadTest, FrameworkCopyFails_SaysWhy_LeavesNothingHalfWritten_AndOffersNoSave)
{
    struct Case {
        const char* what;
        QString bundle;
        // The RLIMIT_FSIZE soft limit set while the bundle opens; RLIM_INFINITY leaves it
        // unlimited.
        rlim_t fileSizeLimit;
        int code;
    };
    // Without a MacOS folder the copy has no destination. A 4-byte limit lets the folders be made
    // and refuses the first file with EFBIG.
    const Case cases[] = {
        {"no MacOS folder", MakeBundle(QStringLiteral("NoMacOS.app"), PlistXml("1.0"), false), RLIM_INFINITY,
         fw::ErrorCode::DestinationDoesNotExist},
        // The framework's folders are made, then its first file is refused.
        {"a file size limit half-way", MakeBundle(QStringLiteral("Half.app"), PlistXml("1.0")), 4,
         fw::ErrorCode::FromErrno(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray plist = ReadFile(c.bundle + u"/Contents/Info.plist");
        {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
            // test process.
            const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
            rlimit before{};
            ::getrlimit(RLIMIT_FSIZE, &before);
            rlimit limited = before;
            limited.rlim_cur = c.fileSizeLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
            Open(c.bundle);
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, ignored);
        }
        // The message is the copy-failed text followed by the text for the expected error code.
        EXPECT_EQ(LastMessage(), Verbaline::StrSparkleCopyFailed + Verbaline::FileErrorText(c.code));
        EXPECT_NE(LastMessage(), Verbaline::StrSparkleAlereadyThere);
        // The partly copied framework is removed.
        EXPECT_FALSE(QFileInfo::exists(c.bundle + u"/Contents/MacOS/Sparkle.framework"));
        EXPECT_FALSE(MW().PBSave->Enabled());
        EXPECT_FALSE(MW().PBChangeMainUrl->Enabled());
        EXPECT_EQ(ReadFile(c.bundle + u"/Contents/Info.plist"), plist);
    }
}

TEST_F(PatchRoadTest, MissingSource_AsksForTheFolder_RemembersIt_OrSaysItCannotFindIt)
{
    // The default source in Documents is removed, so Open must ask for the framework folder. The
    // two queued choices answer the bundle dialog and then the framework dialog.
    QDir(home->Documents() + u"/Sparkle.framework").removeRecursively();
    const QString elsewhere = home->Path() + u"/Frameworks/Sparkle.framework";
    MakeSparkleSource(elsewhere);

    user->WillChoose(MakeBundle(QStringLiteral("A.app"), PlistXml("1.0")));
    user->WillChoose(elsewhere);
    user->ExpectMessage();
    MW().PBOpenApp_Action();
    EXPECT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
    // The second dialog is the framework folder dialog: folders only, with an Ok button.
    EXPECT_TRUE(user->dialogs.back().foldersOnly);
    EXPECT_EQ(user->dialogs.back().actionButtonCaption, u"Ok");
    EXPECT_TRUE(Verbaline::SparlkleFolderItemElsewhere);
    EXPECT_EQ(Verbaline::SparkleFolerPath, fw::FolderItem::FromPosix(elsewhere)->AbsolutePath());
    EXPECT_TRUE(QFileInfo(apps + u"/A.app/Contents/MacOS/Sparkle.framework/Versions/Current").isSymLink());
    // The chosen folder is remembered in the preferences file, at its end.
    EXPECT_TRUE(ReadFile(home->Config() + u"/Tinkerloft/MacPrefsFeedwright.txt")
                    .endsWith(Verbaline::SparkleFolerPath.toUtf8()));

    // The remembered folder is gone and the user gives up: the preview stays.
    QDir(elsewhere).removeRecursively();
    user->WillChoose(MakeBundle(QStringLiteral("B.app"), PlistXml("1.0")));
    user->WillCancelDialog();
    user->ExpectMessage();
    MW().PBOpenApp_Action();
    // After a cancel, this fixed English text is shown, and the preview of B.app stays, with Save
    // enabled.
    EXPECT_EQ(LastMessage(), u"Unable to find Sparkle.framework");
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<key>SUFeedURL</key>"));
    EXPECT_TRUE(MW().PBSave->Enabled());
}

TEST_F(PatchRoadTest, FailedZip_GoesBackToStageOne_AndTheNextSaveRetriesIt)
{
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    Open(bundle);
    const QString document = MW().EditField1->Text();
    // An archive left under ditto's name must not pass for a new one.
    WriteFile(apps + u"/Foo.app.zip", "stale");

    UseDitto(QStringLiteral("fail"));
    user->ExpectMessage();
    MW().PBSave_Action();
    // A failed zip leaves stage 1 with the user's document on screen and writes no appcast.
    EXPECT_EQ(LastMessage(), SparkleModule::StrErrorInCompression);
    EXPECT_EQ(MW().gEdit, 1);
    EXPECT_TRUE(MW().PBSave->Enabled());
    EXPECT_EQ(MW().EditField1->Text(), document);
    EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.xml"));

    UseDitto(QStringLiteral("zip"));
    MW().PBSave_Action();
    EXPECT_EQ(MW().gEdit, 2);
    // After the retried save, the Info.plist holds the document's UTF-8 bytes and the zip exists.
    EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), document.toUtf8());
    EXPECT_TRUE(QFileInfo::exists(apps + u"/Foo_1.0.zip"));
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<rss"));
}

TEST_F(PatchRoadTest, WriteErrors_ShowTheCodeAndKeepTheStage)
{
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    Open(bundle);
    const QString plistPath = bundle + u"/Contents/Info.plist";
    const QByteArray original = ReadFile(plistPath);

    // Stage 1: something that cannot be replaced stands where the file goes.
    QFile::remove(plistPath);
    // A folder that holds a file stands where Info.plist goes, so writing it fails.
    QDir().mkpath(plistPath + u"/blocker");
    user->ExpectMessage();
    MW().PBSave_Action();
    // The message carries an error number after "n°", and the number is not 0.
    EXPECT_TRUE(LastMessage().startsWith(Verbaline::WriteFileError + u"n°")) << LastMessage().toStdString();
    EXPECT_NE(LastMessage(), Verbaline::WriteFileError + u"n°0");
    EXPECT_EQ(MW().gEdit, 1);
    EXPECT_TRUE(MW().PBSave->Enabled());
    // The blocker is removed and the original file restored before the retry.
    QDir(plistPath).removeRecursively();
    WriteFile(plistPath, original);

    MW().PBSave_Action();
    ASSERT_EQ(MW().gEdit, 2);

    // Stage 2: the appcast stays on screen to be saved again.
    const QString appcast = MW().EditField1->Text();
    QDir().mkpath(apps + u"/Foo.xml/blocker");
    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_TRUE(LastMessage().startsWith(Verbaline::WriteFileError));
    EXPECT_EQ(MW().gEdit, 2);
    EXPECT_TRUE(MW().PBSave->Enabled());
    EXPECT_EQ(MW().EditField1->Text(), appcast);
    QDir(apps + u"/Foo.xml").removeRecursively();
    MW().PBSave_Action();
    // After the blocker is gone, the same appcast is saved as its UTF-8 bytes and the pass moves
    // to stage 3.
    EXPECT_EQ(MW().gEdit, 3);
    EXPECT_EQ(ReadFile(apps + u"/Foo.xml"), appcast.toUtf8());

    // Stage 3 likewise.
    QDir().mkpath(apps + u"/DescriptionFoo.html/blocker");
    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_TRUE(LastMessage().startsWith(Verbaline::WriteFileError));
    EXPECT_EQ(MW().gEdit, 3);
}

TEST_F(PatchRoadTest, EditingTheFolder_EnablesUpdate_WhichRebuildsThePreview)
{
    Open(MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0")));
    // The user's edit to the document is made only to show that Update rebuilds the preview.
    MW().EditField1->SetText(QStringLiteral("user edits"));
    MW().EFFolderName->SetText(QStringLiteral("My Tools"));
    EXPECT_TRUE(MW().PBUpdate->Enabled());
    MW().PBUpdate_Action();
    EXPECT_FALSE(MW().PBUpdate->Enabled());
    // The rebuilt preview and the zip URL use the new folder, with its space as %20.
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<string>http://www.example.com/apps/My%20Tools/Foo.xml</string>"));
    EXPECT_EQ(MW().STURLPath->Text(), u"http://www.example.com/apps/My%20Tools/Foo_1.0.zip");
}

} // namespace

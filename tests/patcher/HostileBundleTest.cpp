// Bundles as users and the web really make them: Info.plist files in other
// encodings or on one line, links that lead out of the bundle, and fields
// changed between the saves of a pass.
#include "PatchRoad.h"

#include "platform/framework/StoredText.h"

#include <QProcess>
#include <QTest>

using namespace patchroad;
using namespace Qt::StringLiterals;

namespace {

// The file at path inside a zip, as Info-ZIP extracts it.
QByteArray Unzipped(const QString& zip, const QString& path)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, zip, path});
    unzip.waitForFinished(-1);
    return unzip.readAllStandardOutput();
}

// What the new key adds after "<dict>": its two lines, each after a line end.
QByteArray KeyLines(const QByteArray& feedUrl, const QByteArray& eol = "\n")
{
    return eol + "   <key>SUFeedURL</key>" + eol + "   <string>" + feedUrl + "</string>";
}

// Types a character at the start of the document and deletes it again, as a
// user does on screen.
void TypeAndTakeBack(fw::EditField& field)
{
    field.SetSelStart(0);
    QTest::keyClicks(field.Widget(), u"x"_s);
    QTest::keyClick(field.Widget(), Qt::Key_Backspace);
}

TEST_F(PatchRoadTest, InfoPlistInItsOwnEncoding_IsShownAsWritten_AndSavedByteForByteWithOnlyTheKeyAdded)
{
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
                              "\t<key>CFBundlePackageType</key>\r\n\t<string>APPL</string>\r\n"
                              "\t<key>CFBundleVersion</key>\r\n\t<string>1.0</string>\r\n"
                              "\t<key>NSHumanReadableCopyright</key>\r\n\t<string>\xA9 Soci\xE9t\xE9</string>\r\n"
                              "</dict>\r\n</plist>\r\n";
    const QString bundle = MakeBundle(u"Latin.app"_s, latin1);
    MW().SetVisible(true);
    Open(bundle);
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<string>© Société</string>"_s));
    TypeAndTakeBack(*MW().EditField1);

    MW().PBSave_Action();
    QByteArray expected = latin1;
    expected.replace(QByteArray("<dict>"), QByteArray(QByteArray("<dict>") +
                                                      KeyLines("http://www.example.com/apps/Latin/Latin.xml", "\r\n")));
    EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), expected);
    EXPECT_EQ(Unzipped(apps + u"/Latin_1.0.zip", u"Latin.app/Contents/Info.plist"_s), expected);
}

// Characters a plain-text copy of the editor would turn into others: a
// no-break space in the name, line and paragraph separators in the list.
TEST_F(PatchRoadTest, TypingAndDeletingInAnyOfTheThreeDocuments_ChangesNoByteOfWhatIsSaved)
{
    const QString name = u"No\u00A0Break"_s;
    const QString bundle = MakeBundle(name + u".app", PlistXml("1.0", "\t<key>Note</key>\n\t<string>a\xE2\x80\xA8"
                                                                      "b\xE2\x80\xA9"
                                                                      "c "
                                                                      "\xC2\xA0 \xEF\xBB\xBF</string>\n"));
    const QByteArray original = ReadFile(bundle + u"/Contents/Info.plist");
    MW().SetVisible(true);
    Open(bundle);

    TypeAndTakeBack(*MW().EditField1);
    MW().PBSave_Action();
    QByteArray expected = original;
    expected.replace(
        QByteArray("<dict>"),
        QByteArray(QByteArray("<dict>") + KeyLines("http://www.example.com/apps/No%C2%A0Break/No%C2%A0Break.xml")));
    EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), expected);

    ASSERT_EQ(MW().gEdit, 2);
    const QString appcast = MW().EditField1->Text();
    ASSERT_TRUE(appcast.contains(u"No\u00A0Break Changelog"_s));
    TypeAndTakeBack(*MW().EditField1);
    MW().PBSave_Action();
    EXPECT_EQ(ReadFile(apps + u'/' + name + u".xml"), fw::StoredText::Encode(appcast));

    const QString notes = MW().EditField1->Text();
    TypeAndTakeBack(*MW().EditField1);
    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_EQ(ReadFile(apps + u"/Description" + name + u".html"), fw::StoredText::Encode(notes));
}

// Nothing is written outside the chosen bundle: a bundle whose Contents,
// Info.plist or MacOS folder leads out of it is refused before anything is
// copied or shown, and one that lets a link in later is refused at Save.
TEST_F(PatchRoadTest, LinksThatLeadOutOfTheBundle_AreRefusedAndNothingOutsideChanges)
{
    const QString outside = home->Path() + u"/Outside";
    WriteFile(outside + u"/Info.plist", PlistXml("9.9"));
    QDir().mkpath(outside + u"/MacOS");
    WriteFile(outside + u"/Contents/Info.plist", PlistXml("9.9"));
    const QByteArray outsidePlist = ReadFile(outside + u"/Info.plist");

    const struct {
        const char* what;
        QString link;   // inside the bundle
        QString target; // where it leads
    } cases[] = {
        {"MacOS folder", u"Contents/MacOS"_s, outside + u"/MacOS"},
        {"Info.plist", u"Contents/Info.plist"_s, outside + u"/Info.plist"},
        {"Contents folder", u"Contents"_s, outside + u"/Contents"},
        {"MacOS folder leading nowhere", u"Contents/MacOS"_s, outside + u"/NoSuchFolder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bundle = MakeBundle(u"Out" + QString::number(n++) + u".app", PlistXml("1.0"));
        // The dictionary is read through the link: the bundle still is an application.
        if (!QFile::remove(bundle + u'/' + c.link))
            QDir(bundle + u'/' + c.link).removeRecursively();
        ASSERT_TRUE(QFile::link(c.target, bundle + u'/' + c.link));

        user->WillChoose(bundle);
        user->ExpectMessage();
        MW().PBOpenApp_Action();
        EXPECT_EQ(LastMessage(), QFileInfo(bundle).fileName() + u": " + Verbaline::StrOutsideTheBundle);
        EXPECT_FALSE(MW().PBSave->Enabled());
        EXPECT_TRUE(MW().EditField1->Text().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(outside + u"/MacOS/Sparkle.framework"));
        EXPECT_FALSE(QFileInfo::exists(outside + u"/Contents/MacOS"));
        EXPECT_EQ(ReadFile(outside + u"/Info.plist"), outsidePlist);
    }

    // A link that stays inside the bundle is the bundle's own.
    const QString inside = MakeBundle(u"Inside.app"_s, PlistXml("1.0"));
    QDir().mkpath(inside + u"/Shared");
    ASSERT_TRUE(QFile::rename(inside + u"/Contents/Info.plist", inside + u"/Shared/Info.plist"));
    ASSERT_TRUE(QFile::link(u"../Shared/Info.plist"_s, inside + u"/Contents/Info.plist"));
    Open(inside);
    EXPECT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
    MW().PBSave_Action();
    EXPECT_EQ(PlistString(ReadFile(inside + u"/Shared/Info.plist"), "SUFeedURL"),
              "http://www.example.com/apps/Inside/Inside.xml");

    // A link put in after the bundle was opened is refused at Save.
    const QString later = MakeBundle(u"Later.app"_s, PlistXml("1.0"));
    Open(later);
    QFile::remove(later + u"/Contents/Info.plist");
    ASSERT_TRUE(QFile::link(outside + u"/Info.plist", later + u"/Contents/Info.plist"));
    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_EQ(LastMessage(), u"Later.app: " + Verbaline::StrOutsideTheBundle);
    EXPECT_EQ(MW().gEdit, 1);
    EXPECT_EQ(ReadFile(outside + u"/Info.plist"), outsidePlist);
}

TEST_F(PatchRoadTest, OneLineInfoPlistWithAKey_KeepsItsList_AndSaveNeverWritesWhatIsNoDictionary)
{
    const QByteArray oneLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                               "<key>CFBundlePackageType</key><string>APPL</string>"
                               "<key>SUFeedURL</key><string>http://old.example.com/a.xml</string>"
                               "<key>CFBundleVersion</key><string>2.0</string></dict></plist>";
    const QString bundle = MakeBundle(u"One.app"_s, oneLine);
    Open(bundle);
    EXPECT_FALSE(MW().EditField1->Text().contains(u"old.example.com"_s));
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<key>CFBundleVersion</key><string>2.0</string>"_s));

    // What is no property list dictionary is never written: the user's text stays.
    const QString bad[] = {QString(), u"<plist version=\"1.0\"><array/></plist>"_s,
                           MW().EditField1->Text().left(MW().EditField1->Text().size() - 20)};
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toStdString());
        MW().EditField1->SetText(text);
        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage(), Verbaline::StrNotAPropertyList);
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_TRUE(MW().PBSave->Enabled());
        EXPECT_EQ(MW().EditField1->Text(), text);
        EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), oneLine);
        EXPECT_FALSE(QFileInfo::exists(apps + u"/One_2.0.zip"));
    }

    MW().PBUpdate_Action();
    MW().PBSave_Action();
    const QByteArray saved = ReadFile(bundle + u"/Contents/Info.plist");
    EXPECT_EQ(PlistString(saved, "SUFeedURL"), "http://www.example.com/apps/One/One.xml");
    EXPECT_EQ(PlistString(saved, "CFBundleVersion"), "2.0");
    EXPECT_EQ(saved.count("SUFeedURL"), 1);
}

// The appcast and the zip's address of a pass name the place the saved
// Info.plist names, even when the folder or the root URL changed without
// Update since the preview was made.
TEST_F(PatchRoadTest, FolderOrRootChangedWithoutUpdate_EveryDocumentOfThePassNamesThePlaceOfTheSavedInfoPlist)
{
    Open(MakeBundle(u"Foo.app"_s, PlistXml("1.0")));
    MW().EFFolderName->SetText(u"Elsewhere"_s);
    Verbaline::StrBBB = u"other.example.org/"_s; // as the preferences dialog sets it
    MW().PBSave_Action();
    EXPECT_EQ(PlistString(ReadFile(apps + u"/Foo.app/Contents/Info.plist"), "SUFeedURL"),
              "http://www.example.com/apps/Foo/Foo.xml");
    EXPECT_EQ(MW().EFFolderName->Text(), u"Foo"_s);
    EXPECT_EQ(MW().STURLPath->Text(), u"http://www.example.com/apps/Foo/Foo_1.0.zip"_s);

    MW().PBSave_Action();
    QString xmlError;
    const Shown shown = ParseAppcast(ReadFile(apps + u"/Foo.xml"), xmlError);
    EXPECT_TRUE(xmlError.isEmpty()) << xmlError.toStdString();
    EXPECT_EQ(shown.link, u"http://www.example.com/apps/Foo/Foo.xml");
    EXPECT_EQ(shown.description, u"http://www.example.com/apps/Foo/DescriptionFoo.html");
    EXPECT_EQ(shown.url, u"http://www.example.com/apps/Foo/Foo_1.0.zip");
}

} // namespace

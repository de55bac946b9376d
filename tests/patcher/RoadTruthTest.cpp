// What the road publishes is what the user meant: nothing is written or
// kept that an updater would be misled by.
#include "program/patcher/DlgRootUrlChange.h"

#include "PatchRoad.h"
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace patchroad;

namespace {

// A bundle patched once and opened again keeps every byte of the first
// patch, whatever its lines are like.
TEST_F(PatchRoadTest, BundlePatchedAgain_KeepsEveryOtherKeyAndByte)
{
    // Three texts of the same list with different line ends: no line breaks at all, bare CR, and
    // CRLF. The CRLF text has no Z entry. Each text becomes its own bundle.
    const QByteArray lists[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>CFBundlePackageType</key>"
        "<string>APPL</string><key>CFBundleVersion</key><string>1.0</string><key>Z</key><true/></dict></plist>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<plist version=\"1.0\">\r<dict>\r\t<key>CFBundlePackageType</key>"
        "\r\t<string>APPL</string>\r\t<key>CFBundleVersion</key>\r\t<string>1.0</string>\r\t<key>Z</key>\r\t<true/>"
        "\r</dict>\r</plist>\r",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n\t<key>CFBundlePackageType"
        "</key>\r\n\t<string>APPL</string>\r\n\t<key>CFBundleVersion</key>\r\n\t<string>1.0</string>\r\n</dict>\r\n"
        "</plist>\r\n",
    };
    // n gives each text a bundle of its own, Again0.app to Again2.app, so no case reopens a list
    // that an earlier case saved.
    int n = 0;
    for (const QByteArray& list : lists) {
        SCOPED_TRACE(list.constData());
        const QString bundle = MakeBundle(u"Again" + QString::number(n++) + u".app", list);
        Open(bundle);
        MW().PBSave_Action();
        // ASSERT_EQ ends the test here if the first save did not bring gEdit to 2, because the
        // byte checks below depend on that save.
        ASSERT_EQ(MW().gEdit, 2);
        const QByteArray first = ReadFile(bundle + u"/Contents/Info.plist");
        // The saver is expected to use the list's own line end: CRLF if the text has it, else bare
        // CR, else LF. The first text has no breaks at all, so "\n" is expected for it.
        const QByteArray eol = list.contains("\r\n") ? "\r\n" : list.contains('\r') ? "\r" : "\n";
        // The new key is expected straight after "<dict>", each line indented three spaces and
        // ended with the list's line end.
        EXPECT_TRUE(first.contains(QByteArray("<dict>" + eol + "   <key>SUFeedURL</key>" + eol + "   <string>")));
        // Each further pass reopens the bundle, finds the plist text in the editor field and
        // saves. The file must stay exactly as the first save wrote it, so a repeated save never
        // moves or adds the key.
        for (int pass = 0; pass < 2; ++pass) {
            Open(bundle);
            EXPECT_TRUE(MW().EditField1->Text().contains(u"</plist>"));
            MW().PBSave_Action();
            EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), first);
        }
    }
}

// The old key goes with its value however a reader pairs them, and a key
// that only looks like it stays: the saved list holds the new key alone.
TEST_F(PatchRoadTest, OldFeedKeyAsAReaderReadsIt_IsReplaced_AndSaveOneWritesExactlyOneFeedKey)
{
    // name gives the bundle and the expected feed URL. extra is the block put into the list. kept
    // is the part of that block that must survive the save.
    const struct {
        QString name;
        QByteArray extra, kept;
    } cases[] = {
        {u"Comment"_qs,
         "\t<key>SUFeedURL</key> <!-- old feed -->\n\t<string>http://old.example.com/a.xml</string>\n"
         "\t<key>Z</key>\n\t<true/>\n",
         "\t<key>Z</key>\n\t<true/>\n"},
        {u"Blanks"_qs,
         "\t<key> SUFeedURL </key>\n\t<string>kept</string>\n"
         "\t<key>SUFeedURL</key>\n\t<string>http://old.example.com/a.xml</string>\n",
         "\t<key> SUFeedURL </key>\n\t<string>kept</string>\n"},
    };
    // Comment puts an XML comment between the old key and its string, and both must go while Z
    // stays. In Blanks, " SUFeedURL " is a different key to a reader, so it and its "kept" string
    // stay while the real key and its old URL go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString bundle = MakeBundle(c.name + u".app", PlistXml("1.0", c.extra));
        Open(bundle);
        MW().PBSave_Action();
        EXPECT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        const QByteArray url = "http://www.example.com/apps/" + c.name.toUtf8() + '/' + c.name.toUtf8() + ".xml";
        const QByteArray saved = ReadFile(bundle + u"/Contents/Info.plist");
        EXPECT_EQ(PlistString(saved, "SUFeedURL"), url.toStdString());
        // Only the exact text "<key>SUFeedURL</key>" counts here. The spaced key in Blanks does
        // not match it, so 1 means the old key is gone and the new one was written once.
        EXPECT_EQ(saved.count("<key>SUFeedURL</key>"), 1);
        // The exact expected file is the list holding only the kept lines, with the new key after
        // the first "<dict>". The old key, its comment and its lines leave no trace.
        QByteArray expected = PlistXml("1.0", c.kept);
        expected.replace(QByteArray("<dict>"),
                         QByteArray("<dict>\n   <key>SUFeedURL</key>\n   <string>" + url + "</string>"));
        EXPECT_EQ(saved, expected);
    }
    // This is checked through a plist reader and not through the text. Blanks.app still maps the
    // spaced key to "kept" after the loop.
    EXPECT_EQ(PlistString(ReadFile(apps + u"/Blanks.app/Contents/Info.plist"), " SUFeedURL "), "kept");
}

// Every entry of a list's top dictionary but SUFeedURL, each key with its
// value as XML, as libplist reads them.
std::map<std::string, std::string> OtherEntries(const QByteArray& bytes)
{
    // libplist parses the list. A text that does not parse, or whose root is not a dictionary,
    // yields a single placeholder entry. That entry differs from the map of any parsed dictionary,
    // even an empty one, so the comparison at the call site fails.
    std::map<std::string, std::string> entries;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return {{"<no dictionary>", ""}};
    }
    // Only the top dictionary is walked. The SUFeedURL inside Sub is part of Sub's XML value, so
    // it is compared like any other content.
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The iterator gives a null key after the last entry, and that ends the loop.
        plist_dict_next_item(root, iter, &key, &value);
        if (!key)
            break;
        char* xml = nullptr;
        uint32_t length = 0;
        // Each value is turned into XML so that nested dictionaries compare by content. The key
        // and XML buffers are allocated per entry and freed each round, whether or not the entry
        // is kept.
        plist_to_xml(value, &xml, &length);
        if (qstrcmp(key, "SUFeedURL") != 0)
            entries[key] = std::string(xml, length);
        plist_to_xml_free(xml);
        std::free(key);
    }
    std::free(iter);
    plist_free(root);
    return entries;
}

// The new key goes into the dictionary a reader takes as the list, wherever
// the text's first "<dict>" is; "@" marks where. A second pass writes the
// list back byte for byte.
TEST_F(PatchRoadTest, FeedKeyGoesWhereAReaderFindsIt_WhateverTheFirstDictIs_AndASecondPassKeepsEveryByte)
{
    // Every case has the same entries, including Sub with its own nested SUFeedURL "nested", which
    // must survive. The cases differ in what comes before the real dictionary.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray entries =
        "\t<key>CFBundlePackageType</key>\n\t<string>APPL</string>\n"
        "\t<key>CFBundleVersion</key>\n\t<string>1.0</string>\n"
        "\t<key>Sub</key>\n\t<dict>\n\t\t<key>SUFeedURL</key>\n\t\t<string>nested</string>\n\t</dict>\n";
    // oldKey appears only in NoPlainTag, right after "<dict >". The expected text drops it
    // together with its leading newline.
    const QByteArray oldKey = "\n\t<key>SUFeedURL</key>\n\t<string>http://old.example.com/a.xml</string>";
    const struct {
        QString name;
        QByteArray list;
    } cases[] = {
        {u"Usual"_qs, declaration + "<plist version=\"1.0\">\n<dict>@\n" + entries + "</dict>\n</plist>\n"},
        {u"Comment"_qs, declaration + "<!-- from the <dict> template -->\n<plist version=\"1.0\">\n<dict>@\n" +
                            entries + "</dict>\n</plist>\n"},
        {u"Doctype"_qs, declaration + "<!DOCTYPE plist [\n<!-- <dict> -->\n]>\n<plist version=\"1.0\">\n<dict>@\n" +
                            entries + "</dict>\n</plist>\n"},
        {u"Blank"_qs, declaration + "<plist version=\"1.0\">\n<dict >@\n" + entries + "</dict>\n</plist>\n"},
        {u"TwoLines"_qs, declaration + "<plist version=\"1.0\">\n<dict\n>@\n" + entries + "</dict>\n</plist>\n"},
        {u"NoPlainTag"_qs, declaration + "<plist version=\"1.0\">\n<dict >@" + oldKey +
                               "\n\t<key>CFBundlePackageType</key>\n\t<string>APPL</string>\n"
                               "\t<key>CFBundleVersion</key>\n\t<string>1.0</string>\n</dict>\n</plist>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QByteArray list = c.list;
        // The bundle gets the list without the marker. The expected text puts the new key where
        // the marker stood.
        list.replace(QByteArray("@"), QByteArray());
        const QString bundle = MakeBundle(c.name + u".app", list);
        Open(bundle);
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2) << LastMessage().toStdString();
        const QByteArray url = "http://www.example.com/apps/" + c.name.toUtf8() + '/' + c.name.toUtf8() + ".xml";
        QByteArray expected = c.list;
        expected.replace(oldKey, QByteArray());
        expected.replace(QByteArray("@"), QByteArray("\n   <key>SUFeedURL</key>\n   <string>" + url + "</string>"));
        const QByteArray saved = ReadFile(bundle + u"/Contents/Info.plist");
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(PlistString(saved, "SUFeedURL"), url.toStdString());
        // This checks what a reader sees, beyond the bytes. Every top-level entry other than
        // SUFeedURL, Sub with its nested key included, is the same as before the save.
        EXPECT_EQ(OtherEntries(saved), OtherEntries(list));

        // On a second pass the key is already in place, and the save must write the same bytes
        // again.
        Open(bundle);
        MW().PBSave_Action();
        EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), saved);
    }
}

// Clicks and keys on Save while the zip runs queue up in the window system
// and reach the program once the zip is done; they are dropped then, so the
// appcast's preview waits for the user instead of being saved unseen, with
// the release notes after it. Meanwhile the program shows it is busy.
TEST_F(PatchRoadTest, SaveClickedAgainWhileTheZipRuns_IsNotActedOn_AndTheAppcastPreviewWaits)
{
    const QString bundle = MakeBundle(u"Foo.app"_qs, PlistXml("1.2.3"));
    // An archiver that holds until the test has clicked, then zips.
    const QString started = home->Path() + u"/zip-started";
    const QString go = home->Path() + u"/zip-go";
    const QString script = home->Path() + u"/ditto-held";
    // After shift 4, the script zips the folder named by its next argument into the path named by
    // the one after. It writes a .part file and renames it at the end, so the archive appears
    // complete or not at all.
    WriteFile(script,
              "#!/bin/sh\n: > '" + started.toUtf8() + "'\nwhile [ ! -e '" + go.toUtf8() +
                  "' ]; do sleep 0.01; done\nshift 4\ncd \"$(dirname \"$1\")\" && zip -r -y -q \"$2.part\" "
                  "\"$(basename \"$1\")\" && mv \"$2.part\" \"$2\"\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // From here on the program runs this script in place of the archiver.
    fw::Shell::SetDittoPathForTesting(script);
    Open(bundle);
    MW().Show();
    QWidget* save = MW().PBSave->Widget();
    QWindow* window = MW().TopLevel()->windowHandle();
    ASSERT_TRUE(save && window);
    // The mouse events are aimed at the centre of the Save button, given in top-level window
    // coordinates.
    const QPointF at = save->mapTo(MW().TopLevel(), save->rect().center());

    // Input made on the frozen window, as the window system hands it over
    // once the program takes events again: two clicks and a space bar.
    std::vector<std::pair<QObject*, std::unique_ptr<QEvent>>> input;
    // Two press and release pairs go to the window, and a space key press and release goes to the
    // button. Each event is held in a unique_ptr until it is posted.
    for (int click = 0; click < 2; ++click) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            input.emplace_back(
                window, std::make_unique<QMouseEvent>(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                      Qt::NoModifier));
    }
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        input.emplace_back(save, std::make_unique<QKeyEvent>(type, Qt::Key_Space, Qt::NoModifier, u" "_qs));
    // The thread writes heldBusy and the main thread reads it only after join, so the two accesses
    // never overlap.
    bool heldBusy = false;
    std::thread clicker([&] {
        // The thread waits up to 6000 × 10 ms for the script to start, then records whether a wait
        // cursor is set. It posts the input while the save is still blocked, and only then creates
        // go. release() hands each event to Qt's queue.
        for (int i = 0; i < 6000 && !QFileInfo::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QCursor* cursor = QGuiApplication::overrideCursor();
        heldBusy = cursor && cursor->shape() == Qt::WaitCursor;
        for (auto& [receiver, event] : input)
            QCoreApplication::postEvent(receiver, event.release());
        QFile(go).open(QIODevice::WriteOnly);
    });
    // PBSave_Action returns only after the zip finishes, so the posted input is still queued when
    // it returns.
    MW().PBSave_Action();
    clicker.join();
    // The queued input is delivered only now, after the save. The checks below show it had no
    // effect.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(heldBusy);
    // The busy cursor is gone once the save returns.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The step is still 2 and the preview shows the enclosure of Foo_1.2.3.zip. The zip exists,
    // but neither the appcast nor the release notes were written.
    EXPECT_EQ(MW().gEdit, 2);
    EXPECT_TRUE(MW().EditField1->Text().contains(u"<enclosure url=\"http://www.example.com/apps/Foo/Foo_1.2.3.zip\""));
    EXPECT_TRUE(QFileInfo::exists(apps + u"/Foo_1.2.3.zip"));
    EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.xml"));
    EXPECT_FALSE(QFileInfo::exists(apps + u"/DescriptionFoo.html"));
    // Input made after the zip is taken as usual.
    QTest::mouseClick(save, Qt::LeftButton);
    // A click made after the zip is acted on, and it writes Foo.xml.
    EXPECT_EQ(MW().gEdit, 3);
    EXPECT_TRUE(QFileInfo::exists(apps + u"/Foo.xml"));
    MW().Hide();
}

// The archive of an earlier pass stays until a new one takes its place.
TEST_F(PatchRoadTest, EarlierArchive_StaysWhenTheZipFails_AndIsReplacedWhenItIsMade)
{
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    const QString zip = apps + u"/Foo_1.0.zip";
    // The marker text shows whether the zip at this name was ever replaced.
    WriteFile(zip, "the earlier archive");
    Open(bundle);

    // After this failing run the save reports StrErrorInCompression and leaves the earlier
    // archive's bytes as they were.
    UseDitto(QStringLiteral("fail"));
    user->ExpectMessage();
    MW().PBSave_Action();
    EXPECT_EQ(LastMessage(), SparkleModule::StrErrorInCompression);
    EXPECT_EQ(ReadFile(zip), "the earlier archive");

    // A successful zip replaces the archive with a real one, which starts with the "PK" zip
    // signature. No Foo.app.zip is left beside it.
    UseDitto(QStringLiteral("zip"));
    MW().PBSave_Action();
    ASSERT_EQ(MW().gEdit, 2);
    EXPECT_TRUE(ReadFile(zip).startsWith("PK"));
    EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.app.zip"));
}

TEST_F(PatchRoadTest, AppcastThatIsNotWellFormedXml_IsNotSaved_AndStaysToBeCorrected)
{
    Open(MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0")));
    MW().PBSave_Action();
    ASSERT_EQ(MW().gEdit, 2);
    const QString good = MW().EditField1->Text();
    // The texts that must be refused: empty, cut in half, missing "</item>", a second root element
    // appended, and a bare "&". Each is refused with StrNotXml, stays at step 2, keeps the typed
    // text and writes no Foo.xml.
    const QString bad[] = {QString(), good.left(good.size() / 2), QString(good).replace(u"</item>"_qs, u""_qs),
                           good + u"<rss/>"_qs, QString(good).replace(u"Changelog"_qs, u"R&D"_qs)};
    for (const QString& text : bad) {
        MW().EditField1->SetText(text);
        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage(), Verbaline::StrNotXml);
        EXPECT_EQ(MW().gEdit, 2);
        EXPECT_EQ(MW().EditField1->Text(), text);
        EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.xml"));
    }
    // Putting the good text back lets the save go on to step 3, and the appcast is written as that
    // text's UTF-8 bytes.
    MW().EditField1->SetText(good);
    MW().PBSave_Action();
    EXPECT_EQ(MW().gEdit, 3);
    EXPECT_EQ(ReadFile(apps + u"/Foo.xml"), good.toUtf8());
}

TEST_F(PatchRoadTest, EmptyRootUrl_SaveOneSaysToSetItFirst_AndWritesNothing)
{
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    const QByteArray before = ReadFile(bundle + u"/Contents/Info.plist");
    // An empty root URL and one made only of blanks are both treated as unset.
    for (const QString& root : {u""_qs, u"  "_qs}) {
        // StrBBB is the root URL; it is set here directly, without the dialog.
        Verbaline::StrBBB = root;
        Open(bundle);
        user->ExpectMessage();
        MW().PBSave_Action();
        EXPECT_EQ(LastMessage(), Verbaline::StrRootUrlFirst);
        // The refused save stays at step 1 with Save still enabled, leaves the plist's bytes
        // unchanged and makes no zip.
        EXPECT_EQ(MW().gEdit, 1);
        EXPECT_TRUE(MW().PBSave->Enabled());
        EXPECT_EQ(ReadFile(bundle + u"/Contents/Info.plist"), before);
        EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo_1.0.zip"));
    }
    // Set through the button, the root URL makes the preview sound again.
    user->WillDoInModal([](fw::Window&) {
        DlgRootUrlChange().EFRoot->SetText(u"www.example.com/apps/"_qs);
        DlgRootUrlChange().PBOk_Action();
    });
    MW().PBChangeMainUrl_Action();
    MW().PBSave_Action();
    EXPECT_EQ(MW().gEdit, 2);
    EXPECT_EQ(PlistString(ReadFile(bundle + u"/Contents/Info.plist"), "SUFeedURL"),
              "http://www.example.com/apps/Foo/Foo.xml");
}

// Only a Sparkle.framework, or a folder holding one, is installed and
// remembered; any other folder is said to be none and asked for again.
TEST_F(PatchRoadTest, PickedFolder_CountsOnlyAsOrHoldingSparkleFramework)
{
    // Any Sparkle.framework left in Documents by an earlier run is removed first.
    QDir(home->Documents() + u"/Sparkle.framework").removeRecursively();
    // The download folder holds the framework next to other files. The Other folder holds only a
    // readme.
    const QString download = home->Path() + u"/Downloads/Sparkle-2.6.4";
    MakeSparkleSource(download + u"/Sparkle.framework");
    WriteFile(download + u"/CHANGELOG", "notes");
    WriteFile(download + u"/bin/sign_update", "tool");
    const QString other = home->Path() + u"/Downloads/Other";
    WriteFile(other + u"/readme", "not a framework");

    const QString bundle = MakeBundle(QStringLiteral("A.app"), PlistXml("1.0"));
    // The choices are used in order. The bundle comes first, then Other, which is refused with a
    // message, then the download folder, which is accepted with a message.
    user->WillChoose(bundle);
    user->WillChoose(other);
    user->ExpectMessage();
    user->WillChoose(download);
    user->ExpectMessage();
    MW().PBOpenApp_Action();

    ASSERT_EQ(user->messages.size(), 2u);
    EXPECT_EQ(user->messages[0].text, u"Other: "_qs + Verbaline::StrNotSparkle);
    EXPECT_EQ(user->messages[1].text, Verbaline::StrSparkleInstallOk);
    // dialogs[1] is the second choose dialog, the one that asks where Sparkle is.
    EXPECT_EQ(user->dialogs[1].title, Verbaline::StrWhereIsSparkle);
    EXPECT_EQ(user->dialogs[1].promptText, Verbaline::StrFindSparkle);
    EXPECT_FALSE(Verbaline::StrWhereIsSparkle.isEmpty());
    const QString installed = bundle + u"/Contents/MacOS/";
    // Only the framework is copied out of the download; CHANGELOG and bin are left behind.
    // Versions/Current is still a symbolic link in the copy.
    EXPECT_EQ(QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"Foo"_qs, u"Sparkle.framework"_qs}));
    EXPECT_TRUE(QFileInfo(installed + u"Sparkle.framework/Versions/Current").isSymLink());
    // The path remembered is the framework inside the picked folder, not the picked folder itself.
    EXPECT_EQ(Verbaline::SparkleFolerPath, fw::FolderItem::FromPosix(download + u"/Sparkle.framework")->AbsolutePath());
    EXPECT_TRUE(Verbaline::SparlkleFolderItemElsewhere);
}

// The appcast gives the zip's length; once the zip is no longer the one
// made, the appcast is not published.
TEST_F(PatchRoadTest, ZipChangedOrRemovedAfterSaveOne_TheAppcastIsNotSaved)
{
    // Each change is made to the zip after the first save has made it. grown appends 4 bytes, so
    // only the length differs.
    const std::pair<const char*, std::function<void(const QString&)>> changes[] = {
        {"removed", [](const QString& zip) { QFile::remove(zip); }},
        {"rewritten", [](const QString& zip) { WriteFile(zip, "another archive"); }},
        {"grown",
         [](const QString& zip) {
             QFile file(zip);
             // An ASSERT in a lambda that returns void ends only that lambda.
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        Open(MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0")));
        MW().PBSave_Action();
        ASSERT_EQ(MW().gEdit, 2);
        change(apps + u"/Foo_1.0.zip");
        user->ExpectMessage();
        MW().PBSave_Action();
        // The second save must stop at step 2 with StrZipChanged and write no Foo.xml.
        EXPECT_TRUE(LastMessage().endsWith(Verbaline::StrZipChanged));
        EXPECT_EQ(MW().gEdit, 2);
        EXPECT_FALSE(QFileInfo::exists(apps + u"/Foo.xml"));
        // The bundle is removed before the next case makes it again.
        QDir(apps + u"/Foo.app").removeRecursively();
    }
}

// The root URL dialog opens on the stored root URL; what is typed there is
// stored on one line, and a scheme typed with it is kept.
TEST_F(PatchRoadTest, RootUrlThroughTheButton_OpensOnTheStoredOne_KeepsATypedScheme_AndNoLineBreak)
{
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));
    Open(bundle);
    QString shown;
    // shown is captured by reference. The callback reads the field and presses OK without changing
    // it.
    user->WillDoInModal([&shown](fw::Window&) {
        shown = DlgRootUrlChange().EFRoot->Text();
        DlgRootUrlChange().PBOk_Action();
    });
    MW().PBChangeMainUrl_Action();
    EXPECT_EQ(shown, u"www.example.com/apps/"_qs);
    // The stored root URL sits on a line of its own in the config file.
    EXPECT_TRUE(ReadFile(home->Config() + u"/Tinkerloft/MacPrefsFeedwright.txt").contains("\nwww.example.com/apps/\n"));

    user->WillDoInModal([](fw::Window&) {
        DlgRootUrlChange().EFRoot->SetText(u" https://secure.example.com/apps\r\n"_qs);
        DlgRootUrlChange().PBOk_Action();
    });
    MW().PBChangeMainUrl_Action();
    EXPECT_EQ(Verbaline::StrBBB, u"https://secure.example.com/apps"_qs);
    MW().PBSave_Action();
    // The missing trailing slash does not matter: the key becomes …/apps/Foo/Foo.xml with a single
    // slash.
    EXPECT_EQ(PlistString(ReadFile(bundle + u"/Contents/Info.plist"), "SUFeedURL"),
              "https://secure.example.com/apps/Foo/Foo.xml");
    // This save writes the appcast, whose enclosure uses the same https root.
    MW().PBSave_Action();
    QString xmlError;
    EXPECT_EQ(ParseAppcast(ReadFile(apps + u"/Foo.xml"), xmlError).url,
              u"https://secure.example.com/apps/Foo/Foo_1.0.zip"_qs);
}

} // namespace

// What the bundle receives as its Sparkle.framework: the framework itself,
// whatever link the source is reached through, never a link that would
// dangle in the published copy; and "already installed" only for a
// framework folder of the bundle's own.
#include "PatchRoad.h"
#include "support/SpecialItems.h"

#include <functional>
#include <unistd.h>

using namespace patchroad;

namespace {

// The text of a link as stored; "<not a link>" for anything else.
QString LinkText(const QString& link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? u"<not a link>"_qs : QFile::decodeName(QByteArray(buffer, n));
}

void Link(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

bool SaveOffered() { return MW().PBSave->Enabled() || MW().PBChangeMainUrl->Enabled() || MW().CanChange; }

// However the source is reached through a link, the bundle receives a real
// folder named Sparkle.framework with the framework's own links as they are.
TEST_F(PatchRoadTest, SourceReachedThroughALink_TheBundleReceivesTheFrameworkItself)
{
    const QString documentsSource = home->Documents() + u"/Sparkle.framework";
    QDir(documentsSource).removeRecursively();
    const QString kept = home->Path() + u"/Downloads/Sparkle-2.framework";
    MakeSparkleSource(kept);
    const auto remember = [](const QString& posixPath) {
        Verbaline::SparkleFolerPath = fw::FolderItem::FromPosix(posixPath)->AbsolutePath();
        Verbaline::SparlkleFolderItemElsewhere = true;
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"the default source, a link to a download kept elsewhere", [&] { Link(kept, documentsSource); }},
        {"a remembered source that is a link",
         [&] {
             Link(kept, home->Path() + u"/Frameworks/Sparkle.framework");
             remember(home->Path() + u"/Frameworks/Sparkle.framework");
         }},
        {"a remembered source under a linked folder",
         [&] {
             MakeSparkleSource(home->Path() + u"/Shelf/Sparkle.framework");
             Link(home->Path() + u"/Shelf", home->Path() + u"/Linked");
             remember(home->Path() + u"/Linked/Sparkle.framework");
         }},
        {"a picked folder holding a link named Sparkle.framework",
         [&] {
             Link(u"../Downloads/Sparkle-2.framework"_qs, home->Path() + u"/Picked/Sparkle.framework");
             user->WillChoose(home->Path() + u"/Picked");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bundle = MakeBundle(u"Linked" + QString::number(n++) + u".app", PlistXml("1.0"));
        user->WillChoose(bundle);
        c.arrange();
        user->ExpectMessage();
        MW().PBOpenApp_Action();

        EXPECT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
        EXPECT_TRUE(MW().PBSave->Enabled());
        const QString installed = bundle + u"/Contents/MacOS/Sparkle.framework";
        EXPECT_FALSE(QFileInfo(installed).isSymLink());
        EXPECT_TRUE(QFileInfo(installed).isDir());
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{u"Foo"_qs, u"Sparkle.framework"_qs}));
        EXPECT_EQ(LinkText(installed + u"/Versions/Current"), u"A"_qs);
        EXPECT_EQ(LinkText(installed + u"/Sparkle"), u"Versions/Current/Sparkle"_qs);
        EXPECT_EQ(LinkText(installed + u"/Resources"), u"Versions/Current/Resources"_qs);
        EXPECT_EQ(ReadFile(installed + u"/Versions/A/Sparkle"), "engine");

        QFile::remove(documentsSource);
        Verbaline::SparkleFolerPath.clear();
    }
}

// A link of the framework that would dangle in every user's copy is named
// with where it leads; nothing is copied and nothing can be saved.
TEST_F(PatchRoadTest, FrameworkLinkThatWouldDangle_IsRefusedByName_NothingIsCopied_AndNoSave)
{
    const QString source = home->Documents() + u"/Sparkle.framework";
    const QString elsewhere = home->Path() + u"/Downloads/Foo.framework";
    WriteFile(elsewhere + u"/Foo", "there on this machine only");
    struct Case {
        const char* what;
        QString target;
        const QString& why;
    };
    const Case cases[] = {
        {"absolute", elsewhere, Verbaline::StrSparkleLinkAbsolute},
        {"climbing above the framework", u"../../../../../Downloads/Foo.framework"_qs,
         Verbaline::StrSparkleLinkClimbsOut},
        {"leading nowhere", u"../../B/Frameworks/Foo.framework"_qs, Verbaline::StrSparkleLinkNowhere},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = source + u"/Versions/A/Frameworks/Foo.framework";
        Link(c.target, link);
        const QString bundle = MakeBundle(u"Stray" + QString::number(n++) + u".app", PlistXml("1.0"));
        Open(bundle);

        EXPECT_EQ(LastMessage(),
                  u"Sparkle.framework/Versions/A/Frameworks/Foo.framework -> " + c.target + u": " + c.why);
        EXPECT_FALSE(c.why.isEmpty());
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"Foo"_qs});
        EXPECT_FALSE(SaveOffered());
        EXPECT_FALSE(MW().EFFolderName->Enabled());
        QFile::remove(link);
    }
}

// A framework that leads to a folder holding the application cannot be
// copied into it: the message names where it leads, before any link of the
// folder above the bundle is looked at; nothing is copied, nothing saved.
TEST_F(PatchRoadTest, FrameworkLeadingToAFolderThatHoldsTheApplication_IsRefusedWithWhereItLeads_AndNoSave)
{
    const QString source = home->Documents() + u"/Sparkle.framework";
    QDir(source).removeRecursively();
    // A link of the folder above that a walk through it would report.
    Link(u"/nowhere"_qs, apps + u"/Stray");
    struct Case {
        const char* what;
        QString inBundle; // where the link leads, from the bundle's path on
    };
    const Case cases[] = {
        {"the bundle itself", u""_qs},
        {"its Contents/MacOS folder", u"/Contents/MacOS"_qs},
        {"the folder above the bundle", u"/.."_qs},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bundle = MakeBundle(u"Holds" + QString::number(n++) + u".app", PlistXml("1.0"));
        const QString target = QDir::cleanPath(bundle + c.inBundle);
        Link(target, source);
        Open(bundle);

        const QFileInfo reached(QFileInfo(target).canonicalFilePath());
        const QString named = fw::FolderItem::FromPosix(reached.path())->AbsolutePath() + reached.fileName();
        EXPECT_EQ(LastMessage(), fw::FolderItem::FromPosix(home->Documents())->AbsolutePath() +
                                     u"Sparkle.framework -> " + named + u": " + Verbaline::StrSparkleHoldsTheApp);
        EXPECT_FALSE(Verbaline::StrSparkleHoldsTheApp.isEmpty());
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"Foo"_qs});
        EXPECT_FALSE(SaveOffered());
        QFile::remove(source);
    }
}

// An item of the framework that is no file, folder or link is named with
// what it is before anything is copied; nothing is copied, nothing saved.
TEST_F(PatchRoadTest, FrameworkItemThatIsNoFileFolderOrLink_IsRefusedByName_NothingIsCopied_AndNoSave)
{
    const QString resources = home->Documents() + u"/Sparkle.framework/Versions/A/Resources";
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        const QString& why;
    };
    const Case cases[] = {
        {"a named pipe", fwtest::MakeNamedPipe, Verbaline::StrSparkleNamedPipe},
        {"a socket", fwtest::MakeSocket, Verbaline::StrSparkleSocket},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString item = resources + u"/Odd";
        c.make(item);
        const QString bundle = MakeBundle(u"Odd" + QString::number(n++) + u".app", PlistXml("1.0"));
        Open(bundle);

        EXPECT_EQ(LastMessage(), u"Sparkle.framework/Versions/A/Resources/Odd: " + c.why);
        EXPECT_FALSE(c.why.isEmpty());
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"Foo"_qs});
        EXPECT_FALSE(SaveOffered());
        ASSERT_EQ(::unlink(QFile::encodeName(item).constData()), 0);
    }
}

// Only a framework folder where the framework goes is "already installed";
// anything else there is said to be what it is, is left as it is, and
// nothing can be saved.
TEST_F(PatchRoadTest, WhatStandsWhereTheFrameworkGoes_OnlyAFrameworkFolderIsAlreadyInstalled)
{
    const QString outside = home->Path() + u"/Downloads/Sparkle.framework";
    MakeSparkleSource(outside);
    struct Case {
        const char* what;
        std::function<void(const QString& bundle, const QString& there)> arrange;
        const QString* message; // nullptr: already installed
    };
    const Case cases[] = {
        {"a folder", [](const QString&, const QString& there) { WriteFile(there + u"/Mine", "mine"); }, nullptr},
        {"a link to a folder inside the bundle",
         [](const QString& bundle, const QString& there) {
             WriteFile(bundle + u"/Contents/Frameworks/Sparkle.framework/Mine", "mine");
             Link(u"../Frameworks/Sparkle.framework"_qs, there);
         },
         nullptr},
        {"a link that leads to nothing",
         [](const QString&, const QString& there) { Link(u"Sparkle-gone.framework"_qs, there); },
         &Verbaline::StrDanglingLinkAtSparkle},
        {"a plain file", [](const QString&, const QString& there) { WriteFile(there, "not a framework"); },
         &Verbaline::StrFileAtSparkle},
        {"a link to a folder outside the bundle", [&](const QString&, const QString& there) { Link(outside, there); },
         &Verbaline::StrOutsideLinkAtSparkle},
        {"a link to a file inside the bundle", [](const QString&, const QString& there) { Link(u"Foo"_qs, there); },
         &Verbaline::StrOtherAtSparkle},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bundle = MakeBundle(u"There" + QString::number(n++) + u".app", PlistXml("1.0"));
        const QString there = bundle + u"/Contents/MacOS/Sparkle.framework";
        c.arrange(bundle, there);
        const QString linkBefore = LinkText(there);
        const QByteArray fileBefore = ReadFile(there);
        Open(bundle);

        if (!c.message) {
            EXPECT_EQ(LastMessage(), Verbaline::StrSparkleAlereadyThere);
            EXPECT_TRUE(MW().PBSave->Enabled());
            EXPECT_TRUE(MW().CanChange);
            EXPECT_EQ(QDir(there).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Mine"_qs});
        } else {
            EXPECT_FALSE(c.message->isEmpty());
            EXPECT_EQ(LastMessage(), fw::FolderItem::FromPosix(bundle + u"/Contents/MacOS")->AbsolutePath() +
                                         u"Sparkle.framework: " + *c.message);
            EXPECT_FALSE(SaveOffered());
        }
        EXPECT_EQ(LinkText(there), linkBefore);
        EXPECT_EQ(ReadFile(there), fileBefore);
        EXPECT_EQ(QDir(bundle + u"/Contents/MacOS").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{u"Foo"_qs, u"Sparkle.framework"_qs}));
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"Resources"_qs, u"Sparkle"_qs, u"Versions"_qs}));
}

} // namespace

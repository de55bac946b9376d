/*
 * Shared helpers and the fixture for the patcher tests. SetUp starts the application with a fixed
 * language and root URL, points the preferences file into the test home's config folder, makes an
 * Apps folder and a Sparkle.framework source in Documents, and installs a zip script as the
 * archiver. Tests build bundles with PlistXml and MakeBundle, drive the main window through Open
 * and the Save actions, and check what was written with ReadFile, PlistString (libplist) and
 * ParseAppcast (QXmlStreamReader), which share no code with the program's own readers. Open queues
 * the user's choice and the expected message before it pushes the button.
 */
#pragma once
// The patch road through the main window, with a scripted user and bundles
// made in the test's own home folder: the fixture and the independent
// readers the patcher tests check the outputs with.
#include "program/core/App.h"
#include "program/core/Verbaline.h"
#include "program/extras/SparkleModule.h"
#include "program/patcher/MW.h"
#include "platform/framework/Application.h"
#include "platform/framework/Shell.h"
#include "support/UserFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>
#include <plist/plist.h>

namespace patchroad {

// A file that cannot be opened reads as empty, so a missing file and an empty one compare alike;
// tests that check "nothing changed" rely on this.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first. The ASSERT_TRUE returns only from this helper, not from the
// calling test. A zero mode keeps the permissions the file was created with.
inline void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions mode = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (mode)
        file.setPermissions(mode);
}

// A null version leaves out CFBundleVersion; a non-null empty one gives an empty string element.
// Every line ends in "\n" and the package type is the exact text "APPL", which tests replace to
// make their variants. For example, PlistXml("1.0", extra) puts extra just before "</dict>".
inline QByteArray PlistXml(const QByteArray& version, const QByteArray& extra = {})
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>CFBundlePackageType</key>\n\t<string>APPL</string>\n";
    if (!version.isNull())
        xml += "\t<key>CFBundleVersion</key>\n\t<string>" + version + "</string>\n";
    return xml + extra + "</dict>\n</plist>\n";
}

// The string value of key in a property list, read with libplist.
inline std::string PlistString(const QByteArray& bytes, const char* key)
{
    // plist_from_memory is given both XML and binary lists. A null root means the bytes were not
    // read as a list, and a marker string is returned instead of a value.
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return "<not a property list>";
    // "<missing>" stays when the key is absent. A node whose string value comes back null, such as
    // a non-string node, yields "".
    std::string result = "<missing>";
    if (plist_t node = plist_dict_get_item(root, key)) {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        result = value ? value : "";
        // libplist allocates the string with malloc, so it is released with std::free.
        std::free(value);
    }
    plist_free(root);
    return result;
}

// The appcast values a test checks, filled by ParseAppcast.
struct Shown {
    QString title, link, itemTitle, description, url, length;
};

// Once an item starts, inItem is never reset, so a later title goes to itemTitle. A link anywhere
// in the document is taken, and the last one wins. A description counts only inside an item, and
// the url and length come from the enclosure's attributes. On an XML error the fields read so far
// are kept, and error holds the reader's text.
inline Shown ParseAppcast(const QByteArray& xml, QString& error)
{
    Shown shown;
    QXmlStreamReader reader(xml);
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == u"item")
                inItem = true;
            else if (name == u"title")
                (inItem ? shown.itemTitle : shown.title) = reader.readElementText();
            else if (name == u"link")
                shown.link = reader.readElementText();
            else if (name == u"description" && inItem)
                shown.description = reader.readElementText();
            else if (name == u"enclosure") {
                shown.url = reader.attributes().value(QStringLiteral("url")).toString();
                shown.length = reader.attributes().value(QStringLiteral("length")).toString();
            }
        }
    }
    if (reader.hasError())
        error = reader.errorString();
    return shown;
}

class PatchRoadTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        // The running application is pointed at the built bundle before startup.
        fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
        _Startup({1, 2, 3, 45});
        // The language is fixed before any message is compared with a Verbaline text.
        Verbaline::Langage = 0;
        Verbaline::SetLangage();
        Verbaline::StrBBB = QStringLiteral("www.example.com/apps/");
        QDir().mkpath(home->Config() + u"/Tinkerloft");
        // The preferences file lives in the test home, so the test that looks for a remembered
        // framework folder can read it back.
        App().PrefFile =
            fw::FolderItem::FromPosix(home->Config() + u"/Tinkerloft")->AbsolutePath() + u"MacPrefsFeedwright.txt";
        apps = home->Path() + u"/Apps";
        QDir().mkpath(apps);
        MakeSparkleSource(home->Documents() + u"/Sparkle.framework");
        UseDitto(QStringLiteral("zip"));
    }

    // A framework folder like the real one: versions and top-level links.
    static void MakeSparkleSource(const QString& dir)
    {
        // The engine is given owner rwx and group rx, so the zip comparison sees a mode other than
        // the default.
        WriteFile(dir + u"/Versions/A/Sparkle", "engine\x00\x01\x02",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        WriteFile(dir + u"/Versions/A/Resources/Info.plist", "<plist/>\n");
        // The links are relative, as in a real framework: Versions/Current leads to A, and the
        // top-level Sparkle and Resources lead through Current. The full-road test checks that
        // they reach the bundle and the zip as links.
        QFile::link(QStringLiteral("A"), dir + u"/Versions/Current");
        QFile::link(QStringLiteral("Versions/Current/Sparkle"), dir + u"/Sparkle");
        QFile::link(QStringLiteral("Versions/Current/Resources"), dir + u"/Resources");
    }

    // The bundle is made under apps with the given Info.plist and an executable MacOS/Foo (owner
    // rwx, others rx). With withMacOS false, only Contents is made; the copy-failure test uses
    // this.
    QString MakeBundle(const QString& name, const QByteArray& plist, bool withMacOS = true)
    {
        const QString bundle = apps + u'/' + name;
        WriteFile(bundle + u"/Contents/Info.plist", plist);
        if (withMacOS)
            WriteFile(bundle + u"/Contents/MacOS/Foo", "#!/bin/sh\necho foo\n",
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        else
            QDir().mkpath(bundle + u"/Contents");
        return bundle;
    }

    // "zip": a stand-in that zips with Info-ZIP; "fail": one that makes
    // nothing; "built": the bundle's own archiver when it has been built.
    void UseDitto(const QString& kind)
    {
        const QString built = QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE "/Contents/MacOS/ditto");
        // When the built archiver is not there or not executable, the zip script below is used
        // instead.
        if (kind == u"built" && QFileInfo(built).isExecutable()) {
            fw::Shell::SetDittoPathForTesting(built);
            return;
        }
        const QString script = home->Path() + u"/ditto-" + kind;
        // The script takes the six arguments the program passes, drops the four options to leave
        // SRC and DST, and zips from SRC's parent folder so the bundle is the top entry. With -y,
        // links are stored as links. It writes to DST.part and renames that only if zip succeeds,
        // so DST never holds a partial archive. "fail" exits 1 and writes nothing.
        const QByteArray body = kind == u"fail" ? QByteArray("#!/bin/sh\nexit 1\n")
                                                : QByteArray("#!/bin/sh\n# ditto -c -k --rsrc --keepParent SRC DST\n"
                                                             "[ $# -eq 6 ] || exit 2\nshift 4\n"
                                                             "cd \"$(dirname \"$1\")\" && zip -r -y -q \"$2.part\" "
                                                             "\"$(basename \"$1\")\" && mv \"$2.part\" \"$2\"\n");
        WriteFile(script, body, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fw::Shell::SetDittoPathForTesting(script);
    }

    // Opens the bundle; the copy of the framework always ends in a message.
    void Open(const QString& path)
    {
        user->WillChoose(path);
        user->ExpectMessage();
        MW().PBOpenApp_Action();
    }

    // Empty when no message has been shown.
    QString LastMessage() const { return user->messages.empty() ? QString() : user->messages.back().text; }

    // The folder every bundle is made in; zips, appcasts and release notes are written beside the
    // bundles.
    QString apps;
};

} // namespace patchroad

// Signing after Feedwright: the bundle patched once, then signed, then taken
// through a second pass keeps every file the signature covers as it was,
// and the zip and appcast of that pass are of the signed bundle.
#include "PatchRoad.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace patchroad;

namespace {

// Every item under root by its path from root: its kind and mode, and its
// bytes or where it leads.
std::map<QString, QByteArray> Snapshot(const QString& root)
{
    std::map<QString, QByteArray> items;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray item = QByteArray::number(st.st_mode, 8) + ' ';
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            item += QByteArray(target, n > 0 ? n : 0);
        } else if (S_ISREG(st.st_mode)) {
            item += ReadFile(path);
        }
        items[path.mid(root.size())] = item;
    }
    return items;
}

// What a signing tool adds and changes: a signature in the executable, the
// sealed resources of the application and of the framework.
void Sign(const QString& bundle)
{
    QFile executable(bundle + u"/Contents/MacOS/Foo");
    ASSERT_TRUE(executable.open(QIODevice::Append));
    executable.write("\nsignature blob\n");
    executable.close();
    WriteFile(bundle + u"/Contents/_CodeSignature/CodeResources", "<plist>sealed resources</plist>\n");
    WriteFile(bundle + u"/Contents/MacOS/Sparkle.framework/Versions/A/_CodeSignature/CodeResources",
              "<plist>framework seal</plist>\n");
}

TEST_F(PatchRoadTest, SignedAfterAFirstPass_ASecondPassKeepsEveryFileAndPublishesTheSignedBundle)
{
    UseDitto(QStringLiteral("built"));
    const QString bundle = MakeBundle(QStringLiteral("Foo.app"), PlistXml("1.0"));

    // First pass: the framework goes in and Save 1 writes the feed key.
    Open(bundle);
    ASSERT_EQ(LastMessage(), Verbaline::StrSparkleInstallOk);
    MW().PBSave_Action();
    ASSERT_EQ(MW().gEdit, 2);

    Sign(bundle);
    const auto signedBundle = Snapshot(bundle);

    // Second pass, same root URL and URL folder: the framework is left as
    // signed, and the three saves change no byte of the bundle.
    Open(bundle);
    EXPECT_EQ(LastMessage(), Verbaline::StrSparkleAlereadyThere);
    MW().PBSave_Action();
    ASSERT_EQ(MW().gEdit, 2);
    MW().PBSave_Action();
    user->ExpectMessage();
    MW().PBSave_Action();
    ASSERT_EQ(MW().EditField1->Text(), Verbaline::StrNextApp);
    EXPECT_EQ(Snapshot(bundle), signedBundle);

    // The zip holds the signed bundle, and the appcast gives its length.
    const QString zip = apps + u"/Foo_1.0.zip";
    QTemporaryDir out;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), out.path()});
    unzip.waitForFinished(-1);
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
    const auto zipped = Snapshot(out.path() + u"/Foo.app");
    EXPECT_EQ(zipped.size(), signedBundle.size());
    for (const auto& [path, item] : signedBundle) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(zipped.count(path));
        EXPECT_EQ(zipped.at(path), item);
    }
    QString error;
    EXPECT_EQ(ParseAppcast(ReadFile(apps + u"/Foo.xml"), error).length, QString::number(QFileInfo(zip).size()));
}

} // namespace

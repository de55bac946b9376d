#pragma once
// A bundle in a temporary folder, with the Info.plist keys the engine reads,
// and the appcast that Feedwright writes for such a bundle.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace updatertest {

class FixtureBundle {
public:
    // An empty feedUrl or version leaves the key out.
    FixtureBundle(const QString& feedUrl, const QString& version)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Foo.app/Contents/MacOS"));
        QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>CFBundleName</key>\n\t<string>Foo</string>\n"
                           "\t<key>LSMinimumSystemVersion</key>\n\t<string>10.4</string>\n";
        if (!version.isEmpty())
            plist += "\t<key>CFBundleVersion</key>\n\t<string>" + version.toHtmlEscaped().toUtf8() + "</string>\n";
        if (!feedUrl.isEmpty())
            plist += "\t<key>SUFeedURL</key>\n\t<string>" + feedUrl.toHtmlEscaped().toUtf8() + "</string>\n";
        plist += "</dict>\n</plist>\n";
        QFile file(Path() + QStringLiteral("/Contents/Info.plist"));
        file.open(QIODevice::WriteOnly);
        file.write(plist);
    }

    QString Path() const { return dir_.filePath(QStringLiteral("Foo.app")); }
    QString FrameworkFolder() const { return Path() + QStringLiteral("/Contents/MacOS/Sparkle.framework"); }

    // Puts the library at libraryPath in as the framework's "Sparkle".
    void InstallEngine(const QString& libraryPath) const
    {
        QDir().mkpath(FrameworkFolder());
        QFile::link(libraryPath, FrameworkFolder() + QStringLiteral("/Sparkle"));
    }

private:
    QTemporaryDir dir_;
};

// The appcast Feedwright writes for name, version and the folder URL base
// (ending in "/"): its template with the values put in, CR line ends and all.
inline QByteArray FeedwrightAppcast(const QString& name, const QString& version, const QString& base)
{
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?> \r"
                       "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:sparkle=\"http:// \r"
                       "www.andymatuschak.org/xml-namespaces/sparkle\"> \r"
                       "    <channel> \r"
                       "        <title>XXXXXX Changelog</title> \r"
                       "        <link>YYYYYY</link> \r"
                       "        <description>Most recent changes with links to updates.</description> \r"
                       "        <language>en</language> \r"
                       "        <item> \r"
                       "            <title>VVVVVV</title> \r"
                       "            <description>DDDDDD</description> \r"
                       "            <pubDate>Wed, 20 Jan 2009 22:20:11 +0000</pubDate> \r"
                       "            <enclosure url=\"ZZZZZZ\" length=\"LLLLLL\" type=\"application/octet-stream\"/> \r"
                       "        </item> \r"
                       "    </channel> \r"
                       "</rss> \r");
    QString appcast = text;
    appcast.replace(QStringLiteral("XXXXXX"), name)
        .replace(QStringLiteral("YYYYYY"), base + name + QStringLiteral(".xml"))
        .replace(QStringLiteral("VVVVVV"), name + QStringLiteral(" Version ") + version)
        .replace(QStringLiteral("DDDDDD"), base + QStringLiteral("Description") + name + QStringLiteral(".html"))
        .replace(QStringLiteral("ZZZZZZ"), base + name + u'_' + version + QStringLiteral(".zip"))
        .replace(QStringLiteral("LLLLLL"), QStringLiteral("123456"));
    return appcast.toUtf8();
}

} // namespace updatertest

/*
 * Reads an RSS appcast with QXmlStreamReader, walking rss, then channel, then item, and skipping
 * anything unknown at each level. ReadItem gathers the raw fields of one item. Parse picks the
 * item's version by precedence and its page as the first link that passes WebPage. Any error
 * clears the whole item list, so Newest, which compares versions with VersionComparator, finds
 * nothing in a failed feed.
 */
#include "platform/updater/Appcast.h"

#include "platform/updater/VersionComparator.h"

#include <QXmlStreamReader>

namespace updater {

namespace {

const auto kSparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Feeds that split the namespace declaration over two lines carry a mangled
// URI, so the usual prefix is accepted as well.
bool IsSparkle(QStringView namespaceUri, QStringView prefix)
{
    return namespaceUri == kSparkleNamespace || prefix == u"sparkle";
}

// Only elements without a namespace count as RSS, so a namespaced link or item in the feed is
// never read as one.
bool IsPlainRss(const QXmlStreamReader& xml, QStringView name)
{
    return xml.name() == name && xml.namespaceUri().isEmpty();
}

// Only web pages go to the browser: a feed must not make us open a file,
// a script or another application's URL scheme.
QString WebPage(const QString& text, const QUrl& base)
{
    // The text is trimmed before parsing, so surrounding whitespace in a feed's link does not make
    // the URL invalid.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || text.trimmed().isEmpty())
        return {};
    // A relative link is resolved against the feed URL; for example "notes.html" resolves to a
    // page beside the feed file. With no valid feed URL it stays relative and is rejected below
    // for having no scheme.
    if (url.isRelative() && base.isValid())
        url = base.resolved(url);
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

struct ItemFields {
    QString link;
    QString releaseNotesLink;
    QString enclosureUrl;
    QString enclosureVersion;
    QString elementVersion;
};

// Each branch consumes its whole element, by readElementText or skipCurrentElement, so
// readNextStartElement stays among the item's children and returns false at the item's end tag. A
// repeated field keeps its last value.
ItemFields ReadItem(QXmlStreamReader& xml)
{
    ItemFields fields;
    while (xml.readNextStartElement()) {
        if (IsPlainRss(xml, u"link")) {
            fields.link = xml.readElementText();
        } else if (IsPlainRss(xml, u"enclosure")) {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"url" && attribute.namespaceUri().isEmpty())
                    fields.enclosureUrl = attribute.value().toString().trimmed();
                else if (attribute.name() == u"version" && IsSparkle(attribute.namespaceUri(), attribute.prefix()))
                    fields.enclosureVersion = attribute.value().toString().trimmed();
            }
            xml.skipCurrentElement();
        } else if (xml.name() == u"version" && IsSparkle(xml.namespaceUri(), xml.prefix())) {
            fields.elementVersion = xml.readElementText().trimmed();
        } else if (xml.name() == u"releaseNotesLink" && IsSparkle(xml.namespaceUri(), xml.prefix())) {
            fields.releaseNotesLink = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return fields;
}

} // namespace

QString Appcast::VersionFromEnclosureUrl(const QString& url)
{
    // The last underscore is used; for example "Foo_1.2.3.zip" gives "1.2.3.zip", and only one
    // extension is cut, so "Foo_1.2.tar.gz" gives "1.2.tar". Percent escapes are then decoded, so
    // "%20" becomes a space.
    const qsizetype underscore = url.lastIndexOf(u'_');
    if (underscore < 0)
        return {};
    QString piece = url.mid(underscore + 1);
    // "_" in a folder name is no version: ".../my_apps/Foo.zip".
    if (piece.contains(u'/'))
        return {};
    const qsizetype dot = piece.lastIndexOf(u'.');
    if (dot >= 0)
        piece.truncate(dot);
    return QUrl::fromPercentEncoding(piece.toUtf8()).trimmed();
}

Appcast Appcast::Parse(const QByteArray& data, const QUrl& feedUrl)
{
    Appcast appcast;
    QXmlStreamReader xml(data);
    bool sawChannel = false;
    int itemNumber = 0;
    // A root element that is not a plain rss element reads nothing, and sawChannel then reports
    // the feed as having no RSS channel.
    if (xml.readNextStartElement() && IsPlainRss(xml, u"rss")) {
        while (xml.readNextStartElement()) {
            if (!IsPlainRss(xml, u"channel")) {
                xml.skipCurrentElement();
                continue;
            }
            sawChannel = true;
            while (xml.readNextStartElement()) {
                if (!IsPlainRss(xml, u"item")) {
                    xml.skipCurrentElement();
                    continue;
                }
                // Items are numbered across all channels, so the number in the message counts
                // every item read so far in the feed.
                ++itemNumber;
                const ItemFields fields = ReadItem(xml);
                Item item;
                item.version = fields.enclosureVersion;
                if (item.version.isEmpty())
                    item.version = fields.elementVersion;
                if (item.version.isEmpty())
                    item.version = VersionFromEnclosureUrl(fields.enclosureUrl);
                // Only the first item with no version is named, and reading continues, so later
                // XML errors can still replace that message.
                if (item.version.isEmpty() && appcast.error_.isEmpty())
                    appcast.error_ =
                        QStringLiteral("The update feed is unusable: its item %1 gives no version.").arg(itemNumber);
                for (const QString* candidate : {&fields.link, &fields.releaseNotesLink, &fields.enclosureUrl}) {
                    item.pageUrl = WebPage(*candidate, feedUrl);
                    if (!item.pageUrl.isEmpty())
                        break;
                }
                appcast.items_.push_back(item);
            }
        }
    }
    // The checks are chained so only one message stands: invalid XML comes before a missing
    // channel, which comes before an empty item list.
    if (xml.hasError()) {
        appcast.error_ = QStringLiteral("The update feed is not an appcast: it is not valid XML (line %1: %2).")
                             .arg(xml.lineNumber())
                             .arg(xml.errorString());
    } else if (!sawChannel) {
        appcast.error_ = QStringLiteral("The update feed is not an appcast: it has no RSS channel.");
    } else if (appcast.items_.empty()) {
        appcast.error_ = QStringLiteral("The update feed lists no versions.");
    }
    if (!appcast.error_.isEmpty())
        appcast.items_.clear();
    return appcast;
}

const Appcast::Item* Appcast::Newest() const
{
    const Item* newest = nullptr;
    // Only a strictly higher version replaces the current one, so the first of several equal
    // versions is kept.
    for (const Item& item : items_)
        if (!newest || VersionComparator::Compare(item.version, newest->version) > 0)
            newest = &item;
    return newest;
}

} // namespace updater

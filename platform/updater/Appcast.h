#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <vector>

namespace updater {

// The items of an RSS appcast and their versions, read the way Sparkle reads
// them. A feed with an item that has no version is unusable as a whole.
class Appcast {
public:
    struct Item {
        QString version;
        QString pageUrl; // an http(s) page for the item, or ""
    };

    // feedUrl resolves relative links of the feed.
    static Appcast Parse(const QByteArray& data, const QUrl& feedUrl = {});

    // The item's version: the enclosure's sparkle:version attribute, else the
    // item's sparkle:version element, else the enclosure URL's last "_"
    // piece without one extension (".../Foo_1.2.3.zip" gives "1.2.3").
    static QString VersionFromEnclosureUrl(const QString& url);

    const QString& Error() const { return error_; } // "" when usable
    const std::vector<Item>& Items() const { return items_; }
    // The item with the highest version, the first of equals; null on error.
    const Item* Newest() const;

private:
    QString error_;
    std::vector<Item> items_;
};

} // namespace updater

#pragma once
// Shared by the kit's Core Foundation tests: reading a dictionary the way the
// program does, and property lists to read.
#include "platform/kit/CFDictionaryMBS.h"
#include "platform/kit/CFStringMBS.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace cftest {

using Entries = QList<QPair<QString, QString>>;

// The program's view of a value: the text of a string, "" for anything else.
inline QString St(const std::shared_ptr<kit::CFObjectMBS>& object)
{
    const auto text = std::dynamic_pointer_cast<kit::CFStringMBS>(object);
    return text ? text->Str() : QString();
}

inline Entries EntriesOf(const kit::CFDictionaryMBS& dictionary)
{
    Entries entries;
    const auto list = dictionary.List();
    for (int i = 0; i < list->Count(); ++i)
        entries.append({St(list->Key(i)), St(list->Value(i))});
    return entries;
}

// An application's Info.plist with a value of every kind.
inline QByteArray XmlInfoPlist()
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleName</key>
	<string>Caf)"
                      "\xC3\xA9"
                      R"( &amp; Co</string>
	<key>CFBundlePackageType</key>
	<string>APPL</string>
	<key>CFBundleVersion</key>
	<string>1.2.3</string>
	<key>SUFeedURL</key>
	<string>http://example.com/app/App.xml</string>
	<key>LSUIElement</key>
	<true/>
	<key>LSMinimumSystemVersionCount</key>
	<integer>10</integer>
	<key>CFBundleDocumentTypes</key>
	<array>
		<string>inner</string>
	</array>
	<key>NSAppTransportSecurity</key>
	<dict>
		<key>NSAllowsArbitraryLoads</key>
		<true/>
	</dict>
	<key>Blob</key>
	<data>AAEC</data>
	<key>Built</key>
	<date>2009-01-20T22:20:11Z</date>
	<key>Empty</key>
	<string></string>
</dict>
</plist>
)");
}

inline Entries XmlInfoPlistEntries()
{
    return {
        {QStringLiteral("CFBundleName"), QString::fromUtf8("Caf\xC3\xA9 & Co")},
        {QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")},
        {QStringLiteral("CFBundleVersion"), QStringLiteral("1.2.3")},
        {QStringLiteral("SUFeedURL"), QStringLiteral("http://example.com/app/App.xml")},
        {QStringLiteral("LSUIElement"), QString()},
        {QStringLiteral("LSMinimumSystemVersionCount"), QString()},
        {QStringLiteral("CFBundleDocumentTypes"), QString()},
        {QStringLiteral("NSAppTransportSecurity"), QString()},
        {QStringLiteral("Blob"), QString()},
        {QStringLiteral("Built"), QString()},
        {QStringLiteral("Empty"), QString()},
    };
}

// The same list in binary form, written by the parser library itself.
inline QByteArray ToBinary(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    if (!root)
        return {};
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    plist_free(root);
    const QByteArray binary(raw, static_cast<qsizetype>(length));
    plist_to_bin_free(raw);
    return binary;
}

} // namespace cftest

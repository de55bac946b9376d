// Type families are asked of Qt by a name it holds a face under; the font
// configuration read at start is the system's.
#include "platform/framework/StartUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(InstalledFamily, AMissingOrGenericFamilyIsNamedByItsStandInAnInstalledOneIsKept)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty()) << "the test needs fonts";

    // An installed family stays as asked.
    const QString installed = families.first().section(u" ["_s, 0, 0);
    EXPECT_EQ(fw::startup::InstalledFamily(installed), installed);

    // A family nobody has, and the generic name Qt starts with, become the
    // family of the face Qt would have fallen back to.
    for (const QString& asked : {u"Arial"_s, u"Sans Serif"_s, u"No Such Family Here"_s}) {
        SCOPED_TRACE(asked.toStdString());
        const QString named = fw::startup::InstalledFamily(asked);
        if (named == asked)
            continue; // the system has it under that very name
        EXPECT_TRUE(QFontDatabase::hasFamily(named)) << named.toStdString();
        EXPECT_EQ(QFontInfo(QFont(named)).family(), QFontInfo(QFont(asked)).family());
        EXPECT_EQ(fw::startup::InstalledFamily(asked), named) << "asked again";
    }
}

TEST(InstalledFamily, TheDefaultTypeIsNamedByAnInstalledFamilyAndKeepsItsFace)
{
    const QFont before = QApplication::font();
    const QString face = QFontInfo(before).family();
    fw::startup::NameTheDefaultFamily();
    const QFont named = QApplication::font();
    QApplication::setFont(before);
    EXPECT_TRUE(QFontDatabase::hasFamily(named.family())) << named.family().toStdString();
    EXPECT_EQ(QFontInfo(named).family(), face);
    EXPECT_EQ(named.pointSizeF(), before.pointSizeF());
}

// The file fontconfig picks for a pattern, in a configuration.
QString MatchedFile(FcConfig* config, const char* name)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    QString file;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = QString::fromUtf8(reinterpret_cast<const char*>(path));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

TEST(FontConfiguration, TheOneReadAtStartHasTheFontsAndChoicesOfFontconfigsOwn)
{
    ASSERT_TRUE(fw::startup::LoadFontConfiguration());
    FcConfig* own = FcInitLoadConfigAndFonts();
    ASSERT_NE(own, nullptr);
    const FcFontSet* read = FcConfigGetFonts(nullptr, FcSetSystem);
    const FcFontSet* expected = FcConfigGetFonts(own, FcSetSystem);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(read->nfont, expected->nfont);
    for (const char* name :
         {"sans-serif", "serif", "monospace", "Arial:bold:italic", "Courier:italic", "No Such Family Here"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MatchedFile(nullptr, name), MatchedFile(own, name));
    }
    FcConfigDestroy(own);

    // A configuration that cannot be read is left to fontconfig, which
    // complains and falls back; the one in use stays.
    const QByteArray file = qgetenv("FONTCONFIG_FILE");
    qputenv("FONTCONFIG_FILE", "/nonexistent/fonts.conf");
    EXPECT_FALSE(fw::startup::LoadFontConfiguration());
    if (file.isNull())
        qunsetenv("FONTCONFIG_FILE");
    else
        qputenv("FONTCONFIG_FILE", file);
    EXPECT_EQ(FcConfigGetFonts(nullptr, FcSetSystem)->nfont, read->nfont);
}

} // namespace

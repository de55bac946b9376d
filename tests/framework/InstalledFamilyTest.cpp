// Type families are asked of Qt by a name it holds a face under.
#include "platform/framework/Control.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(InstalledFamily, AMissingOrGenericFamilyIsNamedByItsStandInAnInstalledOneIsKept)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty()) << "the test needs fonts";

    // An installed family stays as asked.
    const QString installed = families.first().section(u" ["_s, 0, 0);
    EXPECT_EQ(fw::InstalledFamily(installed), installed);

    // A family nobody has, and the generic name Qt starts with, become the
    // family of the face Qt would have fallen back to.
    for (const QString& asked : {u"Arial"_s, u"Sans Serif"_s, u"No Such Family Here"_s}) {
        SCOPED_TRACE(asked.toStdString());
        const QString named = fw::InstalledFamily(asked);
        if (named == asked)
            continue; // the system has it under that very name
        EXPECT_TRUE(QFontDatabase::hasFamily(named)) << named.toStdString();
        EXPECT_EQ(QFontInfo(QFont(named)).family(), QFontInfo(QFont(asked)).family());
        EXPECT_EQ(fw::InstalledFamily(asked), named) << "asked again";
    }
}

} // namespace

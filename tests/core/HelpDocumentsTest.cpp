#include "ProgramFixture.h"

#include "program/core/Verbaline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using HelpDocuments = ProgramFixture;

// The build puts one help document per language beside the bundle; the help
// item opens the one of the current language there, with no message.
TEST_F(HelpDocuments, TheHelpItemOpensTheBuiltDocumentOfTheCurrentLanguage)
{
    const QString beside = QFileInfo(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE)).absolutePath();
    const char* names[] = {"MacHelpFeedwrightEnglish.pdf", "MacHelpFeedwrightFrench.pdf",
                           "MacHelpFeedwrightGerman.pdf"};
    for (int lang = 0; lang < 3; ++lang) {
        SCOPED_TRACE(lang);
        const QString path = QDir(beside).filePath(QString::fromLatin1(names[lang]));
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));

        Verbaline::Langage = lang;
        Verbaline::SetLangage();
        user->launches.clear();
        App()._AideHelp_Action();
        ASSERT_EQ(user->launches.size(), 1u);
        EXPECT_EQ(QFileInfo(user->launches.front()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        EXPECT_TRUE(user->messages.empty());
        EXPECT_TRUE(user->urls.empty());
    }
}

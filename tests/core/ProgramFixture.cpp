#include "ProgramFixture.h"

#include "program/core/Verbaline.h"
#include "program/extras/OpenRecentModule.h"
#include "program/extras/SparkleModule.h"
#include "platform/framework/Application.h"

#include <QDir>
#include <QFile>

void ProgramFixture::SetUp()
{
    UserFixture::SetUp();
    // Module state lives for the whole process: start each test from the
    // values a new run of the program has.
    Verbaline::Langage = 0;
    Verbaline::StrBBB.clear();
    Verbaline::SparlkleFolderItemElsewhere = false;
    Verbaline::SparkleFolerPath.clear();
    SparkleModule::CheckAtStart = false;
    SparkleModule::AppAbsolutePath.clear();
    OpenRecentModule::FilePathName.clear();
    OpenRecentModule::FileSurName.clear();
    OpenRecentModule::NbrRecents = 0;
    OpenRecentModule::IndexDefaultRecent = -1;
    OpenRecentModule::Swapped = false;
    fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
    _Startup({1, 2, 3, 45});
}

void ProgramFixture::Open() { App().RaiseOpen(); }

QString ProgramFixture::PrefsPath() const { return home->Config() + QStringLiteral("/Tinkerloft/MacPrefsFeedwright.txt"); }

QByteArray ProgramFixture::PrefsBytes() const
{
    QFile f(PrefsPath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void ProgramFixture::WritePrefs(const QByteArray& content) const
{
    QDir().mkpath(home->Config() + QStringLiteral("/Tinkerloft"));
    QFile f(PrefsPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
}

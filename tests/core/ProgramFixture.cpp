#include "ProgramFixture.h"

#include "platform/framework/Application.h"

#include <QDir>
#include <QFile>

void ProgramFixture::SetUp()
{
    UserFixture::SetUp();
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

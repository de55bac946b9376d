/*
 * Sets up each program test: after the user fixture prepares the home and the scripted user, it
 * starts the program from the built bundle. It can also tear the program down and start it again,
 * or read and write the preferences file in the test home.
 */
#include "ProgramFixture.h"

#include "platform/framework/Application.h"
#include "platform/framework/WindowRegistry.h"

#include <QDir>
#include <QFile>

void ProgramFixture::SetUp()
{
    UserFixture::SetUp();
    Start();
}

void ProgramFixture::Start()
{
    fw::Application::SetBundleForTesting(QStringLiteral(FEEDWRIGHT_BUILT_BUNDLE));
    // The title test reads these numbers back as "Version 1.23 (Build 45)".
    _Startup({1, 2, 3, 45});
}

void ProgramFixture::Restart()
{
    fw::WindowRegistry::DestroyAll();
    ResetProgramState();
    Start();
}

void ProgramFixture::Open() { App().RaiseOpen(); }

QString ProgramFixture::PrefsPath() const
{
    return home->Config() + QStringLiteral("/Tinkerloft/MacPrefsFeedwright.txt");
}

QByteArray ProgramFixture::PrefsBytes() const
{
    QFile f(PrefsPath());
    // A missing or unreadable file gives an empty array.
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

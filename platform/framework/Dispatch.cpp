/*
 * Routes every handler, and the program's start-up, through one catch. An exception of any kind
 * becomes a Stop message naming the program. The registered application then quits abnormally with
 * status 1; when no application object is registered yet, the Qt loop exits with 1 instead.
 * Dispatch wraps DispatchBool, and RunProgram also logs the error.
 */
#include "platform/framework/Dispatch.h"

#include "platform/framework/Application.h"
#include "platform/framework/Interaction.h"
#include "platform/framework/MsgBox.h"

#include <QCoreApplication>
#include <exception>

namespace fw {

namespace {
void Unhandled(const QString& what)
{
    // Showing the message can itself throw; the quit below still happens after it.
    try {
        const QString name = Application::Name();
        Ui().MessageBox(QStringLiteral("An unexpected error stopped ") + name + QStringLiteral(":\n") + what,
                        MsgBoxIcon::Stop + MsgBoxButtons::Ok, name);
    } catch (...) {
        // Nothing more to say: the seam itself failed.
    }
    if (Application* app = TheApplication())
        app->QuitAbnormally(1);
    else
        QCoreApplication::exit(1);
}
} // namespace

bool DispatchBool(const std::function<bool()>& handler)
{
    if (!handler)
        return false;
    try {
        return handler();
    } catch (const std::exception& e) {
        Unhandled(QString::fromUtf8(e.what()));
    } catch (...) {
        Unhandled(QStringLiteral("unknown error"));
    }
    // Reached only after Unhandled, so a handler that failed reads as not handled.
    return false;
}

int RunProgram(const std::function<int()>& program)
{
    QString what;
    try {
        return program();
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
        what = QStringLiteral("unknown error");
    }
    // The error is logged before the message, so it stays recorded even when showing it fails.
    qCritical("%s stopped: %s", qUtf8Printable(Application::Name()), qUtf8Printable(what));
    Unhandled(what);
    return 1;
}

void Dispatch(const std::function<void()>& handler)
{
    if (!handler)
        return;
    DispatchBool([&] {
        handler();
        return true;
    });
}

} // namespace fw

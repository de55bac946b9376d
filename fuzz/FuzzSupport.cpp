#include "FuzzSupport.h"

#include "platform/framework/Interaction.h"
#include "platform/framework/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace FuzzSupport {

namespace {

// Message boxes get OK, dialogs are cancelled, nothing blocks or opens.
class AnsweringUser : public fw::Interaction {
public:
    int MessageBox(const QString&, int, const QString&) override { return 1; }
    QString ChooseFile(const fw::FileDialogRequest&) override { return {}; }
    void RunModal(fw::Window&) override {}
    bool PageSetup(fw::PrinterSetup&) override { return false; }
    void ShowURL(const QString&) override {}
    void Launch(const QString&) override {}
};

QTemporaryDir& HomeDir()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

namespace {
std::unique_ptr<QApplication>& App()
{
    static std::unique_ptr<QApplication> app;
    return app;
}
} // namespace

void StartQtOffscreen()
{
    auto& app = App();
    if (app)
        return;
    const QByteArray home = HomeDir().path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(HomeDir().path() + QStringLiteral("/.config"));
    QLocale::setDefault(QLocale::c());
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    fw::InstallInteraction(std::make_unique<AnsweringUser>());
    // The windows close, then Qt goes, before the program's other statics
    // (made after this handler is registered, so destroyed before it runs)
    // could outlive it.
    fw::WindowRegistry::DestroyAll();
    std::atexit([] {
        fw::WindowRegistry::DestroyAll();
        App().reset();
    });
}

QString Home() { return HomeDir().path(); }

} // namespace FuzzSupport

// Feedwright's entry: the Qt application, the interaction seam, the start-up
// order, the event loop, and an orderly end.
#include "program/core/App.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/QtInteraction.h"
#include "platform/framework/StartUp.h"
#include "platform/framework/WindowRegistry.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    // The menu bar belongs to the main window. Looking for a desktop's
    // global menu instead means a session-bus round trip (or starting a bus)
    // before the first window can be shown.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    fw::startup::LoadFontConfiguration();
    QApplication qapp(argc, argv);
    fw::InstallInteraction(std::make_unique<fw::QtInteraction>());
    const int status = fw::RunProgram([] {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setQuitOnLastWindowClosed(false);
        fw::startup::NameTheDefaultFamily();
        _Startup({FEEDWRIGHT_MAJOR_VERSION, FEEDWRIGHT_MINOR_VERSION, FEEDWRIGHT_BUG_VERSION,
                  FEEDWRIGHT_NONRELEASE_VERSION});
        return App().Run();
    });
    fw::WindowRegistry::DestroyAll();
    fw::InstallInteraction(nullptr);
    return status;
}

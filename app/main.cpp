// Feedwright's entry: the Qt application, the interaction seam, the start-up
// order, the event loop, and an orderly end.
#include "program/core/App.h"
#include "platform/framework/Control.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/QtInteraction.h"
#include "platform/framework/WindowRegistry.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    // The menu bar belongs to the main window. Looking for a desktop's
    // global menu instead means a session-bus round trip (or starting a bus)
    // before the first window can be shown.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    fw::LoadFontConfiguration();
    QApplication qapp(argc, argv);
    fw::InstallInteraction(std::make_unique<fw::QtInteraction>());
    const int status = fw::RunProgram([] {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setQuitOnLastWindowClosed(false);
        // The default type named by the installed family that stands in for
        // it (without a desktop theme Qt's default is the generic "Sans
        // Serif"): the same face, without Qt sorting every font for it at the
        // first text.
        QFont font = QApplication::font();
        font.setFamily(fw::InstalledFamily(font.family()));
        QApplication::setFont(font);
        _Startup({FEEDWRIGHT_MAJOR_VERSION, FEEDWRIGHT_MINOR_VERSION, FEEDWRIGHT_BUG_VERSION,
                  FEEDWRIGHT_NONRELEASE_VERSION});
        return App().Run();
    });
    fw::WindowRegistry::DestroyAll();
    fw::InstallInteraction(nullptr);
    return status;
}

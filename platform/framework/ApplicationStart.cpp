#include "platform/framework/ApplicationStart.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/QtInteraction.h"
#include "platform/framework/StartUp.h"
#include "platform/framework/WindowRegistry.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

namespace fw {

int RunApplication(int& argc, char** argv, const std::function<int()>& program)
{
    // The menu bar belongs to the main window. Looking for a desktop's
    // global menu instead means a session-bus round trip (or starting a bus)
    // before the first window can be shown.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    startup::LoadFontConfiguration();
    QApplication qapp(argc, argv);
    InstallInteraction(std::make_unique<QtInteraction>());
    const int status = RunProgram([&program] {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setQuitOnLastWindowClosed(false);
        startup::NameTheDefaultFamily();
        return program();
    });
    WindowRegistry::DestroyAll();
    InstallInteraction(nullptr);
    return status;
}

} // namespace fw

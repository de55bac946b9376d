#pragma once
// The event loop that the engine's network work needs, made once per test
// program unless the program's own main made one already.
#include <QCoreApplication>
#include <QTest>

namespace updatertest {

inline void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "updater-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Runs the event loop until done() holds; false when it never does. The
// bound only keeps a broken test from hanging.
template <typename Predicate>
bool RunUntil(Predicate done)
{
    return QTest::qWaitFor(done, 15000);
}

} // namespace updatertest

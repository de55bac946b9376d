#include "platform/framework/BusyScope.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

namespace fw {

BusyScope::BusyScope()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    shown_ = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyScope::~BusyScope()
{
    if (!shown_)
        return;
    // sync() first delivers what was queued, then meets the window system
    // and delivers everything it sent until then: all the input made while
    // the program waited passes through the filter.
    QCoreApplication::instance()->installEventFilter(this);
    loopLevel_ = QThread::currentThread()->loopLevel();
    dropping_ = true;
    QGuiApplication::sync();
    dropping_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool BusyScope::eventFilter(QObject* watched, QEvent* event)
{
    if (!dropping_ || QThread::currentThread()->loopLevel() != loopLevel_)
        return QObject::eventFilter(watched, event);
    // A menu shortcut comes from a key press, yet reaches its action as an
    // event of its own.
    const bool closeBox = event->type() == QEvent::Close && event->spontaneous();
    if (event->isInputEvent() || event->type() == QEvent::Shortcut || closeBox) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fw

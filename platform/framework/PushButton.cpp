/*
 * Wraps a QPushButton. Clicks, and the Return, Enter and Escape shortcuts that SetDefault and
 * SetCancel create, all go through Push, which dispatches Action only when the button is enabled
 * and visible.
 */
#include "platform/framework/PushButton.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/Window.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace fw {

PushButton::PushButton(Window& window, const QString& name, int left, int top, int width, int height,
                       const QString& caption)
    : Control(window, name, new QPushButton(caption)), caption_(caption)
{
    SetBounds(left, top, width, height);
    // The caption is set again here so it goes through CaptionForQt, because the initializer
    // passed the raw caption to Qt.
    SetCaption(caption);
    // Without autoDefault, a button that gets the focus does not become Qt's default button; only
    // SetDefault makes one.
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, [this] { Push(); });
}

QPushButton* PushButton::Button() const { return static_cast<QPushButton*>(Widget()); }

void PushButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    Button()->setText(CaptionForQt(caption));
}

void PushButton::SetDefault(bool on)
{
    default_ = on;
    Button()->setDefault(on);
    if (on) {
        PushOnKey(Qt::Key_Return);
        PushOnKey(Qt::Key_Enter);
    }
}

void PushButton::SetCancel(bool on)
{
    cancel_ = on;
    if (on)
        PushOnKey(Qt::Key_Escape);
}

void PushButton::PushOnKey(Qt::Key key)
{
    // The window owns the shortcut; it presses the button anywhere in it.
    auto* shortcut = new QShortcut(QKeySequence(key), ParentWindow().TopLevel());
    QObject::connect(shortcut, &QShortcut::activated, [this] { Push(); });
}

void PushButton::Push()
{
    // This check also covers the keyboard shortcuts, which fire whatever state the button is in.
    if (!Enabled() || !Visible())
        return;
    Dispatch(Action);
}

} // namespace fw

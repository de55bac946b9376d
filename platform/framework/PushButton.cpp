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
    SetCaption(caption);
    Button()->setAutoDefault(false);
    QObject::connect(Button(), &QPushButton::clicked, [this] { Push(); });
}

QPushButton* PushButton::Button() const { return static_cast<QPushButton*>(Widget()); }

void PushButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    // A lone '&' is a mnemonic marker to Qt; captions are shown as given.
    QString shown = caption;
    shown.replace(u'&', QLatin1String("&&"));
    Button()->setText(shown);
}

void PushButton::SetDefault(bool on)
{
    default_ = on;
    Button()->setDefault(on);
    if (on) {
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* sc = new QShortcut(QKeySequence(key), ParentWindow().TopLevel());
            QObject::connect(sc, &QShortcut::activated, [this] { Push(); });
        }
    }
}

void PushButton::SetCancel(bool on)
{
    cancel_ = on;
    if (on) {
        auto* sc = new QShortcut(QKeySequence(Qt::Key_Escape), ParentWindow().TopLevel());
        QObject::connect(sc, &QShortcut::activated, [this] { Push(); });
    }
}

void PushButton::Push()
{
    if (!Enabled() || !Visible())
        return;
    Dispatch(Action);
}

} // namespace fw

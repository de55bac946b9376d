/*
 * Builds the icon button on a QToolButton owned through Control. A Qt click and a call to Push
 * from code both go through Push, which runs Action through Dispatch only while the control is
 * enabled and visible.
 */
#include "platform/framework/BevelButton.h"

#include "platform/framework/Dispatch.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace fw {

BevelButton::BevelButton(Window& window, const QString& name, int left, int top, int width, int height)
    : Control(window, name, new QToolButton)
{
    auto* button = static_cast<QToolButton*>(Widget());
    // With no focus policy, a click on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, [this] { Push(); });
    SetBounds(left, top, width, height);
}

void BevelButton::SetIcon(const Picture& icon)
{
    icon_ = icon;
    auto* button = static_cast<QToolButton*>(Widget());
    // A null picture clears the icon but leaves the icon size as it was.
    if (icon.IsNull()) {
        button->setIcon(QIcon());
        return;
    }
    button->setIcon(QIcon(QPixmap::fromImage(icon.Image())));
    // The icon size follows the image, so Qt shows the picture at its own size instead of scaling
    // it to its default.
    button->setIconSize(icon.Image().size());
}

void BevelButton::SetCaption(const QString& caption) { static_cast<QToolButton*>(Widget())->setText(caption); }

void BevelButton::Push()
{
    if (Enabled() && Visible())
        Dispatch(Action);
}

} // namespace fw

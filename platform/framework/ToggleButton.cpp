/*
 * Keeps a check value separate from the Qt button and runs Action only when that value changes.
 */
#include "platform/framework/ToggleButton.h"

#include "platform/framework/Dispatch.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace fw {

ToggleButton::ToggleButton(Window& window, const QString& name, QAbstractButton* button, int left, int top, int width,
                           int height, const QString& caption)
    : Control(window, name, button)
{
    SetBounds(left, top, width, height);
    SetCaption(caption);
}

QAbstractButton* ToggleButton::Button() const { return static_cast<QAbstractButton*>(Widget()); }

void ToggleButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    Button()->setText(CaptionForQt(caption));
}

void ToggleButton::SetValue(bool value)
{
    {
        // The blocker stops the button's signals for the duration of setChecked. The Qt state is
        // set even when value_ already matches, so the two cannot drift apart.
        const QSignalBlocker block(Widget());
        Button()->setChecked(value);
    }
    // Setting the same value twice runs Action once.
    if (value == value_)
        return;
    value_ = value;
    Dispatch(Action);
}

} // namespace fw

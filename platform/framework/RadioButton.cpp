#include "platform/framework/RadioButton.h"

#include "platform/framework/Dispatch.h"

#include <QRadioButton>
#include <QSignalBlocker>

namespace fw {

RadioButton::RadioButton(Window& window, const QString& name, int left, int top, int width, int height,
                         const QString& caption)
    : Control(window, name, new QRadioButton(caption)), caption_(caption)
{
    SetBounds(left, top, width, height);
    auto* button = static_cast<QRadioButton*>(Widget());
    // The program decides which buttons exclude each other.
    button->setAutoExclusive(false);
    QObject::connect(button, &QRadioButton::clicked, [this] { Click(); });
}

void RadioButton::SetCaption(const QString& caption)
{
    caption_ = caption;
    static_cast<QRadioButton*>(Widget())->setText(caption);
}

void RadioButton::SetValue(bool value)
{
    {
        const QSignalBlocker block(Widget());
        static_cast<QRadioButton*>(Widget())->setChecked(value);
    }
    if (value == value_)
        return;
    value_ = value;
    Dispatch(Action);
}

void RadioButton::Click()
{
    if (Enabled())
        SetValue(true);
}

} // namespace fw

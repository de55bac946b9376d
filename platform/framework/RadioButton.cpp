/*
 * Wraps a QRadioButton as a ToggleButton whose click selects it only while enabled; Qt's automatic
 * exclusion is off, so grouping is left to the program.
 */
#include "platform/framework/RadioButton.h"

#include <QRadioButton>

namespace fw {

RadioButton::RadioButton(Window& window, const QString& name, int left, int top, int width, int height,
                         const QString& caption)
    : ToggleButton(window, name, new QRadioButton, left, top, width, height, caption)
{
    auto* button = static_cast<QRadioButton*>(Widget());
    // The program decides which buttons exclude each other.
    button->setAutoExclusive(false);
    QObject::connect(button, &QRadioButton::clicked, [this] { Click(); });
}

void RadioButton::Click()
{
    // A disabled button ignores the click, and a click only ever sets true, so clearing a
    // selection is up to the program.
    if (Enabled())
        SetValue(true);
}

} // namespace fw

/*
 * Ties a QCheckBox to ToggleButton's value. Every toggle of the Qt box, whether made by the user
 * or by code, feeds SetValue, and Click flips the value only while the control is enabled.
 */
#include "platform/framework/CheckBox.h"

#include <QCheckBox>

namespace fw {

CheckBox::CheckBox(Window& window, const QString& name, int left, int top, int width, int height,
                   const QString& caption)
    : ToggleButton(window, name, new QCheckBox, left, top, width, height, caption)
{
    QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::toggled, [this](bool on) { SetValue(on); });
}

void CheckBox::Click()
{
    if (Enabled())
        SetValue(!Value());
}

} // namespace fw

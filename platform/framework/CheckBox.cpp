#include "platform/framework/CheckBox.h"

#include "platform/framework/Dispatch.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace fw {

CheckBox::CheckBox(Window& window, const QString& name, int left, int top, int width, int height,
                   const QString& caption)
    : Control(window, name, new QCheckBox(caption)), caption_(caption)
{
    SetBounds(left, top, width, height);
    auto* box = static_cast<QCheckBox*>(Widget());
    QObject::connect(box, &QCheckBox::toggled, [this](bool on) { SetValue(on); });
}

void CheckBox::SetCaption(const QString& caption)
{
    caption_ = caption;
    QString shown = caption;
    shown.replace(u'&', QLatin1String("&&"));
    static_cast<QCheckBox*>(Widget())->setText(shown);
}

void CheckBox::SetValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    {
        const QSignalBlocker block(Widget());
        static_cast<QCheckBox*>(Widget())->setChecked(value);
    }
    Dispatch(Action);
}

void CheckBox::Click()
{
    if (Enabled())
        SetValue(!value_);
}

} // namespace fw

#pragma once
#include "platform/framework/Control.h"

#include <functional>

class QAbstractButton;

namespace fw {

// What check boxes and radio buttons share: a caption, a Boolean value, and
// an Action that runs only when the value really changes (by the user or by
// code), so controls that set each other come to rest.
class ToggleButton : public Control {
public:
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Value() const { return value_; }
    void SetValue(bool value);
    // What the user does.
    virtual void Click() = 0;

    std::function<void()> Action;

protected:
    ToggleButton(Window& window, const QString& name, QAbstractButton* button, int left, int top, int width, int height,
                 const QString& caption);
    QAbstractButton* Button() const;

private:
    QString caption_;
    bool value_ = false;
};

} // namespace fw

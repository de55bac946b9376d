#pragma once
#include "platform/framework/Control.h"

#include <functional>

namespace fw {

// A radio button. The program pairs its buttons itself; Action runs only
// when the value really changes.
class RadioButton : public Control {
public:
    RadioButton(Window& window, const QString& name, int left, int top, int width, int height,
                const QString& caption);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Value() const { return value_; }
    void SetValue(bool value);
    // What the user does: selects the button.
    void Click();

    std::function<void()> Action;

private:
    QString caption_;
    bool value_ = false;
};

} // namespace fw

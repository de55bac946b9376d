#pragma once
#include "platform/framework/Control.h"

#include <functional>

namespace fw {

// A check box. Action runs only when the value really changes, by the user
// or by code, so boxes that set each other come to rest.
class CheckBox : public Control {
public:
    CheckBox(Window& window, const QString& name, int left, int top, int width, int height,
             const QString& caption);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Value() const { return value_; }
    void SetValue(bool value);
    // What the user does.
    void Click();

    std::function<void()> Action;

private:
    QString caption_;
    bool value_ = false;
};

} // namespace fw

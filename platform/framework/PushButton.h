#pragma once
#include "platform/framework/Control.h"

#include <functional>

class QPushButton;

namespace fw {

class PushButton : public Control {
public:
    PushButton(Window& window, const QString& name, int left, int top, int width, int height, const QString& caption);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // The window's default button: Return presses it.
    void SetDefault(bool on);
    bool IsDefault() const { return default_; }
    // The window's cancel button: Escape presses it.
    void SetCancel(bool on);
    bool IsCancel() const { return cancel_; }
    // Presses the button as the user does (nothing when disabled or hidden).
    void Push();

    std::function<void()> Action;

private:
    QPushButton* Button() const;
    void PushOnKey(Qt::Key key);
    QString caption_;
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace fw

/*
 * Declares the icon button: a Control whose icon, caption and Action the program sets, and whose
 * Push a click runs.
 */
#pragma once
#include "platform/framework/Control.h"
#include "platform/framework/Picture.h"

#include <functional>

namespace fw {

// A square button with an icon.
class BevelButton : public Control {
public:
    BevelButton(Window& window, const QString& name, int left, int top, int width, int height);
    void SetIcon(const Picture& icon);
    const Picture& Icon() const { return icon_; }
    void SetCaption(const QString& caption);
    void Push();

    // Run by Push; Dispatch skips it when it is empty.
    std::function<void()> Action;

private:
    Picture icon_;
};

} // namespace fw

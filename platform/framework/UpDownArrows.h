#pragma once
#include "platform/framework/Control.h"

#include <functional>

namespace fw {

// A pair of small arrows: Up and Down fire per press.
class UpDownArrows : public Control {
public:
    UpDownArrows(Window& window, const QString& name, int left, int top, int width, int height);
    void PressUp();
    void PressDown();

    std::function<void()> Up;
    std::function<void()> Down;
};

} // namespace fw

#pragma once
#include "platform/framework/ToggleButton.h"

namespace fw {

// A check box: a click toggles it.
class CheckBox : public ToggleButton {
public:
    CheckBox(Window& window, const QString& name, int left, int top, int width, int height, const QString& caption);
    void Click() override;
};

} // namespace fw

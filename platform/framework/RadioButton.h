#pragma once
#include "platform/framework/ToggleButton.h"

namespace fw {

// A radio button: a click selects it. The program pairs its buttons itself.
class RadioButton : public ToggleButton {
public:
    RadioButton(Window& window, const QString& name, int left, int top, int width, int height, const QString& caption);
    void Click() override;
};

} // namespace fw

#pragma once
// A titled numeric field with step arrows and a unit label, placed like one
// control.
#include "platform/framework/ContainerControl.h"

class ContainerNumEdit : public fw::ContainerControl {
public:
    ContainerNumEdit(fw::Window& window, const QString& name, int left, int top, int width, int height);
};

/*
 * Constructs the numeric-field container by handing its name and placement to the framework's
 * container control.
 */
#include "settings/ContainerNumEdit.h"

ContainerNumEdit::ContainerNumEdit(fw::Window& window, const QString& name, int left, int top, int width, int height)
    : fw::ContainerControl(window, name, left, top, width, height)
{
}

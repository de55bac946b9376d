/*
 * Builds a captioned frame widget, places it, and keeps the stored caption and the widget's title
 * the same.
 */
#include "platform/framework/GroupBox.h"

#include <QGroupBox>

namespace fw {

GroupBox::GroupBox(Window& window, const QString& name, int left, int top, int width, int height,
                   const QString& caption)
    : Control(window, name, new QGroupBox(caption)), caption_(caption)
{
    SetBounds(left, top, width, height);
    // Sent below its sibling widgets so that controls placed over the frame stay visible and
    // clickable.
    Widget()->lower();
}

void GroupBox::SetCaption(const QString& caption)
{
    caption_ = caption;
    static_cast<QGroupBox*>(Widget())->setTitle(caption);
}

} // namespace fw

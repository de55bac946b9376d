#pragma once
#include "platform/framework/Control.h"

namespace fw {

// A captioned frame. Controls placed "in" it keep window coordinates; the
// group only hides and shows them with itself.
class GroupBox : public Control {
public:
    GroupBox(Window& window, const QString& name, int left, int top, int width, int height, const QString& caption);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

private:
    QString caption_;
};

} // namespace fw

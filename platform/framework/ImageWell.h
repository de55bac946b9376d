/*
 * Declares a control that shows a picture centred in its bounds and remembers the last one set.
 */
#pragma once
#include "platform/framework/Control.h"
#include "platform/framework/Picture.h"

namespace fw {

class ImageWell : public Control {
public:
    ImageWell(Window& window, const QString& name, int left, int top, int width, int height);
    const Picture& Image() const { return image_; }
    void SetImage(const Picture& picture);

private:
    // The picture last given to SetImage; null until then.
    Picture image_;
};

} // namespace fw

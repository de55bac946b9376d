/*
 * Shows a picture centred in a label, keeping a copy of it for Image() to return.
 */
#include "platform/framework/ImageWell.h"

#include <QLabel>
#include <QPixmap>

namespace fw {

ImageWell::ImageWell(Window& window, const QString& name, int left, int top, int width, int height)
    : Control(window, name, new QLabel)
{
    static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignCenter);
    SetBounds(left, top, width, height);
}

void ImageWell::SetImage(const Picture& picture)
{
    image_ = picture;
    auto* label = static_cast<QLabel*>(Widget());
    // A null picture empties the label rather than setting a pixmap made from a null image.
    if (picture.IsNull())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(picture.Image()));
}

} // namespace fw

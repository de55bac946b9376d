#include "platform/framework/Picture.h"

#include "platform/framework/Graphics.h"

namespace fw {

Picture::Picture(int width, int height, int depth)
    : image_(std::max(width, 0), std::max(height, 0),
             depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    // A new picture starts white, not with whatever the memory held.
    image_.fill(Qt::white);
}

Picture Picture::FromFile(const QString& posixPath)
{
    return Picture(QImage(posixPath));
}

Graphics Picture::Graphic()
{
    return Graphics(&image_);
}

} // namespace fw

#include "platform/framework/Picture.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/StartUp.h"

#include <algorithm>

namespace fw {

Picture::Picture(int width, int height, int depth)
    : image_(std::max(width, 0), std::max(height, 0),
             depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    // A new picture starts white, not with whatever the memory held.
    image_.fill(Qt::white);
}

// The program's own pictures are JPEG files, decoded by the start-up
// tuning; any other file, or one it leaves alone, is read by Qt.
Picture Picture::FromFile(const QString& posixPath)
{
    if (QImage decoded = startup::DecodeJpeg(posixPath); !decoded.isNull())
        return Picture(std::move(decoded));
    return Picture(QImage(posixPath));
}

Graphics Picture::Graphic() { return Graphics(&image_); }

} // namespace fw

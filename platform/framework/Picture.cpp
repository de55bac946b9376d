#include "platform/framework/Picture.h"

#include "platform/framework/Graphics.h"

#include <QByteArray>
#include <QFile>

#include <memory>

#include <turbojpeg.h>

namespace fw {

namespace {
constexpr qint64 kLargestJpegFile = 64 * 1024 * 1024;
constexpr int kLargestJpegSide = 16384;

// A JPEG file (the program's own pictures are JPEG) decoded straight into
// the picture's pixels. Through QImage, Qt would first read the metadata of
// every image plug-in, load the JPEG one with its library, then convert each
// decoded line once more; the pixels are the same. What this leaves alone
// (not JPEG, CMYK, an orientation to apply, a damaged file, an oversized
// one) goes the usual way: a null image here.
QImage DecodeJpeg(const QString& posixPath)
{
    QFile file(posixPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestJpegFile)
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8 || uchar(data[2]) != 0xFF)
        return {};
    // Exif data may ask for the picture to be turned; Qt knows how.
    if (data.left(64 * 1024).contains(QByteArrayLiteral("Exif\0\0")))
        return {};
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes, size, &width, &height, &subsampling, &colourSpace) != 0)
        return {};
    if (width <= 0 || height <= 0 || width > kLargestJpegSide || height > kLargestJpegSide ||
        colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr int kRgb32 = TJPF_BGRX;
#else
    constexpr int kRgb32 = TJPF_XRGB;
#endif
    if (tjDecompress2(decoder.get(), bytes, size, image.bits(), width, int(image.bytesPerLine()), height, kRgb32,
                      0) != 0)
        return {};
    return image;
}
} // namespace

Picture::Picture(int width, int height, int depth)
    : image_(std::max(width, 0), std::max(height, 0),
             depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    // A new picture starts white, not with whatever the memory held.
    image_.fill(Qt::white);
}

Picture Picture::FromFile(const QString& posixPath)
{
    if (QImage decoded = DecodeJpeg(posixPath); !decoded.isNull())
        return Picture(std::move(decoded));
    return Picture(QImage(posixPath));
}

Graphics Picture::Graphic()
{
    return Graphics(&image_);
}

} // namespace fw

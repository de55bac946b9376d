#pragma once
#include <QImage>
#include <QString>

namespace fw {

class Graphics;

// A picture: shared, cheap to copy. A null picture is "no picture".
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, int depth = 32);
    explicit Picture(QImage image) : image_(std::move(image)) {}

    static Picture FromFile(const QString& posixPath);

    bool IsNull() const { return image_.isNull(); }
    explicit operator bool() const { return !IsNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Drawing into the picture; the Graphics object lives as long as needed.
    Graphics Graphic();

    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

private:
    QImage image_;
};

} // namespace fw

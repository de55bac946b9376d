#include "platform/framework/Graphics.h"

#include "platform/framework/Control.h"
#include "platform/framework/Picture.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace fw {

Graphics::Graphics(QPaintDevice* device) : device_(device) {}

Graphics::~Graphics() = default;
Graphics::Graphics(Graphics&&) noexcept = default;
Graphics& Graphics::operator=(Graphics&&) noexcept = default;

void Graphics::SetTextFont(const QString& family)
{
    font_.setFamily(family.isEmpty() || family == QLatin1String("System") ? QFont().family() : family);
}

// Measured as the controls show it, so a label sized by StringWidth fits.
void Graphics::SetTextSize(int size) { font_.setPixelSize(DesignFontPixels(size)); }

double Graphics::StringWidth(const QString& text) const
{
    if (!device_)
        return QFontMetricsF(font_).horizontalAdvance(text);
    return QFontMetricsF(font_, device_).horizontalAdvance(text);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (!device_ || width <= 0 || height <= 0)
        return;
    QPainter& painter = Painter();
    painter.setBrush(Qt::NoBrush);
    // The outline covers exactly width x height pixels.
    painter.drawRect(x, y, width - 1, height - 1);
}

void Graphics::DrawPicture(const Picture& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (!device_ || picture.IsNull())
        return;
    QPainter& painter = Painter();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(dx, dy, dw, dh), picture.Image(), QRect(sx, sy, sw, sh));
}

QPainter& Graphics::Painter()
{
    // Made on first use: a Graphics that only measures text paints nothing.
    if (!painter_)
        painter_ = std::make_unique<QPainter>(device_);
    painter_->setPen(foreColor_);
    painter_->setFont(font_);
    return *painter_;
}

} // namespace fw

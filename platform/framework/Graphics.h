#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>

class QPainter;
class QPaintDevice;

namespace fw {

class Picture;

// A drawing surface: a picture's, or a window's during its paint.
class Graphics {
public:
    explicit Graphics(QPaintDevice* device);
    ~Graphics();
    Graphics(Graphics&&) noexcept;
    Graphics& operator=(Graphics&&) noexcept;

    void SetForeColor(const QColor& color) { foreColor_ = color; }
    // "System" (or "") is the default interface font that controls use.
    void SetTextFont(const QString& family);
    // The controls' design sizes; 0 is the system's default size.
    void SetTextSize(int size);
    void SetBold(bool on) { font_.setBold(on); }
    void SetItalic(bool on) { font_.setItalic(on); }
    void SetUnderline(bool on) { font_.setUnderline(on); }

    // Width of text in the current font, in pixels.
    double StringWidth(const QString& text) const;
    void DrawRect(int x, int y, int width, int height);
    // Draws the source rectangle of picture scaled into the destination one.
    void DrawPicture(const Picture& picture, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

private:
    QPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    QColor foreColor_ = Qt::black;
    QFont font_;
    QPainter& Painter();
};

} // namespace fw

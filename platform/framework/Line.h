#pragma once
#include "platform/framework/Control.h"

namespace fw {

// A straight line from (X1, Y1) to (X2, Y2) in window coordinates.
class Line : public Control {
public:
    Line(Window& window, const QString& name, int x1, int y1, int x2, int y2, const QColor& color, int width);
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    QColor BorderColor() const { return color_; }
    int BorderWidth() const { return lineWidth_; }
    // Length in pixels.
    double Length() const;

private:
    int x1_, y1_, x2_, y2_;
    QColor color_;
    int lineWidth_;
};

} // namespace fw

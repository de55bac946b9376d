/*
 * Draws a line control: the widget covers the box spanning both endpoints, widened by the pen
 * width, and paints the segment moved into that box's own coordinates.
 */
#include "platform/framework/Line.h"

#include <QPainter>
#include <QWidget>
#include <QtMath>

namespace fw {

namespace {
class LineWidget : public QWidget {
public:
    LineWidget(const Line* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(owner_->BorderColor(), owner_->BorderWidth()));
        // Subtracting the box's top-left corner turns window coordinates into widget ones: from
        // (30,10) to (10,40), the corner is (10,10), so the line runs from (20,0) to (0,30).
        const int x0 = qMin(owner_->X1(), owner_->X2());
        const int y0 = qMin(owner_->Y1(), owner_->Y2());
        p.drawLine(owner_->X1() - x0, owner_->Y1() - y0, owner_->X2() - x0, owner_->Y2() - y0);
    }

private:
    const Line* owner_;
};
} // namespace

Line::Line(Window& window, const QString& name, int x1, int y1, int x2, int y2, const QColor& color, int width)
    : Control(window, name, new LineWidget(this)), x1_(x1), y1_(y1), x2_(x2), y2_(y2), color_(color), lineWidth_(width)
{
    // The pen width is added so a thick line is not clipped; a width-3 line from (0,0) to (10,0)
    // gets a 13x3 box.
    SetBounds(qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1) + width, qAbs(y2 - y1) + width);
}

// Computed in double, so the squared differences cannot overflow int.
double Line::Length() const { return qSqrt(double(x2_ - x1_) * (x2_ - x1_) + double(y2_ - y1_) * (y2_ - y1_)); }

} // namespace fw

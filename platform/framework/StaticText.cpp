#include "platform/framework/StaticText.h"

#include "platform/framework/Dispatch.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace fw {

namespace {
class Label : public QLabel {
public:
    explicit Label(StaticText* owner) : owner_(owner) {}
    StaticText* owner_;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        bool handled = false;
        if (owner_->MouseDown)
            handled = DispatchBool([&] { return owner_->MouseDown(p.x(), p.y()); });
        if (!handled)
            QLabel::mousePressEvent(e);
    }
    void enterEvent(QEnterEvent* e) override
    {
        Dispatch(owner_->MouseEnter);
        QLabel::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override
    {
        Dispatch(owner_->MouseExit);
        QLabel::leaveEvent(e);
    }
    // A one-line label whose text is wider than the label: first smaller
    // type, down to the design's own size (labels are shown two pixels
    // larger than designed); if that is still too wide, the start of the
    // text stays in view and the end gives way to an ellipsis, whatever the
    // alignment, instead of a word cut at the label's left edge.
    void paintEvent(QPaintEvent* e) override
    {
        const QRect box = contentsRect();
        if (wordWrap() || text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= box.width()) {
            QLabel::paintEvent(e);
            return;
        }
        QFont f = font();
        const int size = f.pixelSize();
        const int smallest = size > 2 && size < 16 ? size - 2 : size;
        Qt::Alignment align = alignment();
        QString shown = text();
        for (int px = size - 1; px >= smallest && px > 0; --px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).horizontalAdvance(shown) <= box.width())
                break;
        }
        const QFontMetrics fm(f);
        if (fm.horizontalAdvance(shown) > box.width()) {
            shown = fm.elidedText(shown, Qt::ElideRight, box.width());
            align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        }
        QPainter painter(this);
        painter.setFont(f);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        painter.drawText(box, static_cast<int>(align), shown);
    }
};

// Light text is shown over a picture or a dark backdrop: a soft dark
// shadow keeps it readable over the picture's light patches.
void ShadeLightText(QLabel* label, const QColor& color)
{
    const bool light = color.isValid() && color.lightness() >= 160;
    if (light && !label->graphicsEffect()) {
        auto* shadow = new QGraphicsDropShadowEffect;
        shadow->setBlurRadius(4);
        shadow->setOffset(1, 1);
        shadow->setColor(QColor(0, 0, 0, 230));
        label->setGraphicsEffect(shadow); // the label owns it
    } else if (!light && label->graphicsEffect()) {
        label->setGraphicsEffect(nullptr);
    }
}
} // namespace

StaticText::StaticText(Window& window, const QString& name, int left, int top, int width, int height,
                       const QString& text, int alignment, bool multiline)
    : Control(window, name, new Label(this)), text_(text), alignment_(alignment), multiline_(multiline)
{
    auto* label = static_cast<QLabel*>(Widget());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(multiline);
    SetBounds(left, top, width, height);
    Show();
}

void StaticText::Show()
{
    auto* label = static_cast<QLabel*>(Widget());
    QString shown = text_;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    if (!multiline_)
        shown.replace(u'\n', u' ');
    label->setText(shown);
    Qt::Alignment a = alignment_ == 1 ? Qt::AlignHCenter : alignment_ == 2 ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(a | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color_);
    label->setPalette(pal);
    ShadeLightText(label, color_);
}

void StaticText::SetText(const QString& text)
{
    text_ = text;
    Show();
}

void StaticText::SetTextColor(const QColor& color)
{
    color_ = color;
    Show();
}

void StaticText::SetTextAlign(int alignment)
{
    alignment_ = alignment;
    Show();
}

void StaticText::SetMouseCursor(Cursor cursor)
{
    cursor_ = cursor;
    Widget()->setCursor(cursor == Cursor::PointingFinger ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString StaticText::FontFamily() const { return Widget()->font().family(); }
int StaticText::FontPixelSize() const { return Widget()->font().pixelSize(); }

} // namespace fw

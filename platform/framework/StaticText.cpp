#include "platform/framework/StaticText.h"

#include "platform/framework/Dispatch.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <vector>

namespace fw {

namespace {
// Light text is shown over a picture or a dark backdrop: a soft dark shadow
// keeps it readable over the picture's light patches.
constexpr QPoint kShadowOffset(1, 1);
constexpr int kShadowAlpha = 230;
// Three passes of a box this wide make a blur of about two pixels.
constexpr int kShadowBoxRadius = 2;

// One pass of a box blur along rows (or columns) of an 8-bit alpha image.
void BoxBlurAlpha(QImage& image, bool alongRows)
{
    const int length = alongRows ? image.width() : image.height();
    const int lines = alongRows ? image.height() : image.width();
    const qsizetype stride = image.bytesPerLine();
    const int window = 2 * kShadowBoxRadius + 1;
    std::vector<uchar> line(size_t(length), 0);
    uchar* bits = image.bits();
    for (int l = 0; l < lines; ++l) {
        uchar* first = alongRows ? bits + l * stride : bits + l;
        const qsizetype step = alongRows ? 1 : stride;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = first[i * step];
        int sum = 0;
        for (int i = 0; i < kShadowBoxRadius && i < length; ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            const int in = i + kShadowBoxRadius;
            const int out = i - kShadowBoxRadius - 1;
            if (in < length)
                sum += line[size_t(in)];
            if (out >= 0)
                sum -= line[size_t(out)];
            first[i * step] = uchar(sum / window);
        }
    }
}

class Label : public QLabel {
public:
    explicit Label(StaticText* owner) : owner_(owner) {}
    StaticText* owner_;

    void SetShaded(bool shaded)
    {
        if (shaded == shaded_)
            return;
        shaded_ = shaded;
        shadow_ = QImage();
        update();
    }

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
    void paintEvent(QPaintEvent* e) override
    {
        if (!shaded_ && Fits()) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        if (shaded_ && !text().isEmpty()) {
            const QImage& shadow = Shadow();
            painter.setOpacity(kShadowAlpha / 255.0);
            painter.drawImage(kShadowOffset, shadow);
            painter.setOpacity(1.0);
        }
        DrawText(painter, palette());
    }

private:
    bool Fits() const
    {
        return wordWrap() || text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
    }

    // The text as the label itself draws it (the style's item text in the
    // contents rectangle). A one-line label whose text is wider than the
    // label: first smaller type, down to the design's own size (labels are
    // shown two pixels larger than designed); if that is still too wide, the
    // start of the text stays in view and the end gives way to an ellipsis,
    // whatever the alignment, instead of a word cut at the label's left edge.
    void DrawText(QPainter& painter, const QPalette& colours) const
    {
        const QRect box = contentsRect();
        if (Fits()) {
            const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            int flags = int(QStyle::visualAlignment(direction, alignment()));
            flags |= direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft;
            if (wordWrap())
                flags |= Qt::TextWordWrap;
            style()->drawItemText(&painter, box, flags, colours, isEnabled(), text(), foregroundRole());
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
        painter.save();
        painter.setFont(f);
        painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        painter.drawText(box, static_cast<int>(align), shown);
        painter.restore();
    }

    // The text drawn in black into an alpha mask and blurred, made again
    // only when what it shows changes.
    const QImage& Shadow()
    {
        const qreal ratio = devicePixelRatioF();
        const QString key = text() + QChar(0) + font().key() + QChar(0) + QString::number(width()) + u'x' +
                            QString::number(height()) + u'@' + QString::number(ratio) + u'/' +
                            QString::number(int(alignment())) + (wordWrap() ? u'w' : u'-');
        if (!shadow_.isNull() && key == shadowKey_)
            return shadow_;
        QImage mask((QSizeF(size()) * ratio).toSize(), QImage::Format_Alpha8);
        mask.setDevicePixelRatio(ratio);
        mask.fill(0);
        {
            QPainter painter(&mask);
            painter.setFont(font());
            QPalette black = palette();
            black.setColor(foregroundRole(), Qt::black);
            DrawText(painter, black);
        }
        for (int pass = 0; pass < 3; ++pass) {
            BoxBlurAlpha(mask, true);
            BoxBlurAlpha(mask, false);
        }
        shadow_ = std::move(mask);
        shadowKey_ = key;
        return shadow_;
    }

    bool shaded_ = false;
    QImage shadow_;
    QString shadowKey_;
};

void ShadeLightText(QLabel* label, const QColor& color)
{
    static_cast<Label*>(label)->SetShaded(color.isValid() && color.lightness() >= 160);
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

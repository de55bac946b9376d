#include "platform/framework/StaticText.h"

#include "platform/framework/Dispatch.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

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
};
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

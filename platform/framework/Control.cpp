#include "platform/framework/Control.h"

#include "platform/framework/StartUp.h"
#include "platform/framework/Window.h"

#include <QFont>
#include <QWidget>

namespace fw {

int DesignFontPixels(int size)
{
    constexpr int kSystemPixels = 13;
    // Small design sizes read better two pixels larger; large ones are
    // kept, so titles still fit the boxes they were laid out for.
    if (size <= 0)
        return kSystemPixels;
    return size < 14 ? size + 2 : size;
}

QString CaptionForQt(const QString& caption)
{
    QString shown = caption;
    shown.replace(u'&', QLatin1String("&&"));
    return shown;
}

Control::Control(Window& window, QString name, QWidget* widget)
    : window_(window), name_(std::move(name)), widget_(widget)
{
    if (widget_) {
        widget_->setParent(window.Content());
        widget_->setObjectName(name_);
        QFont f = widget_->font();
        f.setPixelSize(DesignFontPixels(0));
        widget_->setFont(f);
        // Every control is given its bounds by its constructor, right after this.
        startup::TakeBoundsAsGiven(widget_);
        widget_->show();
    }
}

Control::~Control()
{
    // The window's content widget deletes the Qt widgets it holds.
}

QWidget* Control::Widget() const { return widget_; }

void Control::SetLeft(int left) { SetBounds(left, top_, width_, height_); }
void Control::SetTop(int top) { SetBounds(left_, top, width_, height_); }
void Control::SetWidth(int width) { SetBounds(left_, top_, width, height_); }
void Control::SetHeight(int height) { SetBounds(left_, top_, width_, height); }

void Control::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
}

void Control::ApplyGeometry()
{
    // Qt cannot show a negative size; the control keeps the value it was given.
    if (widget_)
        widget_->setGeometry(left_, top_, qMax(0, width_), qMax(0, height_));
}

void Control::SetVisible(bool visible)
{
    visible_ = visible;
    if (widget_)
        widget_->setVisible(visible);
}

void Control::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void Control::SetFocus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

void Control::Refresh()
{
    if (widget_)
        widget_->update();
}

void Control::ChangeFont(const std::function<void(QFont&)>& change)
{
    if (!widget_)
        return;
    QFont f = widget_->font();
    change(f);
    widget_->setFont(f);
}

void Control::SetTextFont(const QString& family)
{
    if (family.isEmpty() || family == QLatin1String("System"))
        return;
    ChangeFont([&](QFont& f) { f.setFamily(startup::InstalledFamily(family)); });
}

void Control::SetTextSize(int size)
{
    ChangeFont([size](QFont& f) { f.setPixelSize(DesignFontPixels(size)); });
}

void Control::SetBold(bool on)
{
    ChangeFont([on](QFont& f) { f.setBold(on); });
}

void Control::SetItalic(bool on)
{
    ChangeFont([on](QFont& f) { f.setItalic(on); });
}

void Control::SetUnderline(bool on)
{
    ChangeFont([on](QFont& f) { f.setUnderline(on); });
}

void Control::Reparent(QWidget* newParent)
{
    if (!widget_)
        return;
    widget_->setParent(newParent);
    ApplyGeometry();
    widget_->setVisible(visible_);
}

} // namespace fw

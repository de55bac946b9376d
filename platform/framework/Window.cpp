/*
 * Builds a Qt top-level widget from a Window design and turns Qt events into the Window's own
 * events. WindowWidget holds a ContentWidget, where controls and the backdrop live, plus a menu
 * bar that is attached on first show. Its handlers pass activation, close, resize and move events
 * on through Dispatch. The Window keeps its own title, bounds, visibility and active state, and
 * raises events only when these change. width_ and height_ are the size of the content area, not
 * of the frame and menu bar.
 */
#include "platform/framework/Window.h"

#include "platform/framework/Control.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Interaction.h"
#include "platform/framework/MenuItem.h"
#include "platform/framework/StartUp.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace fw {

namespace {
// The content area: controls live here, the backdrop is drawn here.
class ContentWidget : public QWidget {
public:
    ContentWidget(Window& window, QWidget* parent) : QWidget(parent), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Window& window_;
};
} // namespace

// The top-level Qt widget of a window.
class WindowWidget : public QWidget {
public:
    WindowWidget(Window& window, Qt::WindowFlags flags) : QWidget(nullptr, flags), window_(window)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        content = new ContentWidget(window, this);
        // A stretch of 1 lets the content take all the space below the menu bar.
        layout->addWidget(content, 1);
    }
    QWidget* content = nullptr;
    QMenuBar* menuBar = nullptr;

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::WindowActivate:
            Dispatch([this] { window_.RaiseActivate(); });
            break;
        case QEvent::WindowDeactivate:
            Dispatch([this] { window_.RaiseDeactivate(); });
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The window decides for itself; Qt never destroys it.
        e->ignore();
        // CloseFromWidget lets Event_CancelClose keep the window open.
        Dispatch([this] { window_.CloseFromWidget(); });
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        Dispatch([this] { window_.GeometryFromWidget(); });
    }
    void moveEvent(QMoveEvent* e) override
    {
        QWidget::moveEvent(e);
        Dispatch([this] { window_.PositionFromWidget(); });
    }

private:
    Window& window_;
};

void ContentWidget::paintEvent(QPaintEvent*) { window_.PaintContent(this); }

void ContentWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Qt's default handling runs only when Event_MouseDown returns false.
    if (!window_.MouseDownInContent(p.x(), p.y()))
        QWidget::mousePressEvent(e);
}

namespace {
// PlainBox returns early with no title or buttons. A minimize button is given only to Document
// windows.
Qt::WindowFlags FlagsFor(const Window::Design& d)
{
    Qt::WindowFlags f;
    switch (d.kind) {
    case Window::Kind::Document:
        f = Qt::Window;
        break;
    case Window::Kind::MovableModal:
        f = Qt::Dialog;
        break;
    case Window::Kind::PlainBox:
        f = Qt::Window | Qt::FramelessWindowHint;
        return f;
    case Window::Kind::FloatingPalette:
        f = Qt::Tool;
        break;
    }
    // CustomizeWindowHint makes only the hints asked for here appear on the title bar.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (d.closeBox)
        f |= Qt::WindowCloseButtonHint;
    if (d.minimizeBox && d.kind == Window::Kind::Document)
        f |= Qt::WindowMinimizeButtonHint;
    return f;
}
} // namespace

Window::Window(const Design& design)
    : design_(design), widget_(std::make_unique<WindowWidget>(*this, FlagsFor(design))), title_(design.title),
      width_(design.width), height_(design.height)
{
    // Without a valid backColor, the content keeps its default palette and is not filled.
    if (design_.backColor.isValid()) {
        QPalette pal = widget_->content->palette();
        pal.setColor(QPalette::Window, design_.backColor);
        widget_->content->setPalette(pal);
        widget_->content->setAutoFillBackground(true);
    }
    widget_->setWindowTitle(title_);
    widget_->content->setMinimumSize(design_.minWidth, design_.minHeight);
    widget_->content->setMaximumSize(design_.maxWidth, design_.maxHeight);
    // A fixed content size keeps the user from resizing a window that is not resizable.
    if (!design_.resizable)
        widget_->content->setFixedSize(width_, height_);
    widget_->resize(width_, height_);
    widget_->content->resize(width_, height_);
    // Example: a 1920x1080 screen at 0,0 with a 640x480 window gives left 640 and top 300. Without
    // a primary screen, left_ and top_ keep their initial values.
    if (design_.centred) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->geometry();
            left_ = r.left() + (r.width() - width_) / 2;
            top_ = r.top() + (r.height() - height_) / 2;
            widget_->move(left_, top_);
        }
    }
}

// Controls are destroyed in the body, before widget_ and the other members.
Window::~Window() { controls_.clear(); }

QWidget* Window::TopLevel() const { return widget_.get(); }
QWidget* Window::Content() const { return widget_->content; }

void Window::RaiseOpen()
{
    Dispatch([this] { Event_Open(); });
}

void Window::RaiseActivate()
{
    // This guard means an activation seen from both SetVisible and Qt raises Event_Activate only
    // once. Controls are told after the window.
    if (!visible_ || active_)
        return;
    active_ = true;
    Event_Activate();
    for (const auto& c : controls_)
        c->WindowActivated();
}

void Window::RaiseDeactivate()
{
    if (!active_)
        return;
    active_ = false;
    Event_Deactivate();
}

void Window::SetTitle(const QString& title)
{
    title_ = title;
    widget_->setWindowTitle(title);
}

void Window::AttachMenuBar()
{
    // The menus are built when the window first shows, so a window made
    // hidden at start-up costs its menus nothing before the splash paints.
    if (widget_->menuBar || !design_.menuBar || design_.kind != Kind::Document)
        return;
    widget_->menuBar = new QMenuBar(widget_.get());
    design_.menuBar->AttachTo(widget_->menuBar);
    static_cast<QVBoxLayout*>(widget_->layout())->setMenuBar(widget_->menuBar);
    // The frame grows by the menu bar's height, so the content keeps width_ by height_.
    widget_->resize(width_, height_ + widget_->menuBar->sizeHint().height());
    widget_->content->resize(width_, height_);
}

void Window::SetVisible(bool visible)
{
    // Repeated calls with the same value do nothing.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        AttachMenuBar();
        widget_->show();
        widget_->raise();
        // While the program opens, the window is drawn first and asks for
        // the keyboard after: asking before it is mapped makes the window
        // system's answer (time stamp, focus, sync) part of the first map,
        // ahead of the drawing.
        startup::DrawIfOpening(widget_.get());
        widget_->activateWindow();
        RaiseActivate();
    } else {
        // active_ is cleared directly, so hiding a window raises no Event_Deactivate, and a later
        // Qt deactivation finds nothing to change.
        active_ = false;
        widget_->hide();
        if (onHidden)
            onHidden();
    }
}

void Window::Close() { CloseFromWidget(); }

void Window::CloseFromWidget()
{
    // When Event_CancelClose returns true, the window stays open and Event_Close is not raised.
    if (Event_CancelClose(false))
        return;
    Event_Close();
    Hide();
}

void Window::ShowModal()
{
    modal_ = true;
    widget_->setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    if (visible_)
        Ui().RunModal(*this);
    widget_->setWindowModality(Qt::NonModal);
    modal_ = false;
}

void Window::SetLeft(int left)
{
    left_ = left;
    widget_->move(left_, top_);
}

void Window::SetTop(int top)
{
    top_ = top;
    widget_->move(left_, top_);
}

void Window::SetWidth(int width)
{
    width_ = width;
    if (!design_.resizable)
        widget_->content->setFixedSize(width_, height_);
    // The frame keeps whatever height it has beyond the content, such as the menu bar.
    widget_->resize(width_, widget_->height() - widget_->content->height() + height_);
    widget_->content->resize(width_, height_);
}

void Window::SetHeight(int height)
{
    // extra is measured before the height changes. qMax keeps it from shrinking the frame below
    // the content.
    const int extra = widget_->height() - widget_->content->height();
    height_ = height;
    if (!design_.resizable)
        widget_->content->setFixedSize(width_, height_);
    widget_->resize(width_, height_ + qMax(0, extra));
    widget_->content->resize(width_, height_);
}

void Window::ResizeTo(int width, int height)
{
    // Only the stored size is clamped and changed here, and the events raised. The widget itself
    // is not resized.
    width = qBound(design_.minWidth, width, design_.maxWidth);
    height = qBound(design_.minHeight, height, design_.maxHeight);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Event_Resizing();
    Event_Resized();
}

void Window::GeometryFromWidget()
{
    const QSize s = widget_->content->size();
    // Ignored while the widget is hidden, and when the stored size already matches, as it does
    // after SetWidth or SetHeight.
    if (!widget_->isVisible() || (s.width() == width_ && s.height() == height_))
        return;
    width_ = s.width();
    height_ = s.height();
    Event_Resizing();
    Event_Resized();
}

void Window::PositionFromWidget()
{
    const QPoint p = widget_->pos();
    if (p.x() == left_ && p.y() == top_)
        return;
    left_ = p.x();
    top_ = p.y();
    Event_Moved();
}

void Window::Refresh(bool now)
{
    if (now)
        widget_->repaint();
    else
        widget_->update();
}

void Window::SetBackdrop(const Picture& picture)
{
    backdrop_ = picture;
    widget_->content->update();
}

Control* Window::FindControl(const QString& name) const
{
    for (const auto& c : controls_)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

void Window::PaintContent(QWidget* content)
{
    if (!backdrop_.IsNull()) {
        QPainter p(content);
        // The backdrop is drawn unscaled at the top-left, and Event_Paint then draws over it.
        p.drawImage(QPoint(0, 0), backdrop_.Image());
    } // one painter at a time on the content

    Graphics g(content);
    Dispatch([&] { Event_Paint(g); });
}

bool Window::MouseDownInContent(int x, int y)
{
    // The result tells ContentWidget whether the click was handled.
    return DispatchBool([&] { return Event_MouseDown(x, y); });
}

} // namespace fw

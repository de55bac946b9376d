/*
 * Implements the control group as one plain QWidget that members are reparented into. An event
 * filter on the window's content draws the group's Event_Paint over the content after the
 * content's own paint. Activation of the window reaches Event_Activate through Dispatch.
 */
#include "platform/framework/ContainerControl.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace fw {

namespace {
// Draws the group's paint on the window's content, after the window's own.
class PaintRelay : public QObject {
public:
    explicit PaintRelay(ContainerControl* owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            auto* content = static_cast<QWidget*>(watched);
            // The filter comes off while the paint event is resent, so the resend is not caught
            // again. The content paints itself, and the group then draws on top.
            content->removeEventFilter(this);
            QCoreApplication::sendEvent(content, e);
            content->installEventFilter(this);
            Graphics g(content);
            Dispatch([&] { owner_->Event_Paint(g); });
            // Returning true stops Qt from delivering the same paint event a second time.
            return true;
        }
        return false;
    }

private:
    ContainerControl* owner_;
};
} // namespace

ContainerControl::ContainerControl(Window& window, const QString& name, int left, int top, int width, int height)
    : Control(window, name, new QWidget)
{
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetBounds(left, top, width, height);
    auto* relay = new PaintRelay(this);
    // The relay is parented to the window's content, so the content's QObject tree owns and
    // deletes it.
    relay->setParent(window.Content());
    window.Content()->installEventFilter(relay);
}

ContainerControl::~ContainerControl() = default;

Graphics ContainerControl::Graphic() { return Graphics(Widget()); }

void ContainerControl::WindowActivated()
{
    Dispatch([this] { Event_Activate(); });
}

} // namespace fw

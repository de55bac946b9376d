/*
 * Builds a widget holding two stacked arrow buttons that fill it. Each button's click goes through
 * PressUp or PressDown, and from there to Up or Down through Dispatch.
 */
#include "platform/framework/UpDownArrows.h"

#include "platform/framework/Dispatch.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace fw {

UpDownArrows::UpDownArrows(Window& window, const QString& name, int left, int top, int width, int height)
    : Control(window, name, new QWidget)
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    for (auto* b : {up, down}) {
        // NoFocus means clicking an arrow does not take the keyboard focus.
        b->setFocusPolicy(Qt::NoFocus);
        // Auto-repeat emits clicked repeatedly while an arrow is held down, so Up or Down fires
        // once for each repeat.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, [this] { PressUp(); });
    QObject::connect(down, &QToolButton::clicked, [this] { PressDown(); });
    SetBounds(left, top, width, height);
}

void UpDownArrows::PressUp()
{
    // A disabled control ignores presses, including presses made from code.
    if (Enabled())
        Dispatch(Up);
}

void UpDownArrows::PressDown()
{
    if (Enabled())
        Dispatch(Down);
}

} // namespace fw

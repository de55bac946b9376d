#pragma once
#include "platform/framework/Control.h"

#include <memory>
#include <vector>

namespace fw {

class Graphics;

// A group of controls that a window places like one control. Members are
// positioned relative to the group. The group itself never takes the
// keyboard focus; its members do.
class ContainerControl : public Control {
public:
    ContainerControl(Window& window, const QString& name, int left, int top, int width, int height);
    ~ContainerControl() override;

    virtual void Event_Activate() {}
    virtual void Event_Resized() {}
    virtual void Event_Resizing() {}
    virtual void Event_Restore() {}
    // Paint of the group; g draws on the window that holds it.
    virtual void Event_Paint(Graphics& g) { (void)g; }

    // Drawing surface of the group itself (text measuring).
    Graphics Graphic();

    void WindowActivated() override;

protected:
    template <class T, class... Args>
    T* AddMember(Args&&... args)
    {
        auto member = std::make_unique<T>(ParentWindow(), std::forward<Args>(args)...);
        T* raw = member.get();
        raw->Reparent(Widget());
        members_.push_back(std::move(member));
        return raw;
    }

private:
    std::vector<std::unique_ptr<Control>> members_;
};

} // namespace fw

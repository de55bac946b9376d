#pragma once
#include "platform/framework/Picture.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace fw {

class Control;
class Graphics;
class MenuBar;
class WindowWidget;

// A window of the program. The program's windows derive from it, apply
// their design in the constructor and add their controls in tab order.
class Window {
public:
    enum class Kind { Document, MovableModal, PlainBox, FloatingPalette };

    struct Design {
        Kind kind = Kind::Document;
        int width = 300;
        int height = 300;
        int minWidth = 64, minHeight = 64;
        int maxWidth = 32000, maxHeight = 32000;
        bool resizable = false;
        bool closeBox = true;
        bool minimizeBox = true;
        QString title;
        MenuBar* menuBar = nullptr; // document windows show it
        QColor backColor;           // invalid: the platform's background
        bool centred = false;       // centred on the main screen when made
    };

    explicit Window(const Design& design);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Events (the program's windows override what they handle).
    virtual void Event_Open() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Resized() {}
    virtual void Event_Resizing() {}
    virtual void Event_Moved() {}
    // True cancels the close. appQuitting: the program is already quitting.
    virtual bool Event_CancelClose(bool appQuitting)
    {
        (void)appQuitting;
        return false;
    }
    virtual void Event_Close() {}
    virtual bool Event_MouseDown(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual void Event_Paint(Graphics& g) { (void)g; }

    QString Title() const { return title_; }
    void SetTitle(const QString& title);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Closes the window as its close box does.
    void Close();
    // Shows the window modally; returns when it hides or closes.
    void ShowModal();
    bool IsModal() const { return modal_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    // Content size as the user resizes the window (raises Resizing/Resized).
    void ResizeTo(int width, int height);

    Kind WindowKind() const { return design_.kind; }

    // Redraws the window; immediately when now is true.
    void Refresh(bool now = false);

    // A picture drawn behind the controls, or null.
    void SetBackdrop(const Picture& picture);
    const Picture& Backdrop() const { return backdrop_; }

    // The control of that name, or nullptr.
    Control* FindControl(const QString& name) const;
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

    // Called whenever the window hides (the modal run waits for it).
    std::function<void()> onHidden;

    // The Qt side.
    QWidget* TopLevel() const;
    QWidget* Content() const;
    // Called by the Qt widgets.
    void PaintContent(QWidget* content);
    bool MouseDownInContent(int x, int y);
    // Raised once by the window's accessor, after the controls are made.
    void RaiseOpen();
    // The platform's activation of the window (and tests standing in for it).
    void RaiseActivate();
    void RaiseDeactivate();

protected:
    // Adds a control in tab order; the window owns it.
    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

private:
    friend class WindowWidget;
    void AttachMenuBar();
    void GeometryFromWidget();
    void PositionFromWidget();
    void CloseFromWidget();

    Design design_;
    std::unique_ptr<WindowWidget> widget_;
    std::vector<std::unique_ptr<Control>> controls_;
    Picture backdrop_;
    QString title_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    bool active_ = false;
    bool modal_ = false;
};

} // namespace fw

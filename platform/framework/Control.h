#pragma once
#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

class QFont;
class QWidget;

namespace fw {

class Window;

// Base of every control: a name, a place in its window, and one Qt widget.
// Positions are relative to the window's content area (or to the container
// that holds the control).
class Control {
public:
    Control(Window& window, QString name, QWidget* widget);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QString Name() const { return name_; }
    Window& ParentWindow() const { return window_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void SetFocus();
    void Refresh();

    // Font: size 0 is the system's default size.
    void SetTextFont(const QString& family);
    void SetTextSize(int size);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);

    // The window holding the control became active.
    virtual void WindowActivated() {}

    QWidget* Widget() const;
    // Moves the control into a container widget (group box, control group).
    void Reparent(QWidget* newParent);

protected:
    virtual void ApplyGeometry();
    void ChangeFont(const std::function<void(QFont&)>& change);

private:
    Window& window_;
    QString name_;
    QPointer<QWidget> widget_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
};

// Pixel size of a design font size (the designs were made for 72 dpi).
int DesignFontPixels(int size);

// A caption as Qt shows it given: a lone '&' is no mnemonic marker here.
QString CaptionForQt(const QString& caption);

} // namespace fw

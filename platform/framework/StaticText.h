/*
 * Declares a label control whose setters each store their value and then reapply text, alignment
 * and colour together. Mouse presses, entries and exits are passed to the public callbacks.
 */
#pragma once
#include "platform/framework/Control.h"

#include <functional>

namespace fw {

enum class Cursor { Arrow, PointingFinger };

// A label. Alignment: 0 left, 1 centred, 2 right.
class StaticText : public Control {
public:
    StaticText(Window& window, const QString& name, int left, int top, int width, int height, const QString& text,
               int alignment = 0, bool multiline = false);
    QString Text() const { return text_; }
    void SetText(const QString& text);
    QColor TextColor() const { return color_; }
    void SetTextColor(const QColor& color);
    int TextAlign() const { return alignment_; }
    void SetTextAlign(int alignment);
    Cursor MouseCursor() const { return cursor_; }
    void SetMouseCursor(Cursor cursor);
    QString FontFamily() const;
    int FontPixelSize() const;

    // Returns true when it has handled the press. Otherwise, or when it is empty, the label's
    // normal press handling runs.
    std::function<bool(int, int)> MouseDown;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

private:
    void Show();
    QString text_;
    QColor color_ = Qt::black;
    int alignment_ = 0;
    bool multiline_ = false;
    Cursor cursor_ = Cursor::Arrow;
};

} // namespace fw

#include "platform/framework/EditField.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/StartUp.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <functional>

namespace fw {

namespace {
// The Qt widget of a field, one line or multi-line: tells the field when it
// gets the focus.
template <class Base>
class FieldWidget : public Base {
public:
    explicit FieldWidget(EditField* owner) : owner_(owner) {}

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        Dispatch(owner_->GotFocus);
    }

private:
    EditField* owner_;
};

using LineWidget = FieldWidget<QLineEdit>;

class AreaWidget : public FieldWidget<QPlainTextEdit> {
public:
    explicit AreaWidget(EditField* owner) : FieldWidget(owner)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setTabChangesFocus(true);
    }

protected:
    // Tab stops every four blanks, as text editors set them: the documents
    // shown here indent with tabs, which Qt's default 80 pixels spreads out.
    void changeEvent(QEvent* e) override
    {
        QPlainTextEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    }
};

QWidget* MakeWidget(EditField* owner, bool multiline)
{
    if (multiline)
        return new AreaWidget(owner);
    return new LineWidget(owner);
}

// The line-end convention of a text: the first line end found.
QString LineEndOf(const QString& text, const QString& fallback)
{
    const auto end = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (end == text.cend())
        return fallback;
    const qsizetype i = end - text.cbegin();
    if (text.at(i) == u'\n')
        return QStringLiteral("\n");
    if (i + 1 < text.size() && text.at(i + 1) == u'\n')
        return QStringLiteral("\r\n");
    return QStringLiteral("\r");
}

// What ends a paragraph in a multi-line widget's document: each of these
// (CR LF as one) starts a new block when the text is put in, and comes back
// as a paragraph separator.
bool IsBlockBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// How many characters of text at i make one character on screen: two for
// CR LF, one otherwise.
qsizetype UnitAt(const QString& text, qsizetype i)
{
    return text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
}

// The text as the widget holds it: in a multi-line field every line end is
// one paragraph separator, in a one-line field one blank. Every other
// character is itself, so a position on screen maps back to one in the text.
QString ToDisplay(const QString& text, bool multiline)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += UnitAt(text, i)) {
        const QChar c = text.at(i);
        if (multiline && IsBlockBreak(c))
            shown += QChar::ParagraphSeparator;
        else if (!multiline && (c == u'\n' || c == u'\r'))
            shown += u' ';
        else
            shown += c;
    }
    return shown;
}

// The offset in text of the character shown at position shown.
qsizetype TextOffset(const QString& text, qsizetype shown)
{
    qsizetype i = 0;
    for (; shown > 0 && i < text.size(); --shown)
        i += UnitAt(text, i);
    return i;
}

// The widget's text with nothing converted (a plain-text copy would turn
// no-break spaces into blanks and line separators into line feeds).
QString WidgetText(const QWidget* widget, bool multiline)
{
    if (multiline)
        return static_cast<const QPlainTextEdit*>(widget)->document()->toRawText();
    return static_cast<const QLineEdit*>(widget)->text();
}
} // namespace

EditField::EditField(Window& window, const QString& name, int left, int top, int width, int height, bool multiline,
                     const QString& text)
    : Control(window, name, MakeWidget(this, multiline)), multiline_(multiline)
{
    SetBounds(left, top, width, height);
    startup::WhenShown(Widget(), [this] { ShowPendingText(); });
    lineEnd_ = LineEndOf(text, lineEnd_);
    text_ = text;
    ShowText();
    if (multiline_) {
        auto* area = static_cast<QPlainTextEdit*>(Widget());
        QObject::connect(area, &QPlainTextEdit::textChanged, [this] { UserEdited(); });
    } else {
        auto* line = static_cast<QLineEdit*>(Widget());
        QObject::connect(line, &QLineEdit::textEdited, [this] { UserEdited(); });
    }
}

void EditField::ShowText()
{
    textPending_ = true;
    if (Widget()->isVisible())
        ShowPendingText();
}

void EditField::ShowPendingText() const
{
    if (!textPending_)
        return;
    textPending_ = false;
    const QSignalBlocker block(Widget());
    const QString shown = ToDisplay(text_, multiline_);
    QString held = WidgetText(Widget(), multiline_);
    if (held != shown) {
        if (multiline_)
            static_cast<QPlainTextEdit*>(Widget())->setPlainText(shown);
        else
            static_cast<QLineEdit*>(Widget())->setText(shown);
        held = WidgetText(Widget(), multiline_);
    }
    shown_ = held;
}

void EditField::SetText(const QString& text)
{
    if (text == text_)
        return;
    lineEnd_ = LineEndOf(text, lineEnd_);
    text_ = text;
    ShowText();
    RaiseTextChange();
}

void EditField::Type(const QString& text, int selStart)
{
    if (text == text_)
        return;
    text_ = text;
    ShowText();
    SetSelStart(selStart < 0 ? static_cast<int>(text_.size()) : selStart);
    RaiseTextChange();
}

void EditField::UserEdited()
{
    // Only what the user changed on screen changes in the text: the span
    // between what stayed the same before and after it, mapped back to the
    // text's own characters and line ends. Everything else stays as given.
    const QString now = WidgetText(Widget(), multiline_);
    const qsizetype common = std::min(now.size(), shown_.size());
    qsizetype head = 0;
    while (head < common && now.at(head) == shown_.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && now.at(now.size() - 1 - tail) == shown_.at(shown_.size() - 1 - tail))
        ++tail;
    QString typed = now.mid(head, now.size() - tail - head);
    if (multiline_)
        typed.replace(QChar::ParagraphSeparator, lineEnd_);
    const qsizetype from = TextOffset(text_, head);
    const qsizetype to = TextOffset(text_, shown_.size() - tail);
    shown_ = now;
    QString edited = text_;
    edited.replace(from, to - from, typed);
    if (edited == text_)
        return;
    text_ = edited;
    RaiseTextChange();
}

void EditField::RaiseTextChange()
{
    if (nesting_ >= kMaxNesting)
        return;
    ++nesting_;
    Dispatch(TextChange);
    --nesting_;
}

int EditField::SelStart() const
{
    ShowPendingText();
    if (multiline_)
        return static_cast<QPlainTextEdit*>(Widget())->textCursor().selectionStart();
    auto* line = static_cast<QLineEdit*>(Widget());
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

void EditField::SetSelStart(int pos)
{
    ShowPendingText();
    pos = qBound(0, pos, static_cast<int>(text_.size()));
    if (multiline_) {
        auto* area = static_cast<QPlainTextEdit*>(Widget());
        QTextCursor c = area->textCursor();
        c.setPosition(qMin(pos, static_cast<int>(area->document()->characterCount()) - 1));
        area->setTextCursor(c);
    } else {
        static_cast<QLineEdit*>(Widget())->setCursorPosition(pos);
    }
}

int EditField::SelLength() const
{
    ShowPendingText();
    if (multiline_) {
        QTextCursor c = static_cast<QPlainTextEdit*>(Widget())->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return static_cast<int>(static_cast<QLineEdit*>(Widget())->selectedText().size());
}

void EditField::SetSelLength(int length)
{
    const int start = SelStart();
    length = qBound(0, length, static_cast<int>(text_.size()) - start);
    if (multiline_) {
        auto* area = static_cast<QPlainTextEdit*>(Widget());
        QTextCursor c = area->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        area->setTextCursor(c);
    } else {
        static_cast<QLineEdit*>(Widget())->setSelection(start, length);
    }
}

void EditField::SelectAll()
{
    SetSelStart(0);
    SetSelLength(static_cast<int>(text_.size()));
}

void EditField::SetTextAlign(int alignment)
{
    const Qt::Alignment a = alignment == 1 ? Qt::AlignHCenter : alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
    if (multiline_)
        static_cast<QPlainTextEdit*>(Widget())->document()->setDefaultTextOption(QTextOption(a));
    else
        static_cast<QLineEdit*>(Widget())->setAlignment(a | Qt::AlignVCenter);
}

void EditField::SetReadOnly(bool on)
{
    if (multiline_)
        static_cast<QPlainTextEdit*>(Widget())->setReadOnly(on);
    else
        static_cast<QLineEdit*>(Widget())->setReadOnly(on);
}

void EditField::SetBackColor(const QColor& color)
{
    QPalette pal = Widget()->palette();
    pal.setColor(QPalette::Base, color);
    Widget()->setPalette(pal);
}

void EditField::SetTextColor(const QColor& color)
{
    QPalette pal = Widget()->palette();
    pal.setColor(QPalette::Text, color);
    Widget()->setPalette(pal);
}

} // namespace fw

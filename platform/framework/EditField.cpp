#include "platform/framework/EditField.h"

#include "platform/framework/Dispatch.h"
#include "platform/framework/StartUp.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace fw {

namespace {
// The clipboard form of the program's own copies: the text's characters as
// they are (UTF-16), beside the plain text that other programs read.
const QString kExactFormat = QStringLiteral("application/x-feedwright-text");

// The plain text of a copy, as a plain-text copy of a text widget gives it:
// each line end one line feed, a no-break space a blank.
QString PlainText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
            c == QChar(0xFDD1))
            plain += u'\n';
        else if (c == QChar::Nbsp)
            plain += u' ';
        else
            plain += c;
    }
    return plain;
}

std::unique_ptr<QMimeData> ClipboardData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(PlainText(text));
    data->setData(kExactFormat, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    return data;
}

// The program's own copy on the clipboard, when it is there and still goes
// with the plain text beside it; a null string otherwise.
QString ExactText(const QMimeData& data)
{
    if (!data.hasFormat(kExactFormat))
        return QString();
    const QByteArray bytes = data.data(kExactFormat);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.constData(), static_cast<size_t>(text.size()) * 2);
    if (bytes.size() % 2 != 0 || PlainText(text) != data.text())
        return QString();
    return text;
}

// Replaces was at offset at of text by now; false, and text unchanged, when
// text does not hold was there.
bool ReplaceAt(QString& text, qsizetype at, const QString& was, const QString& now)
{
    if (at < 0 || at + was.size() > text.size() || QStringView(text).mid(at, was.size()) != was)
        return false;
    text.replace(at, was.size(), now);
    return true;
}

// What a one-line field never holds: the C0 controls (line ends and tabs
// among them), DEL, and the line and paragraph separators.
QString WithoutControls(QString text)
{
    text.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    return text;
}

// The Qt widget of a field, one line or multi-line: tells the field when it
// gets the focus.
template <class Base>
class FieldWidget : public Base {
public:
    explicit FieldWidget(EditField* owner) : owner_(owner) {}
    EditField* Owner() const { return owner_; }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        Dispatch(owner_->GotFocus);
    }

    EditField* owner_;
};

// A one-line field pastes through the field, which keeps out what one line
// cannot hold.
class LineWidget : public FieldWidget<QLineEdit> {
public:
    using FieldWidget::FieldWidget;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
            owner_->Paste();
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction* paste = PasteItem(*menu)) {
            QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
            QObject::connect(paste, &QAction::triggered, this, [this] { owner_->Paste(); });
        }
        menu->popup(e->globalPos());
    }

private:
    // The Paste item of Qt's context menu, which names it by its text and
    // shortcut only (in the user's language).
    static QAction* PasteItem(const QMenu& menu)
    {
        const QString keys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* item : menu.actions())
            if (item->objectName() == QLatin1String("edit-paste") || item->text().endsWith(keys))
                return item;
        return nullptr;
    }
};

class AreaWidget : public FieldWidget<QPlainTextEdit> {
public:
    explicit AreaWidget(EditField* owner) : FieldWidget(owner)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setTabChangesFocus(true);
    }

    // The field's own characters shown between two positions, and the
    // field's paste of the program's own copy.
    std::function<QString(int, int)> copied;
    std::function<void(const QString&)> pasteExact;

protected:
    // Tab stops every four blanks, as text editors set them: the documents
    // shown here indent with tabs, which Qt's default 80 pixels spreads out.
    void changeEvent(QEvent* e) override
    {
        QPlainTextEdit::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    }

    // Cut, copy and paste, by keys or by menu: the program's own copy keeps
    // the text's characters exactly.
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor c = textCursor();
        return ClipboardData(copied(c.selectionStart(), c.selectionEnd())).release();
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (isReadOnly())
            return;
        const QString exact = ExactText(*source);
        if (exact.isNull())
            QPlainTextEdit::insertFromMimeData(source);
        else
            pasteExact(exact);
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

// How many characters text takes on screen.
qsizetype ShownLength(const QString& text) { return text.size() - text.count(u"\r\n"); }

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
        auto* area = static_cast<AreaWidget*>(Widget());
        area->copied = [this](int from, int to) {
            const qsizetype start = TextOffset(text_, from);
            return text_.mid(start, TextOffset(text_, to) - start);
        };
        area->pasteExact = [this](const QString& pasted) { Insert(pasted); };
        QObject::connect(area, &QPlainTextEdit::textChanged, [this] { UserEdited(); });
    } else {
        auto* line = static_cast<QLineEdit*>(Widget());
        QObject::connect(line, &QLineEdit::textEdited, [this] { UserEdited(); });
    }
}

EditField* EditField::OfWidget(QWidget* widget)
{
    if (auto* line = dynamic_cast<LineWidget*>(widget))
        return line->Owner();
    if (auto* area = dynamic_cast<AreaWidget*>(widget))
        return area->Owner();
    return nullptr;
}

QString EditField::Acceptable(const QString& text) const { return multiline_ ? text : WithoutControls(text); }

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
    ForgetEdits();
    ShowText();
    RaiseTextChange();
}

void EditField::Type(const QString& text, int selStart)
{
    const QString typed = Acceptable(text);
    if (typed == text_)
        return;
    text_ = typed;
    ForgetEdits();
    ShowText();
    SetSelStart(selStart < 0 ? static_cast<int>(text_.size()) : selStart);
    RaiseTextChange();
}

void EditField::Paste()
{
    if (multiline_) {
        static_cast<QPlainTextEdit*>(Widget())->paste();
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    auto* line = static_cast<QLineEdit*>(Widget());
    if (line->isReadOnly())
        return;
    const QString exact = ExactText(*data);
    const QString pasted = WithoutControls(exact.isNull() ? data->text() : exact);
    if (!pasted.isEmpty() || line->hasSelectedText())
        line->insert(pasted);
}

void EditField::Insert(const QString& pasted)
{
    // The widget's undo takes the insertion back like any other.
    auto* area = static_cast<QPlainTextEdit*>(Widget());
    QTextCursor c = area->textCursor();
    const qsizetype from = TextOffset(text_, c.selectionStart());
    const qsizetype to = TextOffset(text_, c.selectionEnd());
    pasting_ = Edit{from, text_.mid(from, to - from), pasted};
    c.insertText(ToDisplay(pasted, true));
    pasting_.reset();
    area->setTextCursor(c);
    area->ensureCursorVisible();
}

void EditField::UserEdited()
{
    const QString now = WidgetText(Widget(), multiline_);
    if (multiline_ && Restored(now))
        return;
    std::optional<Edit> edit;
    if (pasting_) {
        QString pasted = text_;
        if (ReplaceAt(pasted, pasting_->at, pasting_->removed, pasting_->inserted) &&
            ToDisplay(pasted, multiline_) == now) {
            edit = pasting_;
            shown_ = now;
        }
    }
    if (!edit)
        edit = Typed(now);
    if (edit->removed == edit->inserted)
        return;
    text_.replace(edit->at, edit->removed.size(), edit->inserted);
    if (multiline_) {
        undone_.clear();
        if (done_.size() == kMaxEdits)
            done_.pop_front();
        done_.push_back(std::move(*edit));
    }
    RaiseTextChange();
}

EditField::Edit EditField::Typed(const QString& now)
{
    // Only what the user changed on screen changes in the text: the span
    // between what stayed the same before and after it, mapped back to the
    // text's own characters and line ends. Everything else stays as given.
    // The caret ends the span: where the same character repeats (a run of
    // line ends), it tells which of them the user typed or removed.
    const qsizetype caret = multiline_ ? static_cast<QPlainTextEdit*>(Widget())->textCursor().position()
                                       : static_cast<QLineEdit*>(Widget())->cursorPosition();
    const qsizetype common = std::min(now.size(), shown_.size());
    qsizetype tail = 0;
    while (tail < common && tail < now.size() - caret &&
           now.at(now.size() - 1 - tail) == shown_.at(shown_.size() - 1 - tail))
        ++tail;
    qsizetype head = 0;
    while (head < common - tail && now.at(head) == shown_.at(head))
        ++head;
    QString typed = now.mid(head, now.size() - tail - head);
    if (multiline_)
        typed.replace(QChar::ParagraphSeparator, lineEnd_);
    const qsizetype from = TextOffset(text_, head);
    const qsizetype to = TextOffset(text_, shown_.size() - tail);
    Edit edit{from, text_.mid(from, to - from), Acceptable(typed)};
    shown_ = now;
    if (edit.inserted.size() != typed.size()) {
        // A one-line field shows what it keeps, the caret after it.
        auto* line = static_cast<QLineEdit*>(Widget());
        const QSignalBlocker block(line);
        QString kept = text_;
        kept.replace(edit.at, edit.removed.size(), edit.inserted);
        line->setText(ToDisplay(kept, false));
        line->setCursorPosition(static_cast<int>(head + edit.inserted.size()));
        shown_ = line->text();
    }
    return edit;
}

bool EditField::Restored(const QString& now)
{
    // An undo or a redo in the widget brings back the text before or after
    // the field's latest edits (several at once where the widget took them
    // as one step, as it does with typing): they are taken back or made
    // again with their own characters, never mapped from the screen. Only
    // a number of steps that gives the length on screen is tried.
    for (const bool undo : {true, false}) {
        std::deque<Edit>& from = undo ? done_ : undone_;
        std::deque<Edit>& to = undo ? undone_ : done_;
        const auto was = [undo](const Edit& e) -> const QString& { return undo ? e.inserted : e.removed; };
        const auto becomes = [undo](const Edit& e) -> const QString& { return undo ? e.removed : e.inserted; };
        qsizetype length = shown_.size();
        for (size_t steps = 1; steps <= std::min(from.size(), kMaxStepsBack); ++steps) {
            const Edit& step = from[from.size() - steps];
            length += ShownLength(becomes(step)) - ShownLength(was(step));
            if (length != now.size())
                continue;
            QString text = text_;
            bool held = true;
            for (size_t i = 1; held && i <= steps; ++i) {
                const Edit& e = from[from.size() - i];
                held = ReplaceAt(text, e.at, was(e), becomes(e));
            }
            if (!held || ToDisplay(text, true) != now)
                continue;
            for (; steps > 0; --steps) {
                to.push_back(std::move(from.back()));
                from.pop_back();
            }
            shown_ = now;
            if (text != text_) {
                text_ = text;
                RaiseTextChange();
            }
            return true;
        }
    }
    return false;
}

void EditField::ForgetEdits()
{
    // A text given anew has no history in the widget either.
    done_.clear();
    undone_.clear();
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
    pos = qBound(0, pos, static_cast<int>(shown_.size()));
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
    // Positions are the widget's: a CR LF is one character there.
    length = qBound(0, length, static_cast<int>(shown_.size()) - start);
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

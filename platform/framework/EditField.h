#pragma once
#include "platform/framework/Control.h"

#include <deque>
#include <functional>
#include <optional>

namespace fw {

// A text field, one line or multi-line. The field keeps its own text as
// given (the truth) and the widget shows it. A user's edit changes only the
// characters the user changed: every other character, line end, no-break
// space or separator stays as given, so typing a character and deleting it
// gives back the same text, and a hidden one-line field keeps multi-line
// text verbatim. New line ends typed by the user follow the convention of
// the text code gave the field (CR, LF or CRLF). Cut, copy and paste within
// the program keep the characters exactly (a clipboard form of its own
// beside the plain text), and the widget's undo and redo give back the text
// as it was. What the user types or pastes into a one-line field loses its
// control characters, line ends and separators; text that code gives it is
// kept as given.
class EditField : public Control {
public:
    EditField(Window& window, const QString& name, int left, int top, int width, int height, bool multiline,
              const QString& text = QString());

    QString Text() const { return text_; }
    // Raises TextChange when the text really changes (nested when a handler
    // sets the text again).
    void SetText(const QString& text);
    // What the user does: replaces the text as if typed, caret at selStart.
    void Type(const QString& text, int selStart = -1);
    // The user's paste at the selection. The program's own copies keep their
    // characters exactly; a one-line field keeps out what it cannot hold.
    void Paste();
    // The field a widget shows, or nullptr.
    static EditField* OfWidget(QWidget* widget);

    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();

    bool Multiline() const { return multiline_; }
    void SetTextAlign(int alignment); // 0 left, 1 centred, 2 right
    void SetReadOnly(bool on);
    void SetBackColor(const QColor& color);
    void SetTextColor(const QColor& color);

    std::function<void()> TextChange;
    std::function<void()> GotFocus;

    // Deepest nesting of TextChange; deeper changes are kept but raise
    // nothing, so handlers that set the text always come to rest.
    static constexpr int kMaxNesting = 16;

private:
    // The text goes to the widget once the widget is on screen (the start-up
    // tuning), or when its selection is asked for: laying out text in a window
    // nobody sees yet (the main window's hidden template fields while the
    // splash shows) is work for nothing.
    void ShowText();
    void ShowPendingText() const;
    // What the field takes of the user's text: a one-line field no control
    // character, line end or separator.
    QString Acceptable(const QString& text) const;
    // A change of the text: removed, at offset at, gives way to inserted.
    struct Edit {
        qsizetype at = 0;
        QString removed;
        QString inserted;
    };
    // Puts pasted in place of the selection, exactly.
    void Insert(const QString& pasted);
    void UserEdited();
    // The edit the user made on screen, now the widget's text; a one-line
    // widget is given back what the field keeps of it.
    Edit Typed(const QString& now);
    // Whether now is the widget's undo or redo of the latest edits, then
    // taken back or made again.
    bool Restored(const QString& now);
    void ForgetEdits();
    void RaiseTextChange();
    QString lineEnd_ = QStringLiteral("\n");
    QString text_;
    // What the widget held after the text was last put in or edited there.
    mutable QString shown_;
    // The paste under way.
    std::optional<Edit> pasting_;
    // The user's edits of a multi-line field, latest last, for the widget's
    // undo and redo.
    std::deque<Edit> done_;
    std::deque<Edit> undone_;
    static constexpr size_t kMaxEdits = 1000;
    // The most edits one undo or redo of the widget is taken to span.
    static constexpr size_t kMaxStepsBack = 200;
    bool multiline_;
    int nesting_ = 0;
    mutable bool textPending_ = false;
};

} // namespace fw

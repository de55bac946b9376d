// A field's text reaches its widget when the widget comes on screen; what
// the program asks of the field before that sees the text all the same.
#include "platform/framework/Application.h"
#include "platform/framework/EditField.h"
#include "platform/framework/MenuItem.h"
#include "platform/framework/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class FieldsWindow : public fw::Window {
public:
    FieldsWindow() : fw::Window(Design{}) {}
    fw::EditField* AddField(bool multiline, const QString& text)
    {
        return Add<fw::EditField>(u"EF"_s, 10, 10, 200, multiline ? 100 : 22, multiline, text);
    }
};

TEST(EditFieldOnScreen, TextGivenWhileTheWindowIsHiddenIsThereWhenAskedForAndWhenShown)
{
    FieldsWindow window;
    fw::EditField* area = window.AddField(true, u"first\rsecond"_s);
    fw::EditField* line = window.AddField(false, QString());
    line->SetText(u"one line"_s);

    // Asked before anything is on screen: the selection is the text's.
    area->SetSelStart(6);
    area->SetSelLength(6);
    EXPECT_EQ(area->SelStart(), 6);
    EXPECT_EQ(area->SelLength(), 6);
    line->SelectAll();
    EXPECT_EQ(line->SelLength(), 8);
    // Positions are those on screen, where a CR LF is one character.
    fw::EditField* crlf = window.AddField(true, u"a\r\nb"_s);
    crlf->SelectAll();
    EXPECT_EQ(crlf->SelLength(), 3);

    line->SetText(u"changed while hidden"_s);
    window.SetVisible(true);
    EXPECT_EQ(static_cast<QPlainTextEdit*>(area->Widget())->toPlainText(), u"first\nsecond"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(line->Widget())->text(), u"changed while hidden"_s);

    // On screen, a new text shows at once.
    area->SetText(u"third"_s);
    EXPECT_EQ(static_cast<QPlainTextEdit*>(area->Widget())->toPlainText(), u"third"_s);
    EXPECT_EQ(area->Text(), u"third"_s);
}

// Typing into a field changes what was typed and nothing else: characters a
// plain-text copy of the widget would convert (no-break spaces, line and
// paragraph separators, the line ends of a mixed text) come back as given.
TEST(EditFieldOnScreen, TypingACharacterAndDeletingItGivesBackTheSameText)
{
    const QString texts[] = {
        u"<string>\u00A9 Soci\u00E9t\u00E9\u00A0Ltd</string>\r\n<key>A\u2028B\u2029C</key>"_s,
        u"line one\r\nline two\nline three\rline four\r\n"_s,
        u"\ttab\u00A0nbsp\u2007figure\uFEFFbom \U0001F600 end"_s,
        u"\r\n\r\n"_s,
    };
    for (const bool multiline : {true, false}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + (multiline ? " (multi-line)" : " (one line)"));
            FieldsWindow window;
            fw::EditField* field = window.AddField(multiline, text);
            window.SetVisible(true);
            QWidget* widget = field->Widget();
            int changes = 0;
            field->TextChange = [&changes] { ++changes; };

            field->SetSelStart(5);
            QTest::keyClicks(widget, u"x"_s);
            EXPECT_EQ(field->Text(), text.left(5) + u'x' + text.mid(5)) << "the typed character, where it was typed";
            QTest::keyClick(widget, Qt::Key_Backspace);
            EXPECT_EQ(field->Text(), text);
            EXPECT_EQ(changes, 2);

            // At the end, after the last line end.
            QTest::keyClick(widget, Qt::Key_End, multiline ? Qt::ControlModifier : Qt::NoModifier);
            QTest::keyClicks(widget, u"y"_s);
            EXPECT_TRUE(field->Text().endsWith(u'y'));
            QTest::keyClick(widget, Qt::Key_Backspace);
            EXPECT_EQ(field->Text(), text);
        }
    }
}

// Of two line ends in a row, each shown as a line break, the one the user
// deletes goes, whichever key deletes it.
TEST(EditFieldOnScreen, DeletingOneOfTwoLineEndsInARowRemovesThatOne)
{
    const struct {
        int caret;
        Qt::Key key;
        QString text;
    } cases[] = {
        {2, Qt::Key_Backspace, u"a\nb"_s},
        {1, Qt::Key_Delete, u"a\nb"_s},
        {3, Qt::Key_Backspace, u"a\r\nb"_s},
        {2, Qt::Key_Delete, u"a\r\nb"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        FieldsWindow window;
        fw::EditField* area = window.AddField(true, u"a\r\n\nb"_s);
        window.SetVisible(true);
        area->SetSelStart(c.caret);
        QTest::keyClick(area->Widget(), c.key);
        EXPECT_EQ(area->Text(), c.text);
    }
}

TEST(EditFieldOnScreen, ANewLineTypedTakesTheLineEndOfTheTextAndTheRestStays)
{
    FieldsWindow window;
    fw::EditField* area = window.AddField(true, u"a\r\nb\nc"_s);
    window.SetVisible(true);
    area->SetSelStart(1);
    QTest::keyClick(area->Widget(), Qt::Key_Return);
    EXPECT_EQ(area->Text(), u"a\r\n\r\nb\nc"_s);
    // A selection across a line end takes that line end with it.
    area->SetSelStart(0);
    area->SetSelLength(3);
    QTest::keyClicks(area->Widget(), u"z"_s);
    EXPECT_EQ(area->Text(), u"zb\nc"_s);
}

} // namespace

namespace {

// The roads by which a user cuts, copies, pastes and undoes: the keys in the
// field, the Edit menu acting on the focused field, or the field's own
// context menu.
enum class Road { Keys, Menu, ContextMenu };

struct EditAction {
    const char* menuItem;
    QKeySequence::StandardKey keys;
    const char* contextItem; // its name, or the text Qt gives it
};
constexpr EditAction kCut{"EditCut", QKeySequence::Cut, "edit-cut"};
constexpr EditAction kCopy{"EditCopy", QKeySequence::Copy, "edit-copy"};
constexpr EditAction kPaste{"EditPaste", QKeySequence::Paste, "edit-paste"};
constexpr EditAction kUndo{"EditUndo", QKeySequence::Undo, "edit-undo"};

class ClipboardFields : public ::testing::Test {
protected:
    fw::EditField* Show(bool multiline, const QString& text)
    {
        fw::EditField* field = window.AddField(multiline, text);
        window.SetVisible(true);
        QApplication::setActiveWindow(field->Widget()->window());
        field->Widget()->setFocus();
        field->TextChange = [this] { ++changes; };
        return field;
    }
    void Do(fw::EditField* field, const EditAction& action)
    {
        if (road == Road::Menu) {
            fw::MenuItem(QString::fromLatin1(action.menuItem), u"item"_s).Choose();
        } else if (road == Road::ContextMenu) {
            QWidget* widget = field->Widget();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(widget, &event);
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            const QString name = QString::fromLatin1(action.contextItem);
            const QString keys = u'\t' + QKeySequence(action.keys).toString(QKeySequence::NativeText);
            const QList<QAction*> items = menu->actions();
            const auto item = std::find_if(items.begin(), items.end(), [&](QAction* a) {
                return a->objectName() == name || a->text().endsWith(keys);
            });
            ASSERT_NE(item, items.end());
            (*item)->trigger();
            menu->close();
        } else {
            const QKeySequence keys(action.keys);
            QTest::keyClick(field->Widget(), keys[0].key(), keys[0].keyboardModifiers());
        }
    }
    // Selects text's characters [from, to) as the user sees them (a CR LF is
    // one character on screen).
    static void Select(fw::EditField* field, qsizetype from, qsizetype to)
    {
        const QString text = field->Text();
        const auto shown = [&text](qsizetype offset) {
            return static_cast<int>(offset - text.left(offset).count(u"\r\n"_s));
        };
        field->SetSelStart(shown(from));
        field->SetSelLength(shown(to) - shown(from));
    }

    Road road = Road::Keys;
    fw::Application app;
    FieldsWindow window;
    int changes = 0;
};

class ClipboardRoads : public ClipboardFields, public ::testing::WithParamInterface<Road> {
protected:
    ClipboardRoads() { road = GetParam(); }
};

// Characters a plain-text clipboard would convert: a no-break space, a line
// separator, and line ends of every kind in one text.
const QString kMixed = u"<key>A\u00A0B</key>\r\n<string>x\u2028y</string>\rlast\nline\r\nend"_s;

TEST_P(ClipboardRoads, CutAndPasteBackInTheTextAreaKeepsEveryCharacter)
{
    fw::EditField* area = Show(true, kMixed);
    const qsizetype from = kMixed.indexOf(u'A');
    const qsizetype to = kMixed.indexOf(u"line"_s);
    Select(area, from, to);
    Do(area, kCut);
    EXPECT_EQ(area->Text(), kMixed.left(from) + kMixed.mid(to));
    // Other programs get the plain text they always got.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"A B</key>\n<string>x\ny</string>\nlast\n"_s);
    Do(area, kPaste);
    EXPECT_EQ(area->Text(), kMixed);
    EXPECT_EQ(changes, 2);

    // Undo takes the paste away, and only the paste; then the cut.
    Do(area, kUndo);
    EXPECT_EQ(area->Text(), kMixed.left(from) + kMixed.mid(to));
    Do(area, kUndo);
    EXPECT_EQ(area->Text(), kMixed);
}

TEST_P(ClipboardRoads, CopyAndPasteInTheTextAreaKeepEveryCharacterAtTheCaretOrOverTheSelection)
{
    // The pasted line ends are not those of the text (LF), and they go in
    // next to line ends of other kinds.
    const QString text = u"one\ntwo\r\nthree\n"_s;
    const QString copied = u"\u00A0a\rb\u2028c\r\n"_s;
    fw::EditField* area = Show(true, copied + text);
    Select(area, 0, copied.size());
    Do(area, kCopy);
    area->SetText(text);
    changes = 0;

    Select(area, 3, 3); // before the first line end
    Do(area, kPaste);
    const QString pasted = u"one"_s + copied + u"\ntwo\r\nthree\n"_s;
    EXPECT_EQ(area->Text(), pasted);
    Do(area, kUndo);
    EXPECT_EQ(area->Text(), text);

    Select(area, 4, 9); // "two" and its CR LF
    Do(area, kPaste);
    EXPECT_EQ(area->Text(), u"one\n"_s + copied + u"three\n"_s);
    Do(area, kUndo);
    EXPECT_EQ(area->Text(), text);
    EXPECT_EQ(changes, 4);
}

// The widget's undo and redo may take several of the user's edits as one
// step (typing); whatever they give back has its own characters.
TEST_P(ClipboardRoads, UndoAndRedoOfTypingAndACutGiveBackTheTextsAsTheyWere)
{
    const QString text = u"a\r\nb\rc\n"_s;
    fw::EditField* area = Show(true, text);
    Select(area, 0, 5);
    Do(area, kCut);
    QTest::keyClicks(area->Widget(), u"xy"_s);
    QTest::keyClick(area->Widget(), Qt::Key_Return);
    const QString typed = u"xy\r\nc\n"_s;
    ASSERT_EQ(area->Text(), typed);
    const auto redo = [area] {
        const QKeySequence keys(QKeySequence::Redo);
        QTest::keyClick(area->Widget(), keys[0].key(), keys[0].keyboardModifiers());
    };
    // Back to the text before the typing, and before the cut.
    for (int i = 0; i < 4 && area->Text() != u"c\n"_s; ++i)
        Do(area, kUndo);
    EXPECT_EQ(area->Text(), u"c\n"_s);
    Do(area, kUndo);
    EXPECT_EQ(area->Text(), text);
    redo();
    EXPECT_EQ(area->Text(), u"c\n"_s);
    for (int i = 0; i < 4 && area->Text() != typed; ++i)
        redo();
    EXPECT_EQ(area->Text(), typed);
}

TEST_P(ClipboardRoads, TextFromAnotherProgramIsPastedAsPlainText)
{
    fw::EditField* area = Show(true, u"a\nb"_s);
    // Only plain text on the clipboard; and an exact form that no longer
    // matches the plain text beside it is not used.
    fw::EditField* other = window.AddField(true, u"old\rtext"_s);
    other->SelectAll();
    static_cast<QPlainTextEdit*>(other->Widget())->copy();
    const QMimeData* ours = QGuiApplication::clipboard()->mimeData();
    auto* stale = new QMimeData;
    for (const QString& format : ours->formats())
        stale->setData(format, ours->data(format));
    stale->setText(u"new\u00A0text\r\n"_s);
    for (QMimeData* data : {stale, static_cast<QMimeData*>(nullptr)}) {
        if (data)
            QGuiApplication::clipboard()->setMimeData(data);
        else
            QGuiApplication::clipboard()->setText(u"new\u00A0text\r\n"_s);
        area->SetText(u"a\nb"_s);
        Select(area, 1, 1);
        Do(area, kPaste);
        EXPECT_EQ(area->Text(), u"anew\u00A0text\n\nb"_s);
    }
}

TEST_P(ClipboardRoads, AOneLineFieldTakesNoControlCharacterFromThePaste)
{
    fw::EditField* line = Show(false, u"root"_s);
    const struct {
        QString pasted;
        QString text;
    } cases[] = {
        {u"http://root/\n"_s, u"http://root/"_s},
        {u"\r\nhttp://a\tb\u2028c\u2029d\x7F/\x01\r"_s, u"http://abcd/"_s},
        {u"\r\n"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        line->SelectAll();
        changes = 0;
        QGuiApplication::clipboard()->setText(c.pasted);
        Do(line, kPaste);
        EXPECT_EQ(line->Text(), c.text);
        EXPECT_EQ(static_cast<QLineEdit*>(line->Widget())->text(), c.text);
        EXPECT_EQ(changes, 1);
        line->SetText(u"root"_s);
    }
    // Nothing left to paste: no change at all.
    line->SetSelStart(4);
    changes = 0;
    QGuiApplication::clipboard()->setText(u"\n\t"_s);
    Do(line, kPaste);
    EXPECT_EQ(line->Text(), u"root"_s);
    EXPECT_EQ(changes, 0);

    // Undo takes the paste back.
    QGuiApplication::clipboard()->setText(u"/x\n"_s);
    Do(line, kPaste);
    EXPECT_EQ(line->Text(), u"root/x"_s);
    Do(line, kUndo);
    EXPECT_EQ(line->Text(), u"root"_s);
}

TEST_P(ClipboardRoads, CopiedFromTheTextAreaIntoAOneLineFieldKeepsTheCharactersButNoLineEnd)
{
    fw::EditField* area = Show(true, u"a\u00A0b\r\nc"_s);
    fw::EditField* line = window.AddField(false, QString());
    area->SelectAll();
    Do(area, kCopy);
    line->Widget()->setFocus();
    Do(line, kPaste);
    EXPECT_EQ(line->Text(), u"a\u00A0bc"_s);
}

// (A read-only field's context menu offers no Paste.)
TEST_F(ClipboardFields, AReadOnlyFieldTakesNoPaste)
{
    fw::EditField* area = Show(true, u"a\r\nb"_s);
    fw::EditField* line = window.AddField(false, u"c"_s);
    area->SelectAll();
    Do(area, kCopy);
    for (const Road by : {Road::Keys, Road::Menu}) {
        road = by;
        for (fw::EditField* field : {area, line}) {
            const QString text = field->Text();
            field->SetReadOnly(true);
            field->Widget()->setFocus();
            field->SetSelStart(1);
            Do(field, kPaste);
            EXPECT_EQ(field->Text(), text);
        }
    }
    EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, ClipboardRoads, ::testing::Values(Road::Keys, Road::Menu, Road::ContextMenu),
                         [](const auto& info) {
                             return info.param == Road::Keys   ? "Keys"
                                    : info.param == Road::Menu ? "EditMenu"
                                                               : "ContextMenu";
                         });

// What the user types into a one-line field loses its control characters;
// what code gives it stays as given (hidden one-line fields hold documents).
TEST(EditFieldControlCharacters, AOneLineFieldDropsThemFromWhatTheUserTypes)
{
    FieldsWindow window;
    fw::EditField* line = window.AddField(false, u"http://root/"_s);
    int changes = 0;
    line->TextChange = [&changes] { ++changes; };

    line->Type(u"\u2028http://root/\x7F\r\n"_s);
    EXPECT_EQ(line->Text(), u"http://root/"_s);
    EXPECT_EQ(changes, 0) << "dropping the control characters left the text as it was";
    line->Type(u"\ttyped\u2029"_s);
    EXPECT_EQ(line->Text(), u"typed"_s);
    EXPECT_EQ(changes, 1);
    window.SetVisible(true);
    EXPECT_EQ(static_cast<QLineEdit*>(line->Widget())->text(), u"typed"_s);

    // What an input method gives the field, as well.
    QInputMethodEvent committed;
    committed.setCommitString(u"\n/x\t"_s);
    QApplication::sendEvent(line->Widget(), &committed);
    EXPECT_EQ(line->Text(), u"typed/x"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(line->Widget())->text(), u"typed/x"_s);
    EXPECT_EQ(changes, 2);
    committed.setCommitString(u"\r\n"_s);
    QApplication::sendEvent(line->Widget(), &committed);
    EXPECT_EQ(line->Text(), u"typed/x"_s);
    EXPECT_EQ(static_cast<QLineEdit*>(line->Widget())->text(), u"typed/x"_s);
    EXPECT_EQ(changes, 2);

    line->SetText(u"<a>\r\n\t<b/>\n"_s);
    EXPECT_EQ(line->Text(), u"<a>\r\n\t<b/>\n"_s);
}

} // namespace

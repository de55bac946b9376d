// A field's text reaches its widget when the widget comes on screen; what
// the program asks of the field before that sees the text all the same.
#include "platform/framework/EditField.h"
#include "platform/framework/Window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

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

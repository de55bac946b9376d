// A field's text reaches its widget when the widget comes on screen; what
// the program asks of the field before that sees the text all the same.
#include "platform/framework/EditField.h"
#include "platform/framework/Window.h"

#include <QLineEdit>
#include <QPlainTextEdit>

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

} // namespace

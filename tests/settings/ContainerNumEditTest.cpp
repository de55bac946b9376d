/*
 * Checks how a ContainerNumEdit lays out its title, number field, arrows and unit label when
 * Resize runs, and how its arrows step the field. Each test builds a fresh white host window
 * holding one box, sets the labels and the Layout, TextAlignment and TextFieldWidth properties,
 * calls Resize, then compares positions against sums of label widths and fixed gaps. Layout 1 puts
 * everything on one row; otherwise the title sits above the row. The arrow tests give the field
 * limits and a step, press the arrows and count the value changes; the last test paints the window
 * and reads pixels to find the frame.
 */
#include "program/settings/ContainerNumEdit.h"
#include "platform/framework/TextFunctions.h"
#include "platform/framework/Window.h"
#include "support/UserFixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class HostWindow : public fw::Window {
public:
    HostWindow() : fw::Window(Design()) {}
    // The box is placed and sized here; Resize later changes its size but not its left, which the
    // first test checks.
    ContainerNumEdit* MakeBox() { return Add<ContainerNumEdit>(u"NEditA"_s, 105, 88, 252, 55); }

private:
    static fw::Window::Design Design()
    {
        fw::Window::Design d;
        d.width = 539;
        d.height = 282;
        d.backColor = Qt::white;
        return d;
    }
};

class ContainerNumEditTest : public fwtest::UserFixture {
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        window = std::make_unique<HostWindow>();
        // A new window and box for each test, so property changes never carry over between tests.
        box = window->MakeBox();
    }
    void TearDown() override
    {
        // The window goes before the fixture's own teardown, and box is not used after it.
        window.reset();
        UserFixture::TearDown();
    }
    // Width of a label's text in the font the label is shown in.
    static int ShownWidth(const fw::StaticText& label)
    {
        return fw::ToInt32(QFontMetricsF(label.Widget()->font()).horizontalAdvance(label.Text()));
    }
    // An empty QString gives a label of width zero, as the empty-title and empty-unit tests
    // expect.
    void Labels(const QString& title, const QString& unit)
    {
        box->CTTitle->SetText(title);
        box->CTUnit->SetText(unit);
    }

    std::unique_ptr<HostWindow> window;
    ContainerNumEdit* box = nullptr;
};

TEST_F(ContainerNumEditTest, OneRowRightAligned_AsThePreferencesDialogUsesIt)
{
    Labels(u"Set the red stroke length"_s, u"(in mm)"_s);
    box->Layout = 1;
    box->TextAlignment = 2;
    box->TextFieldWidth = 90;
    box->Resize();

    const int t = ShownWidth(*box->CTTitle);
    const int u = ShownWidth(*box->CTUnit);
    ASSERT_GT(t, 0);
    ASSERT_GT(u, 0);
    EXPECT_EQ(box->CTTitle->Width(), t);
    EXPECT_EQ(box->CTUnit->Width(), u);
    // One row reads 5 margin, title t, 5 gap, field 90, 5 gap, arrows 13, 5 gap, unit u, 5 margin,
    // so the width is t+u+128 and each left below is the running sum.
    EXPECT_EQ(box->Width(), t + u + 128);
    // The row is 29 high, with its controls 3 below the box's top.
    EXPECT_EQ(box->Height(), 29);
    EXPECT_EQ(box->CTTitle->Left(), 5);
    EXPECT_EQ(box->EF->Left(), t + 10);
    EXPECT_EQ(box->UpDownArrows1->Left(), t + 105);
    EXPECT_EQ(box->CTUnit->Left(), t + 123);
    for (const fw::Control* member :
         {static_cast<const fw::Control*>(box->EF), static_cast<const fw::Control*>(box->UpDownArrows1),
          static_cast<const fw::Control*>(box->CTUnit)})
        EXPECT_EQ(member->Top(), 3) << member->Name().toStdString();
    EXPECT_EQ(box->CTTitle->TextAlign(), 2);
    EXPECT_EQ(box->Left(), 105) << "the owner places the box";
}

TEST_F(ContainerNumEditTest, TitleAbove_RightAligned_EmptyUnit)
{
    Labels(u"A rather long title over the row"_s, QString());
    box->TextAlignment = 2;
    box->Resize();

    const int w = box->Width();
    // Here the long title sets the width: its own width plus 5 on each side.
    EXPECT_EQ(w, ShownWidth(*box->CTTitle) + 10);
    // The height sums 22 for the title line, 20 for the row and 10 of margins.
    EXPECT_EQ(box->Height(), 22 + 20 + 10);
    EXPECT_EQ(box->CTUnit->Width(), 0);
    // An empty unit has width zero and sits at the right edge, so right alignment ends the arrows
    // 5 from that edge.
    EXPECT_EQ(box->CTUnit->Left(), w);
    EXPECT_EQ(box->UpDownArrows1->Left() + box->UpDownArrows1->Width(), w - 5);
    EXPECT_EQ(box->EF->Left() + box->EF->Width(), box->UpDownArrows1->Left() - 5);
    EXPECT_EQ(box->CTTitle->Left(), w - 5 - box->CTTitle->Width());
    EXPECT_EQ(box->CTTitle->Top(), 3);
    EXPECT_EQ(box->EF->Top(), 26);
}

TEST_F(ContainerNumEditTest, TitleAbove_EmptyTitle_BoxIsTheRowPlusMargins)
{
    Labels(QString(), u"mm"_s);
    box->TextAlignment = 0;
    box->TextFieldWidth = 60;
    box->Resize();

    const int u = ShownWidth(*box->CTUnit);
    // Field 60, arrows 13, unit u and two 5 gaps; left alignment starts the field at the 5 margin,
    // the arrows at 5+60+5 = 70 and the unit at 70+13+5 = 88.
    const int row = 60 + 13 + u + 10;
    EXPECT_EQ(box->CTTitle->Width(), 0);
    EXPECT_EQ(box->Width(), row + 10);
    EXPECT_EQ(box->EF->Left(), 5);
    EXPECT_EQ(box->UpDownArrows1->Left(), 70);
    EXPECT_EQ(box->CTUnit->Left(), 88);
    EXPECT_EQ(box->CTUnit->Left() + box->CTUnit->Width(), box->Width() - 5);
}

TEST_F(ContainerNumEditTest, TitleAbove_Centred)
{
    Labels(u"Length"_s, u"(in inches)"_s);
    box->TextAlignment = 1;
    box->Resize();

    const int w = box->Width();
    // No TextFieldWidth is set, so the row is built from a field 90 wide; the title and the row
    // are each centred on their own, with halves rounded by ToInt32.
    const int row = 90 + 13 + box->CTUnit->Width() + 10;
    EXPECT_EQ(box->CTTitle->Left(), fw::ToInt32((w - box->CTTitle->Width()) / 2.0));
    EXPECT_EQ(box->EF->Left(), fw::ToInt32((w - row) / 2.0));
    EXPECT_EQ(box->CTUnit->Left(), box->EF->Left() + 90 + 5 + 13 + 5);
}

TEST_F(ContainerNumEditTest, Resize_TwiceGivesTheSameLayout)
{
    Labels(u"Length"_s, u"(in mm)"_s);
    box->Layout = 1;
    // A second Resize must start from the same inputs, not from the sizes the first one left.
    box->Resize();
    const int width = box->Width();
    const int unitLeft = box->CTUnit->Left();
    box->Resize();
    EXPECT_EQ(box->Width(), width);
    EXPECT_EQ(box->CTUnit->Left(), unitLeft);
}

// Gives the field a step of 0.5, limits 50 to 200 and a one-decimal pattern, and counts each
// ValueChange.
class ArrowsTest : public ContainerNumEditTest {
protected:
    void SetUp() override
    {
        ContainerNumEditTest::SetUp();
        EditNum& ef = *box->EF;
        ef.Pas = 0.5;
        ef.HasMinimum = ef.HasMaximum = true;
        ef.MinValue = 50.0;
        ef.MaxValue = 200.0;
        ef.formatStr = u"###.0"_s;
        ef.SilentMode = true;
        ef.EditID = 1;
        // Count the changes on their way to the relay.
        auto relay = ef.ValueChange;
        // Whatever handler was set before is still called after the count, so the box keeps
        // reacting as it would.
        ef.ValueChange = [this, relay] {
            ++valueChanges;
            relay();
        };
    }
    void Start(double value)
    {
        box->EF->Value = value;
        // InitField shows the value without raising ValueChange, so each count below comes from
        // the presses alone.
        box->EF->InitField();
    }
    int valueChanges = 0;
};

TEST_F(ArrowsTest, Up_StopsExactlyAtTheMaximum)
{
    Start(199.8);
    // 199.8 + 0.5 would pass 200, so the step stops at the maximum itself; a press at the maximum
    // changes nothing and raises no change.
    box->UpDownArrows1->PressUp();
    EXPECT_EQ(box->EF->Value, 200.0);
    EXPECT_EQ(box->EF->Text(), u"200.0"_s);
    EXPECT_EQ(valueChanges, 1);
    box->UpDownArrows1->PressUp();
    EXPECT_EQ(box->EF->Value, 200.0);
    EXPECT_EQ(valueChanges, 1);
    // SilentMode keeps the clamping from showing a message.
    EXPECT_TRUE(user->messages.empty());
}

TEST_F(ArrowsTest, Down_StopsExactlyAtTheMinimum)
{
    Start(50.2);
    box->UpDownArrows1->PressDown();
    EXPECT_EQ(box->EF->Value, 50.0);
    EXPECT_EQ(box->EF->Text(), u"50.0"_s);
    box->UpDownArrows1->PressDown();
    EXPECT_EQ(box->EF->Value, 50.0);
    EXPECT_EQ(valueChanges, 1);
}

TEST_F(ArrowsTest, WithoutLimits_StepsWithoutBound)
{
    box->EF->HasMinimum = box->EF->HasMaximum = false;
    Start(200.0);
    box->UpDownArrows1->PressUp();
    EXPECT_EQ(box->EF->Text(), u"200.5"_s);
    // With no limits the field goes below 50: 50 - 0.5 - 0.5 = 49.0, and together with the first
    // press that makes three changes.
    Start(50.0);
    box->UpDownArrows1->PressDown();
    box->UpDownArrows1->PressDown();
    EXPECT_EQ(box->EF->Value, 49.0);
    EXPECT_EQ(valueChanges, 3);
}

TEST_F(ContainerNumEditTest, Frame_DrawnOnlyWhenAsked_OnTheBoxBounds)
{
    Labels(u"Length"_s, u"mm"_s);
    box->Layout = 1;
    box->Resize();
    box->SetLeft(40);
    box->SetTop(30);
    const QColor grey(0xAA, 0xAA, 0xAA);
    // Grabs the window content afresh on each call, so the first check sees the box before
    // PaintRect is set.
    const auto pixel = [this](int x, int y) { return window->Content()->grab().toImage().pixelColor(x, y); };

    EXPECT_NE(pixel(40, 30), grey);
    box->PaintRect = true;
    // The frame lies on the outermost row and column of the box, so its last pixel is left + width
    // - 1.
    const int right = 40 + box->Width() - 1;
    const int bottom = 30 + box->Height() - 1;
    const QImage image = window->Content()->grab().toImage();
    EXPECT_EQ(image.pixelColor(40, 30), grey);
    EXPECT_EQ(image.pixelColor(right, bottom), grey);
    EXPECT_EQ(image.pixelColor(right, 30 + 10), grey);
    // Pixels just beyond each corner must stay free of the frame.
    EXPECT_NE(image.pixelColor(right + 1, bottom + 1), grey);
    EXPECT_NE(image.pixelColor(39, 29), grey);
}

} // namespace

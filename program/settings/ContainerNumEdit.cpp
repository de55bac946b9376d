/*
 * Builds a numeric field, step arrows, a title and a unit label into one box. The arrows step the
 * field by Pas within its limits and set its text, which runs EditNum's checking; each accepted
 * change is reported through ContainerNumEditModule with the field's EditID. Resize measures the
 * labels, sizes the box and places its members by Layout and TextAlignment, and runs again on
 * activation and on every resize event.
 */
#include "program/settings/ContainerNumEdit.h"

#include "program/settings/ContainerNumEditModule.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/TextFunctions.h"

#include <algorithm>

namespace {
constexpr int kMargin = 5;
} // namespace

ContainerNumEdit::ContainerNumEdit(fw::Window& window, const QString& name, int left, int top, int width, int height)
    : fw::ContainerControl(window, name, left, top, width, height)
{
    CreateControls();
}

void ContainerNumEdit::CreateControls() { _CreateControls0(); }

void ContainerNumEdit::_CreateControls0()
{
    // These are design positions: Resize places every member again, but in Layout 0 it keeps the
    // tops set here.
    EF = AddMember<EditNum>(QStringLiteral("EF"), 29, 26, 90, 22);
    EF->SetTextAlign(2);
    EF->ValueChange = [this] { EF_ValueChange(); };
    UpDownArrows1 = AddMember<fw::UpDownArrows>(QStringLiteral("UpDownArrows1"), 124, 26, 13, 23);
    UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
    UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
    CTTitle = AddMember<fw::StaticText>(QStringLiteral("CTTitle"), 3, 3, 277, 20, QStringLiteral("Titre"), 1);
    CTUnit = AddMember<fw::StaticText>(QStringLiteral("CTUnit"), 142, 26, 93, 20, QStringLiteral("Units"), 0);
}

void ContainerNumEdit::EF_ValueChange() { ContainerNumEditModule::CallValueChange(EF->EditID); }

// Setting the text runs the field's own checking, which stores the value
// and raises ValueChange.
void ContainerNumEdit::UpDownArrows1_Up()
{
    EF->SetFocus();
    if (EF->HasMaximum) {
        if (EF->Value < EF->MaxValue) {
            // Stepping stops at the maximum: at 199.8 with Pas 0.5 the value goes to 200, not
            // 200.3. Already at the maximum, the text is left alone and nothing is raised.
            EF->Value = std::min(EF->Value + EF->Pas, EF->MaxValue);
            EF->SetText(EF->myFormat(EF->Value));
        }
    } else {
        EF->Value = EF->Value + EF->Pas;
        EF->SetText(EF->myFormat(EF->Value));
    }
}

void ContainerNumEdit::UpDownArrows1_Down()
{
    EF->SetFocus();
    if (EF->HasMinimum) {
        if (EF->Value > EF->MinValue) {
            // Mirrors Up: at 50.2 with Pas 0.5 and a minimum of 50, the value goes to 50.
            EF->Value = std::max(EF->MinValue, EF->Value - EF->Pas);
            EF->SetText(EF->myFormat(EF->Value));
        }
    } else {
        EF->Value = EF->Value - EF->Pas;
        EF->SetText(EF->myFormat(EF->Value));
    }
}

// g draws on the window that holds the box, so the frame uses the box's
// own place in the window.
void ContainerNumEdit::Event_Paint(fw::Graphics& g)
{
    if (!PaintRect || !Visible())
        return;
    g.SetForeColor(QColor(0xAA, 0xAA, 0xAA));
    g.DrawRect(Left(), Top(), Width(), Height());
}

void ContainerNumEdit::Resize()
{
    const int m = kMargin;
    EF->SetWidth(TextFieldWidth);
    CTTitle->SetTextAlign(TextAlignment);
    CTUnit->SetTextAlign(TextAlignment);
    EF->SetTextAlign(2);

    // The labels are measured in the plain system font. An empty label measures 0, which both
    // layouts below treat as no label.
    fw::Graphics g = Graphic();
    g.SetTextFont(QStringLiteral("System"));
    g.SetTextSize(0);
    g.SetBold(false);
    g.SetItalic(false);
    g.SetUnderline(false);
    const double u = g.StringWidth(CTUnit->Text());
    CTUnit->SetWidth(u > 0 ? fw::ToInt32(u) : 0);
    const double t = g.StringWidth(CTTitle->Text());
    CTTitle->SetWidth(t > 0 ? fw::ToInt32(t) : 0);

    if (Layout == 0) {
        // The row is field, arrows and unit, with a margin between each: 90 + 13 + 40 + 2 × 5 =
        // 153, or 90 + 13 + 5 = 108 without a unit.
        const int row = CTUnit->Width() > 0 ? EF->Width() + UpDownArrows1->Width() + CTUnit->Width() + 2 * m
                                            : EF->Width() + UpDownArrows1->Width() + m;
        const int w = std::max(CTTitle->Width(), row) + 2 * m;
        SetWidth(w);
        SetHeight(EF->Height() + CTTitle->Height() + 2 * m);
        switch (TextAlignment) {
        case 0:
            CTTitle->SetLeft(m);
            EF->SetLeft(m);
            UpDownArrows1->SetLeft(EF->Left() + EF->Width() + m);
            CTUnit->SetLeft(UpDownArrows1->Left() + UpDownArrows1->Width() + m);
            break;
        case 1:
            CTTitle->SetLeft(fw::ToInt32((w - CTTitle->Width()) / 2.0));
            // The field row is centred as a whole: a box 163 wide and a row of 153 put the field
            // at 5.
            EF->SetLeft(fw::ToInt32((w - row) / 2.0));
            UpDownArrows1->SetLeft(EF->Left() + EF->Width() + m);
            CTUnit->SetLeft(UpDownArrows1->Left() + UpDownArrows1->Width() + m);
            break;
        case 2:
            // From the right edge inwards.
            CTTitle->SetLeft(w - m - CTTitle->Width());
            // Without a unit its left is w, so the arrows still end one margin from the box edge.
            CTUnit->SetLeft(CTUnit->Width() > 0 ? w - m - CTUnit->Width() : w);
            UpDownArrows1->SetLeft(CTUnit->Left() - m - UpDownArrows1->Width());
            EF->SetLeft(UpDownArrows1->Left() - m - EF->Width());
            break;
        default:
            break;
        }
    } else if (Layout == 1) {
        // A title 120 wide, a field of 90 and arrows of 13 give 120 + 90 + 13 + 10 = 233. A unit
        // 40 wide adds 45, for a box of 288.
        int row = CTTitle->Width() > 0 ? CTTitle->Width() + EF->Width() + UpDownArrows1->Width() + 2 * m
                                       : EF->Width() + UpDownArrows1->Width() + m;
        if (CTUnit->Width() > 0)
            row += CTUnit->Width() + m;
        SetWidth(row + 2 * m);
        // Every member shares the title's top. The box is one arrows height plus a margin and one
        // pixel tall.
        EF->SetTop(CTTitle->Top());
        UpDownArrows1->SetTop(EF->Top());
        CTUnit->SetTop(EF->Top());
        SetHeight(UpDownArrows1->Height() + m + 1);
        CTTitle->SetLeft(m);
        // Without a title the field takes its place, keeping both margins even.
        EF->SetLeft(CTTitle->Width() > 0 ? CTTitle->Left() + CTTitle->Width() + m : m);
        UpDownArrows1->SetLeft(EF->Left() + EF->Width() + m);
        CTUnit->SetLeft(UpDownArrows1->Left() + UpDownArrows1->Width() + m);
    }
}

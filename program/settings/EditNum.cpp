#include "program/settings/EditNum.h"

#include "platform/framework/MsgBox.h"
#include "platform/framework/TextFunctions.h"

#include <algorithm>
#include <cmath>

EditNum::EditNum(fw::Window& window, const QString& name, int left, int top, int width, int height)
    : fw::EditField(window, name, left, top, width, height, false)
{
    TextChange = [this] { Event_TextChange(); };
    GotFocus = [this] { Event_GotFocus(); };
}

// Setting the text from here runs this handler again, nested, on the new
// text; the field raises nothing for a text it already holds, so a value
// the pattern cannot show exactly still comes to rest.
void EditNum::Event_TextChange()
{
    if (!CanChange)
        return;
    const int selStart = SelStart();
    if (!IsANumber(Text())) {
        SetText(LastOkStr);
        SetSelStart(selStart);
    }
    double v = fw::CDbl(Text());
    if (OnlyInteger)
        v = fw::ToInt32(v);
    double w = v;
    if (HasMinimum && w < MinValue) {
        if (!SilentMode)
            fw::MsgBox(StrEditNumMin + fw::Format(MinValue, formatStr) + u'.',
                       fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok, Warning + u'!');
        // Below the minimum the previous value comes back.
        w = fw::CDbl(LastOkStr);
    }
    if (HasMaximum && w > MaxValue) {
        if (!SilentMode)
            fw::MsgBox(StrEditNumMax + fw::Format(MaxValue, formatStr) + u'.',
                       fw::MsgBoxIcon::Caution + fw::MsgBoxButtons::Ok, Warning + u'!');
        w = MaxValue;
    }
    if (w != v) {
        v = w;
        SetText(myFormat(v));
        SetSelStart(selStart);
    }
    LastOkStr = Text();
    Value = v;
    if (ValueChange)
        ValueChange();
    Refresh();
}

void EditNum::Event_GotFocus()
{
    SetSelStart(0);
    SetSelLength(static_cast<int>(Text().size()));
}

QString EditNum::myFormat(double x) const { return fw::Format(x, formatStr); }

bool EditNum::IsANumber(const QString& s) const
{
    if (!fw::IsNumeric(s))
        return false;
    return !OnlyInteger || (!s.contains(u'.') && !s.contains(u','));
}

void EditNum::InitField()
{
    CanChange = false;
    SetText(myFormat(Value));
    LastOkStr = Text();
    switch (Langage) {
    case 0:
        StrEditNumMin = QStringLiteral("This value should be greater than ");
        StrEditNumMax = QStringLiteral("This value should be less than ");
        Warning = QStringLiteral("Warning");
        break;
    case 1:
        StrEditNumMin = QString::fromUtf8("Cette valeur doit être supérieure à ");
        StrEditNumMax = QString::fromUtf8("Cette valeur doit être inférieure à ");
        Warning = QStringLiteral("Attention");
        break;
    default:
        break;
    }
    CanChange = true;
}

void EditNum::Set(qint32 value)
{
    CanChange = false;
    // A fractional limit is met by the nearest whole number inside it.
    double v = value;
    if (HasMinimum && v < MinValue)
        v = std::ceil(MinValue);
    if (HasMaximum && v > MaxValue)
        v = std::floor(MaxValue);
    Value = fw::ToInt32(v);
    ShowSetValue();
}

void EditNum::Set(double value)
{
    CanChange = false;
    if (HasMinimum)
        value = std::max(value, MinValue);
    if (HasMaximum)
        value = std::min(value, MaxValue);
    Value = value;
    ShowSetValue();
}

void EditNum::ShowSetValue()
{
    SetText(myFormat(Value));
    // The text shown is the one accepted now: a later refused text must come
    // back to it, not to an older one.
    LastOkStr = Text();
    CanChange = true;
}

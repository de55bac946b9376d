#pragma once
// A one-line field that holds one number: it keeps the last text it
// accepted, refuses what is not a number, enforces optional limits and
// reports every accepted change through ValueChange.
#include "platform/framework/EditField.h"

#include <functional>

class EditNum : public fw::EditField {
public:
    EditNum(fw::Window& window, const QString& name, int left, int top, int width, int height);

    bool CanChange = false;
    double Value = 0.0;
    QString LastOkStr;
    bool HasMinimum = false;
    bool HasMaximum = false;
    QString formatStr;
    bool OnlyInteger = false;
    double MinValue = 0.0;
    double MaxValue = 0.0;
    bool SilentMode = false;
    QString StrEditNumMin;
    QString Warning;
    QString StrEditNumMax;
    qint32 Langage = 0;
    qint32 EditID = 0;
    double Pas = 0.0;

    // Raised after every accepted change.
    std::function<void()> ValueChange;

    void Event_TextChange();
    void Event_GotFocus();
    QString myFormat(double x) const;
    bool IsANumber(const QString& s) const;
    void InitField();
    void Set(qint32 value);
    void Set(double value);

private:
    // Shows Value as the accepted text and opens the gate again.
    void ShowSetValue();
};

#pragma once
#include <QString>

namespace fw {

// What a message box shows: one of its button sets plus one of its icons.
namespace MsgBoxButtons {
constexpr int Ok = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
} // namespace MsgBoxButtons

namespace MsgBoxIcon {
constexpr int None = 0;
constexpr int Stop = 16;
constexpr int Question = 32;
constexpr int Caution = 48;
constexpr int Note = 64;
} // namespace MsgBoxIcon

// The button the user pressed.
namespace MsgBoxAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgBoxAnswer

// A modal message box; buttons is a button set plus an icon. Returns the
// button pressed (MsgBoxAnswer).
int MsgBox(const QString& text, int buttons = MsgBoxButtons::Ok, const QString& title = QString());

// Opens the address in the user's browser.
void ShowURL(const QString& url);

} // namespace fw

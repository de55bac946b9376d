#pragma once
#include <QString>

namespace fw {

// A modal message box. buttons: 0 OK alone; +48 caution icon; 1 OK/Cancel,
// 3 Yes/No/Cancel, 4 Yes/No (added to the icon). Returns the pressed button:
// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int MsgBox(const QString& text, int buttons = 0, const QString& title = QString());

// Opens the address in the user's browser.
void ShowURL(const QString& url);

} // namespace fw

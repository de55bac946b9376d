/*
 * Forwards message boxes and URL opening to the interaction object returned by Ui().
 */
#include "platform/framework/MsgBox.h"

#include "platform/framework/Interaction.h"

namespace fw {

int MsgBox(const QString& text, int buttons, const QString& title) { return Ui().MessageBox(text, buttons, title); }

void ShowURL(const QString& url) { Ui().ShowURL(url); }

} // namespace fw

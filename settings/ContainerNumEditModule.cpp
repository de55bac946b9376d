/*
 * Forwards a numeric field's value change, by field id, to the preferences dialog's handler.
 */
#include "settings/ContainerNumEditModule.h"

#include "settings/PrefsDlg.h"

namespace ContainerNumEditModule {

// The dialog is reached through its singleton accessor, so the change always lands on the one
// dialog instance, open or not.
void CallValueChange(qint32 id) { PrefsDlg().CallValueChange(id); }

} // namespace ContainerNumEditModule

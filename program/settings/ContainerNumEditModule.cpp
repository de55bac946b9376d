/*
 * Forwards each numeric box's field id to the shared preferences dialog.
 */
#include "program/settings/ContainerNumEditModule.h"

#include "program/settings/PrefsDlg.h"

namespace ContainerNumEditModule {

void CallValueChange(qint32 id) { PrefsDlg().CallValueChange(id); }

} // namespace ContainerNumEditModule

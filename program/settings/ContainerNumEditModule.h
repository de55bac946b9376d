#pragma once
// Where every numeric entry box reports its field's accepted changes.
#include <QtGlobal>

namespace ContainerNumEditModule {

// Passes the field's id on to the preferences dialog.
void CallValueChange(qint32 id);

} // namespace ContainerNumEditModule

#pragma once
#include "platform/framework/FolderItem.h"

#include <QString>

namespace fw {

// Lets the user pick a file, or an application bundle (a folder whose name
// ends in ".app") as one item.
class OpenDialog {
public:
    FolderItemRef InitialDirectory;
    QString Title;
    // The chosen item, or nullptr when the user cancels.
    FolderItemRef ShowModal();
};

} // namespace fw

#pragma once
#include "platform/framework/FolderItem.h"

#include <QString>

namespace fw {

class SelectFolderDialog {
public:
    QString ActionButtonCaption;
    QString Title;
    QString PromptText;
    FolderItemRef InitialDirectory;
    // The chosen folder, or nullptr when the user cancels.
    FolderItemRef ShowModal();
};

} // namespace fw

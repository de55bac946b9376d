/*
 * Turns the dialog's fields into a folders-only request for ChooseFile and wraps the chosen path
 * as a FolderItem.
 */
#include "platform/framework/SelectFolderDialog.h"

#include "platform/framework/Interaction.h"

namespace fw {

FolderItemRef SelectFolderDialog::ShowModal()
{
    FileDialogRequest request;
    request.title = Title;
    request.actionButtonCaption = ActionButtonCaption;
    request.promptText = PromptText;
    request.foldersOnly = true;
    request.initialDirectory = InitialDirectory ? InitialDirectory->NativePath() : QString();
    const QString chosen = Ui().ChooseFile(request);
    // An empty answer means the user cancelled.
    return chosen.isEmpty() ? nullptr : FolderItem::FromPosix(chosen);
}

} // namespace fw

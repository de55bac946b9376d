/*
 * Asks the interaction object for a file, starting in InitialDirectory's native path when one is
 * set, and turns the chosen POSIX path into a folder item; an empty answer means the user
 * cancelled.
 */
#include "platform/framework/OpenDialog.h"

#include "platform/framework/Interaction.h"

namespace fw {

FolderItemRef OpenDialog::ShowModal()
{
    FileDialogRequest request;
    request.title = Title;
    request.initialDirectory = InitialDirectory ? InitialDirectory->NativePath() : QString();
    const QString chosen = Ui().ChooseFile(request);
    return chosen.isEmpty() ? nullptr : FolderItem::FromPosix(chosen);
}

} // namespace fw

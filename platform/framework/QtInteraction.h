#pragma once
#include "platform/framework/Interaction.h"

namespace fw {

// The seam as the user meets it: Qt dialogs, the browser, the desktop.
class QtInteraction : public Interaction {
public:
    int MessageBox(const QString& text, int buttons, const QString& title) override;
    QString ChooseFile(const FileDialogRequest& request) override;
    void RunModal(Window& window) override;
    bool PageSetup(PrinterSetup& setup) override;
    void ShowURL(const QString& url) override;
    void Launch(const QString& posixPath) override;
};

} // namespace fw

#pragma once
// The one seam through which the program meets the user: message boxes,
// file and folder dialogs, modal runs, page setup, browser and launches.
// The program installs the Qt implementation; tests install a scripted user.
#include <QString>
#include <memory>

namespace fw {

class Window;
class PrinterSetup;

struct FileDialogRequest {
    QString title;
    QString initialDirectory; // POSIX path; falls back to home when missing
    QString actionButtonCaption;
    QString promptText;
    bool foldersOnly = false; // select-folder dialog
};

class Interaction {
public:
    virtual ~Interaction() = default;
    // buttons: the framework's selector (0 OK; 48 caution + OK; 51 caution +
    // Yes/No/Cancel ...). Returns 1 OK, 2 Cancel, 6 Yes, 7 No ...
    virtual int MessageBox(const QString& text, int buttons, const QString& title) = 0;
    // A chosen absolute POSIX path, or "" when cancelled.
    virtual QString ChooseFile(const FileDialogRequest& request) = 0;
    // Runs window modally until it hides or closes.
    virtual void RunModal(Window& window) = 0;
    // Shows the page-setup dialog; true when the user accepts it.
    virtual bool PageSetup(PrinterSetup& setup) = 0;
    virtual void ShowURL(const QString& url) = 0;
    virtual void Launch(const QString& posixPath) = 0;
};

// The installed seam (never null once the program or a test has started).
Interaction& Ui();
// Installs a seam; returns the previous one.
std::unique_ptr<Interaction> InstallInteraction(std::unique_ptr<Interaction> ui);

} // namespace fw

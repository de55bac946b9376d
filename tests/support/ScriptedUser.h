#pragma once
// The scripted user: answers message boxes, file and folder dialogs, page
// setup and modal runs from queues, and records everything it was shown.
// A message box, dialog or modal run that no test announced fails the test.
#include "platform/framework/Interaction.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace fwtest {

struct ShownMessage {
    QString text;
    int buttons = 0;
    QString title;
};

class ScriptedUser : public fw::Interaction {
public:
    // The next message box is expected and answered with result.
    void ExpectMessage(int result = 1) { messageAnswers_.push_back(result); }
    // The next file or folder dialog picks posixPath ("" cancels).
    void WillChoose(const QString& posixPath) { fileAnswers_.push_back(posixPath); }
    void WillCancelDialog() { fileAnswers_.push_back(QString()); }
    // What the user does in the next modal run (it should hide the window).
    void WillDoInModal(std::function<void(fw::Window&)> action) { modalActions_.push_back(std::move(action)); }
    void WillAnswerPageSetup(bool accept)
    {
        pageSetupActions_.push_back([accept](fw::PrinterSetup&) { return accept; });
    }
    // What the user does in the next page-setup dialog; the result says
    // whether the dialog was accepted.
    void WillDoInPageSetup(std::function<bool(fw::PrinterSetup&)> action)
    {
        pageSetupActions_.push_back(std::move(action));
    }

    // Everything shown, in order.
    std::vector<ShownMessage> messages;
    std::vector<fw::FileDialogRequest> dialogs;
    std::vector<QString> urls;
    std::vector<QString> launches;
    std::vector<QString> modalRuns; // window titles

    // True when every announced answer was used.
    bool AllAnswersUsed() const;

    int MessageBox(const QString& text, int buttons, const QString& title) override;
    QString ChooseFile(const fw::FileDialogRequest& request) override;
    void RunModal(fw::Window& window) override;
    bool PageSetup(fw::PrinterSetup& setup) override;
    void ShowURL(const QString& url) override { urls.push_back(url); }
    void Launch(const QString& posixPath) override { launches.push_back(posixPath); }

private:
    std::deque<int> messageAnswers_;
    std::deque<QString> fileAnswers_;
    std::deque<std::function<void(fw::Window&)>> modalActions_;
    std::deque<std::function<bool(fw::PrinterSetup&)>> pageSetupActions_;
};

} // namespace fwtest

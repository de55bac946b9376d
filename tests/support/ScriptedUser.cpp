/*
 * Each override first records what the program showed, then takes the front of its queue as the
 * answer. When the queue is empty, it adds a non-fatal test failure and returns a neutral answer
 * so the program can go on. Tests fill the queues through the Expect and Will methods before the
 * code under test runs, and the answers are used strictly in order. AllAnswersUsed lets teardown
 * report any answers that were left over.
 */
#include "support/ScriptedUser.h"

#include "platform/framework/Window.h"

#include <gtest/gtest.h>

namespace fwtest {

bool ScriptedUser::AllAnswersUsed() const
{
    return messageAnswers_.empty() && fileAnswers_.empty() && modalActions_.empty() && pageSetupActions_.empty();
}

int ScriptedUser::MessageBox(const QString& text, int buttons, const QString& title)
{
    messages.push_back({text, buttons, title});
    if (messageAnswers_.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << text.toStdString() << "\" titled \"" << title.toStdString()
                      << "\"";
        // With no queued answer it returns 1, the same as ExpectMessage's default, so the program
        // takes its default path once the failure is logged.
        return 1;
    }
    const int answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    return answer;
}

QString ScriptedUser::ChooseFile(const fw::FileDialogRequest& request)
{
    dialogs.push_back(request);
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: \"" << request.title.toStdString() << "\"";
        // An empty string is also what WillCancelDialog queues, so an unexpected dialog reads as
        // cancelled.
        return QString();
    }
    const QString answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

void ScriptedUser::RunModal(fw::Window& window)
{
    modalRuns.push_back(window.Title());
    if (modalActions_.empty()) {
        ADD_FAILURE() << "unexpected modal run of \"" << window.Title().toStdString() << "\"";
        // Hiding the window ends the run, which is what a queued action is expected to do.
        window.Hide();
        return;
    }
    // The action is moved out and popped before it runs, so if it starts another modal run, that
    // run takes the next queued action.
    auto action = std::move(modalActions_.front());
    modalActions_.pop_front();
    action(window);
    if (window.Visible()) {
        ADD_FAILURE() << "the modal run of \"" << window.Title().toStdString() << "\" did not end";
        window.Hide();
    }
}

bool ScriptedUser::PageSetup(fw::PrinterSetup& setup)
{
    if (pageSetupActions_.empty()) {
        ADD_FAILURE() << "unexpected page-setup dialog";
        // false reports the page-setup dialog as not accepted.
        return false;
    }
    auto action = std::move(pageSetupActions_.front());
    pageSetupActions_.pop_front();
    return action(setup);
}

} // namespace fwtest

// The Qt side of the interaction seam, with the real dialogs on the offscreen
// platform: what the user does in them is done from inside their modal run.
#include "platform/framework/QtInteraction.h"

#include "platform/framework/Application.h"
#include "platform/framework/PrinterSetup.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

using namespace fw;
using namespace Qt::StringLiterals;

namespace {

// Runs action on the modal dialog of type D as soon as its modal run has
// begun. Should the dialog still be open after the action, it is closed
// (and a test that expected it closed sees that in what the call returns),
// so no test waits for a user who is not there.
template <typename D>
void InNextModal(std::function<void(D&)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        QPointer<D> dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog of the expected kind is showing";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        action(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

struct Typed {
    bool acceptEnabled = false; // the Open (or Choose) button, once typed
    QString chosen;             // what ChooseFile returned
    QString folderShown;        // the dialog's folder when it stayed open
    QStringList complaints;     // message boxes Qt showed instead
};

// Types (sets) text into the file dialog's name box and presses Return, as a
// user typing or pasting a path does.
Typed TypeIntoFileDialog(const FileDialogRequest& request, const QString& text)
{
    Typed typed;
    InNextModal<QFileDialog>([&](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(edit, nullptr);
        dialog.activateWindow();
        edit->setFocus();
        edit->setText(text);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
        ASSERT_NE(buttons, nullptr);
        typed.acceptEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
        // A message box shown instead of choosing is read and dismissed.
        QObject scope;
        QTimer::singleShot(0, &scope, [&typed] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                typed.complaints << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog.isVisible())
            typed.folderShown = dialog.directory().absolutePath();
    });
    typed.chosen = QtInteraction().ChooseFile(request);
    return typed;
}

class QtInteractionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString Path(const QString& relative) const { return tmp_.path() + u'/' + relative; }

    fwtest::TestHome home_;
    QTemporaryDir tmp_;
};

// Names that Qt's name box would read as something else, or that a shell
// would: quotes, blanks, ampersands, dollars, a leading dash, wildcards,
// letters outside ASCII.
const QString kNames[] = {
    u"My \"Quoted\" App"_s,
    u"\"leading quote"_s,
    u"two  blanks "_s,
    u"R&D"_s,
    u"$HOME"_s,
    u"cost $5"_s,
    u"-rf"_s,
    u"* and ?"_s,
    u"Été 日本"_s,
    u"back\\slash 'single'"_s,
};

TEST_F(QtInteractionTest, ChooseFile_OpenDialog_ATypedFullPathChoosesExactlyThatBundleOrFile)
{
    QDir().mkpath(Path(u"elsewhere"_s));
    for (const QString& name : kNames) {
        QDir().mkpath(Path(name + u".app/Contents/MacOS"_s));
        QFile file(Path(name + u".txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.title = u"Open an application"_s;
    request.initialDirectory = Path(u"elsewhere"_s);
    for (const QString& name : kNames) {
        for (const QString& item : QStringList{name + u".app"_s, name + u".txt"_s}) {
            SCOPED_TRACE(item.toStdString());
            const Typed typed = TypeIntoFileDialog(request, Path(item));
            EXPECT_TRUE(typed.acceptEnabled);
            EXPECT_EQ(typed.chosen, Path(item));
            EXPECT_EQ(typed.complaints, QStringList());
        }
    }
}

TEST_F(QtInteractionTest, ChooseFile_OpenDialog_ATypedPlainFolderIsEnteredNotChosen)
{
    for (const QString& name : kNames)
        QDir().mkpath(Path(name));
    FileDialogRequest request;
    request.initialDirectory = tmp_.path();
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        const Typed typed = TypeIntoFileDialog(request, Path(name));
        EXPECT_TRUE(typed.acceptEnabled);
        EXPECT_EQ(typed.chosen, QString());
        EXPECT_EQ(typed.folderShown, Path(name));
        EXPECT_EQ(typed.complaints, QStringList());
    }
}

TEST_F(QtInteractionTest, ChooseFile_SelectFolderDialog_ATypedFullPathChoosesExactlyThatFolder)
{
    QDir().mkpath(Path(u"elsewhere"_s));
    for (const QString& name : kNames)
        QDir().mkpath(Path(u"parent/"_s + name));
    FileDialogRequest request;
    request.foldersOnly = true;
    request.initialDirectory = Path(u"elsewhere"_s);
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        const Typed typed = TypeIntoFileDialog(request, Path(u"parent/"_s + name));
        EXPECT_TRUE(typed.acceptEnabled);
        EXPECT_EQ(typed.chosen, Path(u"parent/"_s + name));
        EXPECT_EQ(typed.complaints, QStringList());
    }
}

TEST_F(QtInteractionTest, ChooseFile_SelectFolderDialog_ShowsItsTitleAndPrompt)
{
    FileDialogRequest request;
    request.foldersOnly = true;
    request.title = u"Where is Sparkle.framework?"_s;
    request.promptText = u"Choose the Sparkle.framework folder, or the folder that holds it."_s;
    request.initialDirectory = tmp_.path();
    QString title;
    QString prompt;
    bool promptShown = false;
    InNextModal<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        if (auto* label = dialog.findChild<QLabel*>(u"promptText"_s)) {
            prompt = label->text();
            promptShown = label->isVisible();
        }
    });
    QtInteraction().ChooseFile(request);
    EXPECT_EQ(title, request.title);
    EXPECT_EQ(prompt, request.promptText);
    EXPECT_TRUE(promptShown);
}

TEST_F(QtInteractionTest, MessageBox_WithoutATitle_IsTitledWithTheProgramsName)
{
    const QString qtName = QCoreApplication::applicationName();
    {
        Application app(u"Tool Maker"_s);
        QString shownTitle;
        InNextModal<QMessageBox>([&shownTitle](QMessageBox& box) {
            shownTitle = box.windowTitle();
            box.done(QMessageBox::Ok);
        });
        EXPECT_EQ(QtInteraction().MessageBox(u"Saved."_s, 0, QString()), 1);
        EXPECT_EQ(shownTitle, u"Tool Maker"_s);
    }
    QCoreApplication::setApplicationName(qtName);
}

TEST_F(QtInteractionTest, PageSetup_WithoutAPrinter_ShowsTheDialogAndKeepsWhatTheUserChose)
{
    auto previous = InstallInteraction(std::make_unique<QtInteraction>());
    PrinterSetup setup; // the tests run without printers
    ASSERT_FALSE(setup.Landscape());
    EXPECT_THROW(setup.Width(), PrinterError) << "no page to read before the user has set one up";
    InNextModal<QPageSetupDialog>([](QPageSetupDialog& dialog) {
        auto* landscape = dialog.findChild<QRadioButton*>(u"landscape"_s);
        ASSERT_NE(landscape, nullptr);
        landscape->click();
        dialog.accept();
    });
    EXPECT_TRUE(setup.PageSetupDialog());
    EXPECT_TRUE(setup.Landscape());
    EXPECT_GT(setup.Width(), setup.Height());
    EXPECT_EQ(setup.HorizontalResolution(), 72);
    InstallInteraction(std::move(previous));
}

} // namespace

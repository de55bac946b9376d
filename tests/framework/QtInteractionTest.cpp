// The Qt side of the interaction seam, with the real dialogs on the offscreen
// platform: what the user does in them is done from inside their modal run.
#include "platform/framework/QtInteraction.h"

#include "platform/framework/Application.h"
#include "platform/framework/MsgBox.h"
#include "platform/framework/PrinterSetup.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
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

// The open dialog's Size and Date Modified cells of one file, as its detail
// view shows them.
struct FileCells {
    QString size;
    QString modified;
};

FileCells CellsInOpenDialog(const QString& folder, const QString& name)
{
    FileCells cells;
    InNextModal<QFileDialog>([&](QFileDialog& dialog) {
        const auto* view = dialog.findChild<QTreeView*>(u"treeView"_s);
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        QModelIndex item;
        // The folder is read in the background.
        const bool listed = QTest::qWaitFor([&] {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex at = model->index(row, 0, root);
                if (at.data().toString() == name && !at.siblingAtColumn(1).data().toString().isEmpty()) {
                    item = at;
                    return true;
                }
            }
            return false;
        });
        ASSERT_TRUE(listed) << "the dialog never listed " << name.toStdString();
        cells.size = item.siblingAtColumn(1).data().toString();
        cells.modified = item.siblingAtColumn(3).data().toString();
    });
    FileDialogRequest request;
    request.initialDirectory = folder;
    QtInteraction().ChooseFile(request);
    return cells;
}

TEST_F(QtInteractionTest, ChooseFile_OpenDialog_ShowsSizesAndDatesInTheInterfaceLanguage)
{
    QFile file(Path(u"Notes.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(1536, 'x')), 1536);
    ASSERT_TRUE(file.flush());
    const QDateTime modified(QDate(2024, 3, 9), QTime(14, 5));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    const QLocale found;
    const auto restore = qScopeGuard([&found] {
        Application::SetLanguage(u"en"_s);
        QLocale::setDefault(found);
    });
    const QLocale english(QLocale::English);
    const struct {
        QString code;
        QLocale::Language language;
    } cases[] = {{u"fr"_s, QLocale::French}, {u"de"_s, QLocale::German}, {u"en"_s, QLocale::English}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        Application::SetLanguage(c.code);
        const QLocale locale;
        EXPECT_EQ(locale.language(), c.language);
        const FileCells cells = CellsInOpenDialog(tmp_.path(), u"Notes.txt"_s);
        EXPECT_EQ(cells.size, locale.formattedDataSize(1536));
        EXPECT_EQ(cells.modified, locale.toString(modified, QLocale::ShortFormat));
        if (c.language != QLocale::English) {
            EXPECT_NE(cells.modified, english.toString(modified, QLocale::ShortFormat));
            // Swiss German writes a decimal point, as English does.
            if (locale.decimalPoint() != english.decimalPoint()) {
                EXPECT_NE(cells.size, english.formattedDataSize(1536));
            }
        }
    }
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

// The widest line a label draws its plain text in, at its present width.
qreal WidestLaidOutLine(const QLabel& label)
{
    qreal widest = 0;
    for (const QString& paragraph : label.text().split(u'\n')) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label.contentsRect().width());
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return widest;
}

// Messages as the program words them, "<path>: <why>" among them.
TEST_F(QtInteractionTest, MessageBox_TheTextFitsTheBoxAndCopiesAsGiven_ALongPathWrapsAShortTextIsShownAsIs)
{
    // Folders, then one name too long for a line by itself: 400 characters
    // without a blank.
    QString longPath = u"/Volumes/Build"_s;
    while (longPath.size() < 240)
        longPath += u"/Feedwright-nightly-2024-03-09"_s;
    longPath += u'/';
    longPath += QString(400 - longPath.size() - 4, u'n') + u".app"_s;
    ASSERT_EQ(longPath.size(), 400);
    const struct {
        QString text;
        bool shownAsIs;
    } cases[] = {
        {longPath + u": the file could not be read."_s, false},
        {u"Saved."_s, true},
        {u"/Users/me/Documents/Report.pdf: permission denied."_s, true},
        {u"Two lines,\nthe second with a path: /Applications/Feedwright.app"_s, true},
    };

    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString clipboardFound = clipboard->text();
    const auto restore = qScopeGuard([&] { clipboard->setText(clipboardFound); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString shown;
        QString copied;
        InNextModal<QMessageBox>([&](QMessageBox& box) {
            auto* label = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(box.rect().contains(label->geometry()));
            EXPECT_LE(WidestLaidOutLine(*label), label->contentsRect().width());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            shown = label->text();
            // The user selects the whole text and copies it.
            QTest::keySequence(label, QKeySequence::SelectAll);
            QTest::keySequence(label, QKeySequence::Copy);
            copied = clipboard->text();
        });
        QtInteraction().MessageBox(c.text, MsgBoxIcon::Stop, u"Feedwright"_s);
        EXPECT_EQ(copied, c.text);
        if (c.shownAsIs) {
            EXPECT_EQ(shown, c.text);
        }
    }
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

#include "platform/framework/QtInteraction.h"

#include "platform/framework/MsgBox.h"

#include "platform/framework/Application.h"
#include "platform/framework/LocaleFileModel.h"
#include "platform/framework/PrinterSetup.h"
#include "platform/framework/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace fw {

namespace {
QString StartFolder(const QString& wanted)
{
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir())
        return wanted;
    return QDir::homePath();
}

bool IsBundle(const QString& path)
{
    return path.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) && QFileInfo(path).isDir();
}

// The open and select-folder dialogs. In the open dialog a bundle is one
// item: choosing it, by a click on Open or a typed path, picks it instead of
// entering it. A full path typed or pasted into the file-name box chooses
// exactly the item it names, whatever the name holds: Qt reads quoted text
// in that box as a list of names, so such a path is taken here first.
class ChooseDialog : public QFileDialog {
public:
    ChooseDialog(QWidget* parent, const QString& title, const QString& folder, bool foldersOnly)
        : QFileDialog(parent, title, folder), foldersOnly_(foldersOnly)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        if (foldersOnly) {
            setFileMode(QFileDialog::Directory);
            setOption(QFileDialog::ShowDirsOnly);
        } else {
            setFileMode(QFileDialog::ExistingFile);
        }
        // Sizes and dates in the interface language's locale. The dialog
        // owns the model.
        setProxyModel(new LocaleFileModel(this));
        nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            acceptButton_ = box->button(QDialogButtonBox::Open);
        // Qt enables the button from its own reading of the box, which a
        // quote throws off; connected after Qt's, this has the last word.
        if (nameEdit_ && acceptButton_) {
            connect(nameEdit_, &QLineEdit::textChanged, this, [this] {
                if (!TypedPath().isEmpty())
                    acceptButton_->setEnabled(true);
            });
        }
    }

    // The item chosen, when this dialog chose it rather than Qt.
    QString chosen;

    void accept() override
    {
        if (const QString typed = TypedPath(); !typed.isEmpty()) {
            TakeTyped(typed);
            return;
        }
        const QStringList files = selectedFiles();
        if (!foldersOnly_ && files.size() == 1 && IsBundle(files.constFirst())) {
            Choose(files.constFirst());
            return;
        }
        QFileDialog::accept();
    }

    void Choose(const QString& path)
    {
        chosen = QDir::cleanPath(path);
        QDialog::accept();
    }

private:
    // The existing item named by a full path in the file-name box, or "".
    QString TypedPath() const
    {
        const QString text = nameEdit_ ? nameEdit_->text() : QString();
        if (!text.startsWith(u'/'))
            return QString();
        const QString path = QDir::cleanPath(text);
        return QFileInfo::exists(path) ? path : QString();
    }

    void TakeTyped(const QString& path)
    {
        const bool folder = QFileInfo(path).isDir();
        if (foldersOnly_) {
            // A file names no folder: nothing to choose, as in Qt's own box.
            if (folder)
                Choose(path);
        } else if (folder && !IsBundle(path)) {
            // A plain folder is entered, as Qt does.
            setDirectory(path);
            nameEdit_->clear();
        } else {
            Choose(path);
        }
    }

    const bool foldersOnly_;
    QLineEdit* nameEdit_ = nullptr;
    QPushButton* acceptButton_ = nullptr;
};

// A break opportunity that shows nothing.
constexpr QChar kZeroWidthSpace(0x200B);

// run, a stretch without a blank, with break opportunities: after each '/'
// and ':', and every few characters in a piece between them that is wider
// than half of width.
QString BreakableRun(const QString& run, const QFontMetrics& metrics, int width)
{
    constexpr int kCharactersAPiece = 10;
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < run.size(); ++i) {
        if ((run[i] == u'/' || run[i] == u':') && !run[i + 1].isMark()) {
            pieces << run.mid(from, i + 1 - from);
            from = i + 1;
        }
    }
    pieces << run.mid(from);
    QStringList broken;
    for (const QString& piece : std::as_const(pieces)) {
        if (metrics.horizontalAdvance(piece) <= width / 2) {
            broken << piece;
            continue;
        }
        // Whole characters, as the user sees them.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype start = 0;
        int count = 0;
        for (qsizetype at = characters.toNextBoundary(); at != -1 && at < piece.size();
             at = characters.toNextBoundary()) {
            if (++count == kCharactersAPiece) {
                broken << piece.mid(start, at - start);
                start = at;
                count = 0;
            }
        }
        broken << piece.mid(start);
    }
    return broken.join(kZeroWidthSpace);
}

// text as a message box shows it. Qt's label wraps only between words, so a
// run without a blank that is wider than width (a long path) widens the box,
// past the screen's edge when long enough, where it is cut: such a run gets
// break opportunities that show nothing. Every other run, and a text that
// already holds the break character, stay exactly as they are, so what is
// copied from the box can be told from what was added.
QString BreakableForDisplay(const QString& text, const QFontMetrics& metrics, int width)
{
    if (text.contains(kZeroWidthSpace))
        return text;
    QString shown;
    qsizetype start = 0;
    while (start < text.size()) {
        const bool blank = text[start].isSpace();
        qsizetype end = start + 1;
        while (end < text.size() && text[end].isSpace() == blank)
            ++end;
        const QString run = text.mid(start, end - start);
        shown += !blank && metrics.horizontalAdvance(run) > width ? BreakableRun(run, metrics, width) : run;
        start = end;
    }
    return shown;
}
} // namespace

int QtInteraction::MessageBox(const QString& text, int buttons, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    // A window shown meanwhile (the splash giving way) must not bury it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText);
    // The width Qt wraps a message at: half the screen's, 500 pixels at most.
    const QScreen* screen = box.screen();
    const int wrapWidth = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    const QString shown = BreakableForDisplay(text, box.fontMetrics(), wrapWidth);
    box.setText(shown);
    if (shown != text) {
        // The text can be selected and copied: what lands on the clipboard,
        // or in the selection, is the message itself without the breaks.
        QClipboard* clipboard = QGuiApplication::clipboard();
        QObject::connect(clipboard, &QClipboard::changed, &box, [clipboard, &text](QClipboard::Mode mode) {
            QString copied = clipboard->text(mode);
            if (!copied.contains(kZeroWidthSpace))
                return;
            copied.remove(kZeroWidthSpace);
            if (text.contains(copied))
                clipboard->setText(copied, mode);
        });
    }
    box.setWindowTitle(title.isEmpty() ? Application::Name() : title);
    const int icon = buttons & 0xF0;
    box.setIcon(icon == MsgBoxIcon::Stop       ? QMessageBox::Critical
                : icon == MsgBoxIcon::Question ? QMessageBox::Question
                : icon == MsgBoxIcon::Caution  ? QMessageBox::Warning
                : icon == MsgBoxIcon::Note     ? QMessageBox::Information
                                               : QMessageBox::NoIcon);
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (buttons & 0x0F) {
    case MsgBoxButtons::OkCancel:
        choices = {{QMessageBox::Ok, MsgBoxAnswer::Ok}, {QMessageBox::Cancel, MsgBoxAnswer::Cancel}};
        break;
    case MsgBoxButtons::AbortRetryIgnore:
        choices = {{QMessageBox::Abort, MsgBoxAnswer::Abort},
                   {QMessageBox::Retry, MsgBoxAnswer::Retry},
                   {QMessageBox::Ignore, MsgBoxAnswer::Ignore}};
        break;
    case MsgBoxButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, MsgBoxAnswer::Yes},
                   {QMessageBox::No, MsgBoxAnswer::No},
                   {QMessageBox::Cancel, MsgBoxAnswer::Cancel}};
        break;
    case MsgBoxButtons::YesNo:
        choices = {{QMessageBox::Yes, MsgBoxAnswer::Yes}, {QMessageBox::No, MsgBoxAnswer::No}};
        break;
    case MsgBoxButtons::RetryCancel:
        choices = {{QMessageBox::Retry, MsgBoxAnswer::Retry}, {QMessageBox::Cancel, MsgBoxAnswer::Cancel}};
        break;
    default:
        choices = {{QMessageBox::Ok, MsgBoxAnswer::Ok}};
        break;
    }
    for (const auto& c : choices)
        box.addButton(c.button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const auto& c : choices)
        if (c.button == pressed)
            return c.result;
    // Closed without a button: OK alone, or Cancel.
    return (buttons & 0x0F) == MsgBoxButtons::Ok ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
}

QString QtInteraction::ChooseFile(const FileDialogRequest& request)
{
    ChooseDialog dialog(QApplication::activeWindow(), request.title, StartFolder(request.initialDirectory),
                        request.foldersOnly);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!request.actionButtonCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.actionButtonCaption);
    // The prompt says what is asked for, under the dialog's own rows: the
    // title alone is not on screen where no window manager draws it.
    if (!request.promptText.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* prompt = new QLabel(request.promptText, &dialog);
            prompt->setObjectName(QStringLiteral("promptText"));
            prompt->setWordWrap(true);
            grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (!request.foldersOnly) {
        // A bundle double-clicked is chosen instead of entered.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog](const QString& dir) {
            if (IsBundle(dir))
                dialog.Choose(dir);
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (!dialog.chosen.isEmpty())
        return dialog.chosen;
    return dialog.selectedFiles().isEmpty() ? QString() : dialog.selectedFiles().constFirst();
}

void QtInteraction::RunModal(Window& window)
{
    if (!window.Visible())
        return;
    QEventLoop loop;
    auto previous = window.onHidden;
    window.onHidden = [&loop, previous] {
        if (previous)
            previous();
        loop.quit();
    };
    loop.exec(QEventLoop::DialogExec);
    window.onHidden = previous;
}

bool QtInteraction::PageSetup(PrinterSetup& setup)
{
    QPageSetupDialog dialog(&setup.Printer(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void QtInteraction::ShowURL(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

void QtInteraction::Launch(const QString& posixPath) { QDesktopServices::openUrl(QUrl::fromLocalFile(posixPath)); }

} // namespace fw

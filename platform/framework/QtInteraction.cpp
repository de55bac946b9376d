#include "platform/framework/QtInteraction.h"

#include "platform/framework/PrinterSetup.h"
#include "platform/framework/Window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QUrl>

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

// An open dialog in which a bundle is one item: choosing it, by a click on
// Open or a typed path, picks it instead of entering it.
class BundleOpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString bundle;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && IsBundle(files.constFirst())) {
            bundle = QDir::cleanPath(files.constFirst());
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

int QtInteraction::MessageBox(const QString& text, int buttons, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    // A window shown meanwhile (the splash giving way) must not bury it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Feedwright") : title);
    const int icon = buttons & 0xF0;
    box.setIcon(icon == 16 ? QMessageBox::Critical
                : icon == 32 ? QMessageBox::Question
                : icon == 48 ? QMessageBox::Warning
                : icon == 64 ? QMessageBox::Information
                             : QMessageBox::NoIcon);
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (buttons & 0x0F) {
    case 1:
        choices = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}};
        break;
    case 2:
        choices = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
        break;
    case 3:
        choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
        break;
    case 4:
        choices = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}};
        break;
    case 5:
        choices = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}};
        break;
    default:
        choices = {{QMessageBox::Ok, 1}};
        break;
    }
    for (const auto& c : choices)
        box.addButton(c.button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const auto& c : choices)
        if (c.button == pressed)
            return c.result;
    return (buttons & 0x0F) == 0 ? 1 : 2;
}

QString QtInteraction::ChooseFile(const FileDialogRequest& request)
{
    BundleOpenDialog dialog(QApplication::activeWindow(), request.title, StartFolder(request.initialDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!request.actionButtonCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.actionButtonCaption);
    if (request.foldersOnly) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
    // An application bundle is one item: opening it chooses it instead of
    // entering it, whether double-clicked, opened with the button or typed.
    dialog.setFileMode(QFileDialog::ExistingFile);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog](const QString& dir) {
        if (IsBundle(dir)) {
            dialog.bundle = QDir::cleanPath(dir);
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        }
    });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (!dialog.bundle.isEmpty())
        return dialog.bundle;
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

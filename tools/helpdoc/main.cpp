// Turns one help text (Markdown) into a PDF page set, for the help documents
// that sit beside the built bundle.
//
//     helpdoc SOURCE.md OUTPUT.pdf
//
// Runs without a display (QT_QPA_PLATFORM=offscreen); writes OUTPUT.pdf
// through a temporary name, so a failed run leaves no half document.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "helpdoc: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: helpdoc SOURCE.md OUTPUT.pdf"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read ") + args.at(1));
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'DejaVu Sans Mono'; }"));
    doc.setMarkdown(markdown);

    // The first heading is the document's title.
    QString title = markdown.section(u'\n', 0, 0);
    if (title.startsWith(QLatin1String("# ")))
        title = title.mid(2).trimmed();

    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("cannot write ") + args.at(2));
    {
        QPdfWriter writer(&out);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Feedwright"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        writer.setResolution(300);
        doc.print(&writer);
    }
    if (!out.commit())
        return Fail(QStringLiteral("cannot write ") + args.at(2));
    return 0;
}

// A second yardstick, for context: the minimal window of reference.cpp with
// one line of text in the splash's type (Arial, bold italic, 24 pixels).
// Any text costs a Qt program its font set-up (reading the font
// configuration, the font list, the first typeface); the splash shows text,
// the plain reference does not.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(500, 162);
    QLabel line(QStringLiteral("Wellcome in Feedwright !"), &window);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setBold(true);
    font.setItalic(true);
    line.setFont(font);
    line.setGeometry(20, 20, 460, 40);
    window.show();
    return QApplication::exec();
}

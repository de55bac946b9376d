// The yardstick for start-up time: the least a Qt Widgets program does to
// show one window. It is the size of Feedwright's splash and painted in a
// solid colour, so first-paint can tell when it has been drawn.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(500, 162);
    window.show();
    return QApplication::exec();
}

#pragma once
// Start-up tuning. The program's splash must paint within 1.5 times the time
// a minimal Qt Widgets window takes to paint (bench/startup/startup-bench
// measures both). Each piece here gets the result the plain Qt road gets (the
// same fonts and faces, the same pixels, the same text in the same widgets)
// sooner, by leaving out work the first paint does not need or by doing work
// when its widget comes on screen. Nothing here changes what the program shows
// or does, and each piece has a test that holds it to the plain road's result.
#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace fw::startup {

// Reads the system's font configuration and makes it the one Qt and
// InstalledFamily use, before either asks. fontconfig's own first start
// also parses every template of its conf.avail folder, only to describe
// them to fc-conflist. Left to fontconfig when the configuration cannot be
// read this way (it then falls back as usual). True when it was read here.
// Called before the Qt application is made. It does by hand what fontconfig
// does for itself, and stays because the start-up misses its goal without it.
bool LoadFontConfiguration();

// The family to ask Qt for. A family the system lacks ("Arial" on most
// Linux desktops, or a generic name such as "Sans Serif") is put to the font
// configuration once, and the family it stands in with is named directly:
// asked for the missing one, Qt sorts every installed font for it when the
// first text is laid out, and ends up with the same face, later.
QString InstalledFamily(const QString& family);

// The application's default type named by the installed family that stands
// in for it (without a desktop theme Qt's default is the generic "Sans
// Serif"). Called once the Qt application exists.
void NameTheDefaultFamily();

// A JPEG file decoded straight into an image's pixels, or a null image when
// the file is for Qt's own reader (see Picture::FromFile).
QImage DecodeJpeg(const QString& posixPath);

// A top-level widget shown while the program opens (the splash) is drawn now,
// as it is shown, rather than when the rest of the Open event is done.
// Elsewhere nothing happens.
void DrawIfOpening(QWidget* window);

// Runs work each time widget is about to come on screen: work for a widget
// nobody sees yet (a hidden window's fields) waits until then.
void WhenShown(QWidget* widget, std::function<void()> work);

// A control's widget is given its bounds right after it is made: marked as
// sized, it is not first fitted to its size hint when shown, which would lay
// out its text for nothing.
void TakeBoundsAsGiven(QWidget* widget);

} // namespace fw::startup

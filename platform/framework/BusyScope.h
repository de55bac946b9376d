#pragma once
#include <QObject>

namespace fw {

// The program waits on its UI thread, however long a tool it runs takes, and
// its windows freeze meanwhile. For as long as the scope lasts they show a
// busy cursor. What the user does on them meanwhile (clicks, keys, menu
// shortcuts, the close box) queues up in the window system; the scope's end
// takes all of it in and drops it, so nothing done on a frozen window is
// acted on once the program wakes. A window that opens while that happens (a
// message box with a loop of its own) takes input as usual.
class BusyScope : public QObject {
public:
    BusyScope();
    ~BusyScope() override;
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown_ = false;    // a GUI application shows the cursor
    bool dropping_ = false; // the queued input is being taken in
    int loopLevel_ = 0;     // the event loop that input is dropped in
};

} // namespace fw

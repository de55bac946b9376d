#pragma once
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace fw {

class Window;

// A timer control: mode 0 off, 1 single shot, 2 multiple.
class Timer {
public:
    Timer(Window& window, QString name, int mode, int periodMs);
    ~Timer();
    QString Name() const { return name_; }
    int Mode() const { return mode_; }
    void SetMode(int mode);
    int Period() const { return period_; }
    void SetPeriod(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Fires as if the period ran out (tests).
    void Fire();

    std::function<void()> Action;

private:
    void Restart();
    QString name_;
    int mode_;
    int period_;
    bool enabled_ = false;
    std::unique_ptr<QTimer> timer_;
};

} // namespace fw

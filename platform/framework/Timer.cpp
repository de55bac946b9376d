/*
 * Wraps a QTimer whose timeout calls Fire. Every setter stores its value and then calls Restart,
 * which stops the QTimer and starts it again only when the timer is enabled and its mode is not 0.
 * Fire runs Action through Dispatch.
 */
#include "platform/framework/Timer.h"

#include "platform/framework/Dispatch.h"

#include <QTimer>

namespace fw {

Timer::Timer(Window&, QString name, int mode, int periodMs)
    : name_(std::move(name)), mode_(mode), period_(periodMs), timer_(std::make_unique<QTimer>())
{
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
}

Timer::~Timer() = default;

void Timer::SetMode(int mode)
{
    mode_ = mode;
    Restart();
}

void Timer::SetPeriod(int ms)
{
    period_ = ms;
    Restart();
}

void Timer::SetEnabled(bool on)
{
    enabled_ = on;
    Restart();
}

void Timer::Restart()
{
    timer_->stop();
    // Mode 0 or disabled leaves the QTimer stopped. Mode 2 repeats every period_.
    if (!enabled_ || mode_ == 0)
        return;
    timer_->setSingleShot(mode_ == 1);
    timer_->start(period_);
}

void Timer::Fire()
{
    if (!enabled_ || mode_ == 0)
        return;
    if (mode_ == 1) {
        // A single shot turns itself off, as the platform's timer does.
        timer_->stop();
        // Once mode_ is 0, a later SetEnabled(true) does not start the timer until a new mode is
        // set.
        mode_ = 0;
    }
    Dispatch(Action);
}

} // namespace fw

/*
 * Runs one shared timer that fires every stepMs while any object holds it, and moves each
 * SteppedAnimation from those steps. An animation that runs once its component is complete records
 * the clock's now() as its start, holds the clock and listens to stepped(). Each step then sets
 * its value from the time since that start, and after its last loop it releases the clock and
 * stops listening. In manual mode the timer stays off and advance() moves the time instead, so
 * tests can step animations by exact amounts.
 */
#include "widgets/motion_clock.h"

#include <cmath>

MotionClock *MotionClock::instance()
{
    // Made on first use; every later call returns the same object.
    static MotionClock *clock = new MotionClock;
    return clock;
}

MotionClock::MotionClock()
{
    m_elapsed.start();
    m_timer.setInterval(stepMs);
    // A precise timer keeps the 50 ms steps even, where the default coarse timer may let each one
    // drift by a few milliseconds.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MotionClock::step);
}

void MotionClock::hold(const QObject *holder)
{
    // The holders are a set, so holding twice counts once and a single release frees the holder.
    m_holders.insert(holder);
    // In manual mode holding starts nothing, because steps come only from advance().
    if (!m_manual && !m_timer.isActive())
        m_timer.start();
}

void MotionClock::release(const QObject *holder)
{
    m_holders.remove(holder);
    // The timer stops with the last holder; removing an object that is not in the set changes
    // nothing.
    if (m_holders.isEmpty())
        m_timer.stop();
}

qint64 MotionClock::now() const
{
    return m_manual ? m_now : m_elapsed.elapsed();
}

void MotionClock::setManual(bool manual)
{
    m_manual = manual;
    // Either way m_now takes the real elapsed time, so manual time carries on from where real time
    // stood.
    m_now = m_elapsed.elapsed();
    if (manual)
        m_timer.stop();
    else if (!m_holders.isEmpty())
        m_timer.start();
}

void MotionClock::advance(qint64 ms)
{
    m_now += ms;
    // Without holders the time still moves on, but nothing is stepped, as when the timer is
    // stopped.
    if (!m_holders.isEmpty())
        emit stepped(m_now);
}

void MotionClock::step()
{
    emit stepped(m_elapsed.elapsed());
}

SteppedAnimation::SteppedAnimation(QObject *parent) : QObject(parent) {}

SteppedAnimation::~SteppedAnimation()
{
    // Called even if it never held the clock; the set then has nothing to remove.
    MotionClock::instance()->release(this);
}

void SteppedAnimation::setFrom(double from)
{
    if (m_from == from)
        return;
    m_from = from;
    emit fromChanged();
    // Until its first run, value follows from, as the header promises.
    if (!m_begun)
        setValue(from);
}

void SteppedAnimation::setTo(double to)
{
    if (m_to == to)
        return;
    m_to = to;
    emit toChanged();
}

void SteppedAnimation::setDuration(int duration)
{
    if (m_duration == duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void SteppedAnimation::setEasing(const QEasingCurve &easing)
{
    if (m_easing == easing)
        return;
    m_easing = easing;
    emit easingChanged();
}

void SteppedAnimation::setLoops(int loops)
{
    if (m_loops == loops)
        return;
    m_loops = loops;
    emit loopsChanged();
}

void SteppedAnimation::setAlternate(bool alternate)
{
    if (m_alternate == alternate)
        return;
    m_alternate = alternate;
    emit alternateChanged();
}

void SteppedAnimation::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    // Between classBegin and componentComplete only the flag is kept, so the start waits until
    // every property from QML is set.
    if (!m_complete) {
        emit runningChanged();
        return;
    }
    if (running)
        begin();
    else
        MotionClock::instance()->release(this);
    emit runningChanged();
}

void SteppedAnimation::restart()
{
    // When it is not running or not yet complete, setRunning starts it or defers the start;
    // otherwise begin() starts over from the current time.
    if (!m_running || !m_complete) {
        setRunning(true);
        return;
    }
    begin();
}

void SteppedAnimation::componentComplete()
{
    m_complete = true;
    if (m_running)
        begin();
}

void SteppedAnimation::begin()
{
    MotionClock *clock = MotionClock::instance();
    m_begun = true;
    // In manual mode this is m_now, so the start lines up with the times later passed to
    // advance().
    m_startedAt = clock->now();
    // Held before anything else hears of the start: the first step is the next one.
    clock->hold(this);
    // Dropping any old connection first keeps a restart from connecting onStep twice.
    disconnect(clock, &MotionClock::stepped, this, nullptr);
    connect(clock, &MotionClock::stepped, this, &SteppedAnimation::onStep);
    // The value jumps to the start at once: with from 0, to 1 and a linear curve it becomes 0.
    setValue(valueAt(0));
}

void SteppedAnimation::onStep(qint64 now)
{
    if (!m_running)
        return;
    // Example: started at 1000 and stepped at 1130, the elapsed time is 130 ms.
    const qint64 elapsed = now - m_startedAt;
    setValue(valueAt(elapsed));
    if (isOverAt(elapsed)) {
        m_running = false;
        MotionClock::instance()->release(this);
        disconnect(MotionClock::instance(), &MotionClock::stepped, this, nullptr);
        emit runningChanged();
        emit finished();
    }
}

bool SteppedAnimation::isOverAt(qint64 elapsed) const
{
    if (m_loops == Infinite)
        return false;
    // A duration of 0 or less ends at the first step. With duration 250 and loops 3, it is over
    // from elapsed 750; loops of 0 count as one run.
    return m_duration <= 0 || elapsed >= qint64(m_duration) * std::max(1, m_loops);
}

double SteppedAnimation::valueAt(qint64 elapsed) const
{
    const int loops = std::max(1, m_loops);
    qint64 run = 0;
    double position = 1;
    if (m_duration > 0 && !isOverAt(elapsed)) {
        // Example: duration 250 and elapsed 600 give run 2 and position 0.4.
        run = elapsed / m_duration;
        position = double(elapsed % m_duration) / m_duration;
    } else {
        // Over: where the last run ends.
        run = m_loops == Infinite ? 0 : loops - 1;
    }
    const bool backwards = m_alternate && run % 2 == 1;
    const double progress = m_easing.valueForProgress(backwards ? 1 - position : position);
    return m_from + (m_to - m_from) * progress;
}

void SteppedAnimation::setValue(double value)
{
    // An exact comparison spares bindings a valueChanged when a step lands on the same value.
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}

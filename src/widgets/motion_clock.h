#pragma once
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// One clock for everything that moves by itself (the notice strip, spinners, shimmers, the
// pulsing badges, the carousel, the splash): a step every 50 ms, the strip's own pace, while
// anything holds it. Whatever moves on a page then moves in the same steps, so the window
// draws one frame a step however many things move, where Qt Quick's animations would each ask
// for frames as fast as the renderer gives them.
class MotionClock : public QObject {
    Q_OBJECT
public:
    static MotionClock *instance();

    static constexpr int stepMs = 50;

    // The clock runs while at least one holder holds it.
    void hold(const QObject *holder);
    void release(const QObject *holder);
    bool isRunning() const { return m_timer.isActive(); }
    // Milliseconds since the clock was made, as of the last step (or now, while stopped).
    qint64 now() const;

    // Tests: no timer; steps come from advance() alone, each `ms` later than the one before.
    void setManual(bool manual);
    void advance(qint64 ms);

signals:
    void stepped(qint64 now);

private:
    MotionClock();
    void step();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QSet<const QObject *> m_holders;
    qint64 m_now = 0;
    bool m_manual = false;
};

// A number that moves from `from` to `to` over `duration` on the motion clock, along an easing
// curve, for `loops` runs (SteppedAnimation.Infinite: without end), every other run backwards
// when `alternate` is set. Bind what moves to `value` (`from` until it first runs). It stops
// where it is when `running` turns false and starts over from `from` when it turns true
// again, as an Animation does.
class SteppedAnimation : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double from READ from WRITE setFrom NOTIFY fromChanged)
    Q_PROPERTY(double to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(QEasingCurve easing READ easing WRITE setEasing NOTIFY easingChanged)
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(bool alternate READ alternate WRITE setAlternate NOTIFY alternateChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    enum Loops { Infinite = -1 };
    Q_ENUM(Loops)

    explicit SteppedAnimation(QObject *parent = nullptr);
    ~SteppedAnimation() override;

    double from() const { return m_from; }
    void setFrom(double from);
    double to() const { return m_to; }
    void setTo(double to);
    int duration() const { return m_duration; }
    void setDuration(int duration);
    QEasingCurve easing() const { return m_easing; }
    void setEasing(const QEasingCurve &easing);
    int loops() const { return m_loops; }
    void setLoops(int loops);
    bool alternate() const { return m_alternate; }
    void setAlternate(bool alternate);
    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    double value() const { return m_value; }

    Q_INVOKABLE void start() { setRunning(true); }
    Q_INVOKABLE void stop() { setRunning(false); }
    Q_INVOKABLE void restart();

    // The value `elapsed` ms after the start.
    double valueAt(qint64 elapsed) const;
    bool isOverAt(qint64 elapsed) const;

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void fromChanged();
    void toChanged();
    void durationChanged();
    void easingChanged();
    void loopsChanged();
    void alternateChanged();
    void runningChanged();
    void valueChanged();
    // Ran its last loop to the end.
    void finished();

private:
    void begin();
    void onStep(qint64 now);
    void setValue(double value);

    double m_from = 0;
    double m_to = 1;
    int m_duration = 250;
    QEasingCurve m_easing;
    int m_loops = 1;
    bool m_alternate = false;
    bool m_running = false;
    bool m_complete = true;
    bool m_begun = false;
    qint64 m_startedAt = 0;
    double m_value = 0;
};

#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

// A periodic tick. Screens count with it; tests give their own and tick by hand.
class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void tick();
};

class TimerTickSource final : public TickSource {
    Q_OBJECT
public:
    explicit TimerTickSource(QObject *parent = nullptr) : TickSource(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Makes a tick source for `owner`, a child of it. Empty: a timer's; tests give a maker of
// sources they tick by hand.
using TickMaker = std::function<TickSource *(QObject *owner)>;

inline TickSource *makeTicks(const TickMaker &maker, QObject *owner)
{
    TickSource *ticks = maker ? maker(owner) : nullptr;
    if (!ticks)
        return new TimerTickSource(owner);
    ticks->setParent(owner);
    return ticks;
}

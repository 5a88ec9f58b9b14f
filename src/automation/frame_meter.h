#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <atomic>

// The frames a window drew and how long drawing them took, from the end of its animation step
// to the swap (polish, sync, render, swap): what bench_idle reads through the automation hook,
// and from its own reference windows. Counted where the signals come from, so the render
// thread of a threaded loop counts its own frames.
class FrameMeter : public QObject {
public:
    explicit FrameMeter(QQuickWindow *window) : QObject(window)
    {
        m_clock.start();
        connect(
            window, &QQuickWindow::afterAnimating, this, [this] { m_begun.store(m_clock.nsecsElapsed()); },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const qint64 begun = m_begun.exchange(-1);
                if (begun >= 0)
                    m_drawingNs += m_clock.nsecsElapsed() - begun;
                ++m_frames;
            },
            Qt::DirectConnection);
    }

    qint64 frames() const { return m_frames.load(); }
    double drawingMs() const { return double(m_drawingNs.load()) / 1e6; }

private:
    QElapsedTimer m_clock;
    std::atomic<qint64> m_begun{-1};
    std::atomic<qint64> m_frames{0};
    std::atomic<qint64> m_drawingNs{0};
};

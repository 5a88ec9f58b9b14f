#pragma once
// The gate of a button whose action a quick second tap would repeat (a receipt printed
// twice, a share sheet or another application opened twice): shut while the action runs and
// for a rest after it ends. A job to a printer on the shop's network ends in some 45 ms, well
// inside a double tap, so the run alone does not stop the second tap.
#include <QElapsedTimer>

#include <chrono>

class OneShot {
public:
    static constexpr std::chrono::milliseconds defaultRest{1000};

    explicit OneShot(std::chrono::milliseconds rest = defaultRest) : m_rest(rest) {}

    bool isRunning() const { return m_running; }
    // Neither running nor resting: a tap now starts the action.
    bool isOpen() const { return !m_running && (!m_ended.isValid() || m_ended.elapsed() >= m_rest.count()); }
    // Starts a run; false (and nothing changes) while shut.
    bool begin()
    {
        if (!isOpen())
            return false;
        m_running = true;
        return true;
    }
    // The run ended, however it did: the rest starts now.
    void end()
    {
        m_running = false;
        m_ended.start();
    }

private:
    std::chrono::milliseconds m_rest;
    bool m_running = false;
    QElapsedTimer m_ended;
};

#pragma once
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class ScreenState;
class TickSource;

// A page's periodic silent refresh. From start() it ticks every period, the first tick one
// period later, on a tick source of the page's context, and runs `refresh` without waiting
// for the run before. The shell keeps its
// pages alive under each other, so a refresh given a shell page acts only while that page is
// the one shown; the ticks go on meanwhile. A child of its page: it stops when the page goes.
class PageRefresh final : public QObject {
    Q_OBJECT
public:
    PageRefresh(ScreenState *page, std::optional<int> shellPage, std::function<void()> refresh);

    // Once; later calls change nothing. The period comes from the page's context.
    void start(std::chrono::milliseconds period);
    bool isActive() const;

private:
    void tick();

    ScreenState *m_page;
    TickSource *m_ticks = nullptr; // from start()
    std::optional<int> m_shellPage;
    std::function<void()> m_refresh;
    bool m_started = false;
};

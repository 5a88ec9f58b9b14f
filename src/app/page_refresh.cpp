/*
 * Runs a page's refresh callback on each tick of a tick source that start() creates once, skipping
 * ticks while the shell shows another page.
 */
#include "app/page_refresh.h"

#include "app/screen_state.h"
#include "providers/app_data_provider.h"
#include "utils/tick_source.h"

PageRefresh::PageRefresh(ScreenState *page, std::optional<int> shellPage, std::function<void()> refresh)
    : QObject(page), m_page(page), m_shellPage(shellPage), m_refresh(std::move(refresh))
{
}

void PageRefresh::start(std::chrono::milliseconds period)
{
    if (m_started)
        return;
    m_started = true;
    // Made now: a state made by QML learns of its context after its constructor.
    const ScreenContext *context = m_page->context();
    m_ticks = context ? context->makeTicks(this) : makeTicks({}, this);
    connect(m_ticks, &TickSource::tick, this, &PageRefresh::tick);
    m_ticks->start(int(period.count()));
}

bool PageRefresh::isActive() const
{
    return m_ticks && m_ticks->isActive();
}

void PageRefresh::tick()
{
    // With shell page 2, ticks while tabIndex() is 0 do nothing; with no shell page every tick
    // refreshes.
    if (m_shellPage && m_page->appData()->tabIndex() != *m_shellPage)
        return;
    m_refresh();
}

/*
 * Shows queued messages one at a time with one single-shot timer that alternates two phases. While
 * a message is showing, the timer runs for the display time and then clears `showing` to start the
 * fade. When the fade ends, the next message is taken. show starts the queue only when neither
 * phase is running, so a new message waits for the one before it to fade.
 */
#include "screens/recharge/top_toast_presenter.h"

#include "utils/toast_hub.h"

TopToastPresenter::TopToastPresenter(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_showing) {
            // Fade out, then the next one.
            m_showing = false;
            emit changed();
            m_timer.start(m_fadeMs);
        } else {
            next();
        }
    });
}

void TopToastPresenter::setTimes(int displayMs, int fadeMs)
{
    m_displayMs = displayMs;
    m_fadeMs = fadeMs;
}

void TopToastPresenter::show(const QString &message)
{
    m_queue << Toast::fitted(message);
    if (!m_showing && !m_timer.isActive())
        next();
}

void TopToastPresenter::next()
{
    if (m_queue.isEmpty())
        return;
    m_message = m_queue.takeFirst();
    m_log << m_message;
    m_showing = true;
    emit changed();
    // The fade in belongs to the display time.
    m_timer.start(m_displayMs);
}

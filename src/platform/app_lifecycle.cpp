/*
 * Turns Qt's application-state signals and the watched window's signals into Paused, Resumed and
 * Inactive reports. m_background makes Paused and Resumed alternate, so repeated background or
 * foreground events emit only once.
 */
#include "platform/app_lifecycle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

DesktopLifecycle::DesktopLifecycle(QObject *parent) : AppLifecycle(parent)
{
    // Without a QGuiApplication there is no application state to follow, and only the watched
    // window drives the reports.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &DesktopLifecycle::applicationStateChanged);
}

void DesktopLifecycle::watchWindow(QWindow *window)
{
    // Cuts the old window's connections to this object so that it stops reporting.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window)
        return;
    connect(window, &QWindow::windowStateChanged, this, &DesktopLifecycle::windowChanged);
    connect(window, &QWindow::visibleChanged, this, &DesktopLifecycle::windowChanged);
}

void DesktopLifecycle::closeApplication()
{
    QCoreApplication::quit();
}

bool DesktopLifecycle::windowInBackground() const
{
    // With no watched window this is false, so activation alone is enough to resume.
    return m_window && (!m_window->isVisible() || (m_window->windowStates() & Qt::WindowMinimized));
}

void DesktopLifecycle::applicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        enterBackground();
        break;
    case Qt::ApplicationInactive:
        // While in the background, losing focus adds no Inactive report.
        if (!m_background)
            emit stateChanged(State::Inactive);
        break;
    case Qt::ApplicationActive:
        // Activation while the window is still minimised or hidden keeps the state as Paused.
        if (!windowInBackground())
            leaveBackground();
        break;
    }
}

void DesktopLifecycle::windowChanged()
{
    if (windowInBackground())
        enterBackground();
    else
        leaveBackground();
}

void DesktopLifecycle::enterBackground()
{
    // This guard, and the one in leaveBackground, make repeated calls emit only once.
    if (m_background)
        return;
    m_background = true;
    emit stateChanged(State::Paused);
}

void DesktopLifecycle::leaveBackground()
{
    if (!m_background)
        return;
    m_background = false;
    emit stateChanged(State::Resumed);
}

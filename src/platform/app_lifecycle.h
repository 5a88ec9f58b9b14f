#pragma once
#include <QObject>
#include <QPointer>

class QWindow;

// Foreground and background changes of the application, and closing it.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    enum class State { Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    using QObject::QObject;
    virtual void closeApplication() = 0;

signals:
    void stateChanged(AppLifecycle::State state);
};

// Qt on the desktop reports only active and inactive, and inactive comes with every dialog or
// prompt that takes the focus. So a minimised or hidden window counts as the background and
// its return as coming back; a suspended or hidden application (phones) counts the same.
class DesktopLifecycle final : public AppLifecycle {
    Q_OBJECT
public:
    explicit DesktopLifecycle(QObject *parent = nullptr);
    void watchWindow(QWindow *window);
    void closeApplication() override;

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void windowChanged();
    void enterBackground();
    void leaveBackground();
    bool windowInBackground() const;

    QPointer<QWindow> m_window;
    bool m_background = false;
};

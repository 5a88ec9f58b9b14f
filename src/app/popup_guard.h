#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Quick Controls popups (menus, drop-downs, tool tips) draw in the window overlay, above
// every layer of the root. While the connection overlay or the lock screen covers the window,
// this closes each popup that is open or opens, so nothing shows above them; closeAll() closes
// them once, whatever covers the window.
class PopupGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
public:
    explicit PopupGuard(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool blocked() const { return m_blocked; }
    void setBlocked(bool blocked);

    // Closes every open popup of the window; how many were open.
    static int closeOpenPopups(QQuickWindow *window);
    // The same for its window, covered or not (the route stack was reset).
    Q_INVOKABLE int closeAll() { return closeOpenPopups(m_window); }

signals:
    void windowChanged();
    void blockedChanged();

private:
    void enforce();

    QPointer<QQuickWindow> m_window;
    bool m_blocked = false;
};

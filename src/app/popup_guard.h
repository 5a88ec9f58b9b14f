#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Quick Controls popups (menus, drop-downs, tool tips) draw in the window overlay, above
// every layer of the root. While the connection overlay or the lock screen covers the window,
// this closes each popup that is open or opens, so nothing shows above them.
class PopupGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    Q_PROPERTY(bool blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
public:
    explicit PopupGuard(QObject *parent = nullptr);

    QQuickItem *overlay() const { return m_overlay; }
    void setOverlay(QQuickItem *overlay);
    bool blocked() const { return m_blocked; }
    void setBlocked(bool blocked);

    // Closes every open popup of the window; how many were open.
    static int closeOpenPopups(QQuickWindow *window);

signals:
    void overlayChanged();
    void blockedChanged();

private:
    void enforce();

    QPointer<QQuickItem> m_overlay;
    bool m_blocked = false;
};

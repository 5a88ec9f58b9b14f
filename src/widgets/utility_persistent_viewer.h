#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

class UtilityBalanceProvider;

// The state of the app-wide portal layer (UtilityPersistentViewer.qml), driven by
// UtilityBalanceProvider. A desktop has no embedded web view: the panel shows a card that
// opens the board's portal in the browser, and the page reset has nothing to do.
class UtilityPersistentViewerState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int lastResetCounter READ lastResetCounter NOTIFY changed)
    // The context's holder as the layer draws it (0 none, 1 ceb, 2 nws).
    Q_PROPERTY(int activeUtility READ activeUtility NOTIFY holderChanged)
    Q_PROPERTY(bool isWarm READ isWarm NOTIFY holderChanged)
    Q_PROPERTY(int resetCounter READ resetCounter NOTIFY holderChanged)
public:
    explicit UtilityPersistentViewerState(QObject *parent = nullptr);

    int lastResetCounter() const { return m_lastResetCounter; }
    int activeUtility() const;
    bool isWarm() const;
    int resetCounter() const;

    // The portal of a UtilityType (1 ceb, 2 nws): the configured host with the board's path;
    // empty when that host is not configured.
    Q_INVOKABLE static QString portalAddress(int utilityType);
    // The card's button: opens the portal in the browser when the platform can; nothing is
    // shown either way.
    Q_INVOKABLE void openPortal(int utilityType);

signals:
    void changed();
    void holderChanged();
    // A reset of the portal pages was started (the counter moved while no panel shows).
    void resetStarted();

protected:
    void contextReady() override;

private:
    void scheduleDraw();
    void draw();
    QCoro::Task<void> launch(QString address);

    QPointer<UtilityBalanceProvider> m_provider;
    int m_lastResetCounter = 0;
    bool m_drawPending = false;
};

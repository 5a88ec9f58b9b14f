#pragma once
#include "app/page_stack.h"
#include "services/navigator.h"

#include <QPointer>

class DialogHost;

// The root navigator behind TovixApp::navigatorKey(): the page stack of every route, and the
// Navigator that code outside the screens (the back-office client, the lock) uses. QML reads
// the one of its engine's screen context as the singleton RootNavigator (app/qml_exports.h).
class RootNavigator : public PageStack, public Navigator {
    Q_OBJECT
public:
    // Each returns false, and changes nothing, for a name that has no route.
    Q_INVOKABLE bool pushNamed(const QString &route, const QVariantMap &arguments = {});
    // "/login" in place of "/home" is a sign-out: every open dialog closes, as with the next one.
    Q_INVOKABLE bool pushReplacementNamed(const QString &route, const QVariantMap &arguments = {});
    // Leaves the new route alone on the stack; also closes every open page dialog (on the
    // dialog host the app gave it) and every popup (dialogsClosed), since those sit on this
    // navigator's routes.
    Q_INVOKABLE bool pushNamedAndRemoveAll(const QString &route, const QVariantMap &arguments);
    Q_INVOKABLE void pushNamedAndRemoveAll(const QString &route) override;
    QCoro::Task<QVariant> pushNamedForResult(QString route, QVariantMap arguments = {});

    // The view is built: navigation has somewhere to show.
    bool isAttached() const { return m_attached; }
    Q_INVOKABLE void setAttached(bool attached);

signals:
    // Every page dialog was closed with the routes: the frame closes its popups too (menus,
    // drop-downs, the drawer, Quick Controls dialogs), which the dialog host does not hold.
    void dialogsClosed();

private:
    friend class TovixApp;
    explicit RootNavigator(QObject *parent = nullptr);

    int pushRoute(const QString &route, const QVariantMap &arguments);
    void closeDialogs();
    bool m_attached = false;
    QPointer<DialogHost> m_dialogs; // set by the app when it makes the navigator
};

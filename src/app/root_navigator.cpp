/*
 * Maps route names to pages. Each push resolves the name through RouteTable; an unknown name only
 * logs a warning. A known name passes the entry's name, screen file and animation flag to the
 * matching PageStack operation. A sign-out replacement and a clear-all also dismiss the dialog
 * host's dialogs and emit dialogsClosed, so the frame drops its popups.
 */
#include "app/root_navigator.h"

#include "app/route_table.h"
#include "utils/dialog_host.h"

#include <QDebug>
#include "utils/log.h"

namespace {
void reportUnknown(const QString &route)
{
    qCWarning(lcApp).noquote() << "No route named" << route;
}
} // namespace

RootNavigator::RootNavigator(QObject *parent) : PageStack(parent) {}

int RootNavigator::pushRoute(const QString &route, const QVariantMap &arguments)
{
    const auto entry = RouteTable::resolve(route);
    if (!entry) {
        reportUnknown(route);
        // -1 marks an unknown route, and the callers test the id for it.
        return -1;
    }
    return pushPage(entry->name, RouteTable::screenSource(entry->screen), arguments,
                    entry->animated);
}

bool RootNavigator::pushNamed(const QString &route, const QVariantMap &arguments)
{
    // Success needs an id above zero, so the -1 from an unknown name gives false.
    return pushRoute(route, arguments) > 0;
}

QCoro::Task<QVariant> RootNavigator::pushNamedForResult(QString route, QVariantMap arguments)
{
    const int id = pushRoute(route, arguments);
    // With no page pushed there is no result to await: the caller gets an invalid QVariant at
    // once.
    if (id < 0)
        co_return QVariant();
    co_return co_await result(id);
}

bool RootNavigator::pushReplacementNamed(const QString &route, const QVariantMap &arguments)
{
    const auto entry = RouteTable::resolve(route);
    if (!entry) {
        reportUnknown(route);
        return false;
    }
    // Signed out of the shell (the drawer, the profile page): the session's dialogs go with it.
    if (entry->name == QLatin1String("/login") && currentRoute() == QLatin1String("/home"))
        closeDialogs();
    replaceTop(entry->name, RouteTable::screenSource(entry->screen), arguments,
               entry->animated);
    return true;
}

bool RootNavigator::pushNamedAndRemoveAll(const QString &route, const QVariantMap &arguments)
{
    const auto entry = RouteTable::resolve(route);
    if (!entry) {
        reportUnknown(route);
        return false;
    }
    closeDialogs();
    clearAndPush(entry->name, RouteTable::screenSource(entry->screen), arguments,
                 entry->animated);
    return true;
}

void RootNavigator::closeDialogs()
{
    // m_dialogs is a QPointer, so a host that was destroyed is skipped, but dialogsClosed is still
    // emitted.
    if (m_dialogs)
        m_dialogs->dismissAll();
    emit dialogsClosed();
}

void RootNavigator::pushNamedAndRemoveAll(const QString &route)
{
    // The Navigator override: the same push with no arguments, and its bool result is dropped.
    pushNamedAndRemoveAll(route, {});
}

void RootNavigator::setAttached(bool attached)
{
    m_attached = attached;
}

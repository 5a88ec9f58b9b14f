#include "app/root_navigator.h"

#include "app/route_table.h"
#include "app/tovix_app.h"
#include "utils/dialog_host.h"

#include <QDebug>
#include <QQmlEngine>

namespace {
void reportUnknown(const QString &route)
{
    qWarning().noquote() << "No route named" << route;
}

QVariantMap withRouteName(QVariantMap properties, const RouteSpec &spec)
{
    if (!RouteTable::hasScreen(spec.screen))
        properties.insert(QStringLiteral("screenName"), spec.screen);
    return properties;
}
} // namespace

RootNavigator::RootNavigator(QObject *parent) : PageStack(parent) {}

RootNavigator *RootNavigator::create(QQmlEngine *, QJSEngine *)
{
    RootNavigator *navigator = TovixApp::navigatorKey();
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

int RootNavigator::pushRoute(const QString &route, const QVariantMap &arguments)
{
    const auto spec = RouteTable::resolve(route);
    if (!spec) {
        reportUnknown(route);
        return -1;
    }
    return pushPage(spec->name, RouteTable::screenSource(spec->screen), withRouteName(arguments, *spec),
                    spec->animated);
}

bool RootNavigator::pushNamed(const QString &route, const QVariantMap &arguments)
{
    return pushRoute(route, arguments) > 0;
}

QCoro::Task<QVariant> RootNavigator::pushNamedForResult(QString route, QVariantMap arguments)
{
    const int id = pushRoute(route, arguments);
    if (id < 0)
        co_return QVariant();
    co_return co_await result(id);
}

bool RootNavigator::pushReplacementNamed(const QString &route, const QVariantMap &arguments)
{
    const auto spec = RouteTable::resolve(route);
    if (!spec) {
        reportUnknown(route);
        return false;
    }
    replaceTop(spec->name, RouteTable::screenSource(spec->screen), withRouteName(arguments, *spec),
               spec->animated);
    return true;
}

bool RootNavigator::pushNamedAndRemoveAll(const QString &route, const QVariantMap &arguments)
{
    const auto spec = RouteTable::resolve(route);
    if (!spec) {
        reportUnknown(route);
        return false;
    }
    DialogHost::instance().dismissAll();
    clearAndPush(spec->name, RouteTable::screenSource(spec->screen), withRouteName(arguments, *spec),
                 spec->animated);
    return true;
}

void RootNavigator::pushNamedAndRemoveAll(const QString &route)
{
    pushNamedAndRemoveAll(route, {});
}

void RootNavigator::setAttached(bool attached)
{
    if (m_attached == attached)
        return;
    m_attached = attached;
    emit attachedChanged();
}

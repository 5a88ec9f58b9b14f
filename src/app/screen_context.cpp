#include "app/screen_context.h"

#include "app/sign_in_view.h"

#include <QQmlEngine>

namespace {
constexpr char contextProperty[] = "_tovixScreenContext";
}

ScreenContext *ScreenContext::ofEngine(const QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<ScreenContext *>(engine->property(contextProperty).value<QObject *>());
}

ScreenContext *ScreenContext::of(const QObject *object)
{
    return object ? ofEngine(qmlEngine(object)) : nullptr;
}

void ScreenContext::install(QQmlEngine *engine, ScreenContext *context)
{
    engine->setProperty(contextProperty, QVariant::fromValue<QObject *>(context));
}

SignInView *FixedScreenContext::signIn() const
{
    if (m_parts.signIn)
        return m_parts.signIn;
    if (!m_authSignIn && m_parts.auth)
        m_authSignIn = new AuthSignInView(m_parts.auth);
    return m_authSignIn;
}

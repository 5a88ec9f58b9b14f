/*
 * Adapts AuthProvider to SignInView by passing on its signed-in flag, its logout and its change
 * signal.
 */
#include "app/sign_in_view.h"

#include "providers/auth_provider.h"

AuthSignInView::AuthSignInView(AuthProvider *auth) : SignInView(auth), m_auth(auth)
{
    // Re-emits the provider's changes so followers of the view hear sign-in changes.
    connect(auth, &AuthProvider::changed, this, &SignInView::changed);
}

bool AuthSignInView::isAuthenticated() const
{
    return m_auth->isAuthenticated();
}

QCoro::Task<void> AuthSignInView::logout()
{
    co_await m_auth->logout();
}

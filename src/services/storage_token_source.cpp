#include "services/storage_token_source.h"

#include <QDebug>
#include "utils/log.h"

QString StorageTokenSource::lostText()
{
    return QStringLiteral("Secure storage stopped answering, so your sign-in could not be read and "
                          "nothing was sent. Please restart the app.");
}

QCoro::Task<TokenRead> StorageTokenSource::readToken()
{
    const SecureResult entry = co_await m_storage.readTokenEntry();
    const bool signedIn = m_signedIn && m_signedIn();
    if (entry.ok() || !signedIn) {
        m_lossTold = false;
        TokenRead read;
        if (entry.ok())
            read.token = entry.value;
        co_return read;
    }
    // Signed in, the token cannot have gone: a store that fails, or one that answers "not
    // found" (a keyring daemon the bus restarted with another collection), has lost it.
    if (!m_lossTold) {
        m_lossTold = true;
        qCInfo(lcServices).noquote() << "Secure storage read error for auth_token:"
                                     << (entry.failed() ? entry.error : QStringLiteral("the token is missing"));
        if (m_toasts)
            m_toasts->showError(lostText());
    }
    co_return TokenRead{std::nullopt, lostText()};
}

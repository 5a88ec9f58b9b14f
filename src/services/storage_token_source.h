#pragma once
#include "services/storage_service.h"
#include "services/token_source.h"
#include "utils/toast_hub.h"

#include <QPointer>

#include <functional>

// Gives the back-office client the token stored now: read from the secure store at every
// call, never kept in memory. While a sign-in is in force, a store that does not answer, or
// answers that the token is not there, fails the read (the agent is told once per loss, by
// an error toast); before sign-in either reads as no token, so those requests still go out.
class StorageTokenSource : public TokenSource {
public:
    using SignedIn = std::function<bool()>;

    // `toasts`: where the agent is told of a loss; required.
    StorageTokenSource(StorageService storage, ToastHub *toasts, SignedIn signedIn = {})
        : m_storage(std::move(storage)), m_toasts(toasts), m_signedIn(std::move(signedIn))
    {
        Q_ASSERT_X(toasts, "StorageTokenSource", "no toast hub given");
    }

    QCoro::Task<TokenRead> readToken() override;

    // What the agent is told, and what a request held back answers.
    static QString lostText();

private:
    StorageService m_storage;
    QPointer<ToastHub> m_toasts;
    SignedIn m_signedIn;
    // The agent has been told of the loss in progress; a read that works again re-arms it.
    bool m_lossTold = false;
};

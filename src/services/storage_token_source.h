#pragma once
#include "services/storage_service.h"
#include "services/token_source.h"

#include <functional>

// Gives the back-office client the token stored now: read from the secure store at every
// call, never kept in memory. While a sign-in is in force, a store that does not answer, or
// answers that the token is not there, fails the read (the agent is told once per loss, by
// an error toast); before sign-in either reads as no token, so those requests still go out.
class StorageTokenSource : public TokenSource {
public:
    using SignedIn = std::function<bool()>;

    explicit StorageTokenSource(StorageService storage, SignedIn signedIn = {})
        : m_storage(std::move(storage)), m_signedIn(std::move(signedIn))
    {
    }

    QCoro::Task<TokenRead> readToken() override;

    // What the agent is told, and what a request held back answers.
    static QString lostText();

private:
    StorageService m_storage;
    SignedIn m_signedIn;
    // The agent has been told of the loss in progress; a read that works again re-arms it.
    bool m_lossTold = false;
};

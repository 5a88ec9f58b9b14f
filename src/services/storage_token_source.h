#pragma once
#include "services/token_source.h"

// Gives the back-office client the token stored now: read from the secure store at every
// call, never kept in memory.
class StorageTokenSource : public TokenSource {
public:
    QCoro::Task<std::optional<QString>> readToken() override;
};

#pragma once
#include <optional>

#include <QString>

#include "services/token_source.h"

// The token a test has set, or none; or, with a failure set, a token that cannot be read.
class ScriptedTokens : public TokenSource {
public:
    std::optional<QString> token;
    QString failure;
    ScriptedTokens() = default;
    explicit ScriptedTokens(QString stored) : token(std::move(stored)) {}
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    QCoro::Task<TokenRead> readToken() override { co_return TokenRead{token, failure}; }
};

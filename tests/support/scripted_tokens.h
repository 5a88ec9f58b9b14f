#pragma once
#include <optional>

#include <QString>

#include "services/token_source.h"

// The token a test has set, or none.
class ScriptedTokens : public TokenSource {
public:
    std::optional<QString> token;
    ScriptedTokens() = default;
    explicit ScriptedTokens(QString stored) : token(std::move(stored)) {}
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    QCoro::Task<std::optional<QString>> readToken() override { co_return std::optional<QString>(token); }
};

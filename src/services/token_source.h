#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What one read of the sign-in token found.
struct TokenRead {
    std::optional<QString> token; // the stored token; nothing when none is stored
    QString failure;              // not empty: a token is needed but could not be read

    bool failed() const { return !failure.isEmpty(); }
};

// Where the back-office client reads the sign-in token from when it builds a request.
// A failed read holds the request back: sent without the token it would only be refused.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    virtual QCoro::Task<TokenRead> readToken() = 0;
};

#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Where the back-office client reads the sign-in token from when it builds a request.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    virtual QCoro::Task<std::optional<QString>> readToken() = 0;
};

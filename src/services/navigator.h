#pragma once
#include <QString>

// The global navigator that code outside the screens uses (the app root implements it).
class Navigator {
public:
    virtual ~Navigator() = default;
    // Pushes a named route and removes every route beneath it.
    virtual void pushNamedAndRemoveAll(const QString &route) = 0;
};

#pragma once
#include <QCoro/QCoroTask>
#include <QObject>

// What the frame needs of the sign-in holder: the signed-in flag, its changes and logout.
// TovixApp hands out the one over AuthProvider; tests use their own.
class SignInView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAuthenticated() const = 0;
    virtual QCoro::Task<void> logout() = 0;

signals:
    void changed();
};

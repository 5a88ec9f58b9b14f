#pragma once
#include <QCoro/QCoroTask>
#include <QObject>

class AuthProvider;

// What the frame needs of the sign-in holder: the signed-in flag, its changes and logout.
// The screen context hands it out; tests give their own.
class SignInView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAuthenticated() const = 0;
    virtual QCoro::Task<void> logout() = 0;

signals:
    void changed();
};

// The sign-in state as AuthProvider holds it; a child of the provider, so it goes with it.
class AuthSignInView final : public SignInView {
    Q_OBJECT
public:
    explicit AuthSignInView(AuthProvider *auth);
    bool isAuthenticated() const override;
    QCoro::Task<void> logout() override;

private:
    AuthProvider *m_auth;
};

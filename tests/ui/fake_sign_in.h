#pragma once
// A sign-in holder for the frame: one flag, its change signal, and the logouts asked for.
#include <QCoro/QCoroTask>

#include "app/sign_in_view.h"

class FakeSignIn : public SignInView {
public:
    bool signedIn = false;
    int logouts = 0;
    bool isAuthenticated() const override { return signedIn; }
    void signIn()
    {
        signedIn = true;
        emit changed();
    }
    QCoro::Task<void> logout() override
    {
        ++logouts;
        signedIn = false;
        emit changed();
        co_return;
    }
};

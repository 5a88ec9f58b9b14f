#pragma once
#include <QObject>

// A sign-in holder as the app data holder sees it: one flag and its change signal.
class FakeAuth : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated MEMBER signedIn NOTIFY changed)
public:
    bool signedIn = true;
    void set(bool value)
    {
        signedIn = value;
        emit changed();
    }
signals:
    void changed();
};

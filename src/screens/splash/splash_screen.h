#pragma once
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

// The page of "/": while its intro plays it tells the agent about an update since the last
// start, checks the stored sign-in, fetches the interface settings, loads the cache and the
// icons and checks the permissions, then replaces itself with "/permissions", "/home" or
// "/login". SplashScreen.qml draws it.
class SplashScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString appBuildNumber READ appBuildNumber CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
public:
    explicit SplashScreenState(QObject *parent = nullptr);

    static QString appVersion() { return QStringLiteral(TOVIX_VERSION); }
    static QString appBuildNumber() { return QStringLiteral(TOVIX_BUILD_NUMBER); }
    static QString versionLine();

    QCoro::Task<void> initializeApp();
    QCoro::Task<void> checkPostUpdate();
    QCoro::Task<void> checkAuth();
    QCoro::Task<bool> areRequiredPermissionsGranted();
    QCoro::Task<void> loadPackageInfo();

    static constexpr int pauseMs = 100;

    // Tests that read the splash before it moves on hold it after its pause; releasing lets
    // the held roads go on.
    static void holdAfterPause(bool held);

protected:
    // The page is created: the road starts, not awaited.
    void started() override;

private:
    // From the road's start: the pause runs beside the post-update notice, not after it.
    QElapsedTimer m_road;

    static bool isShown(const QPointer<SplashScreenState> &self);
};

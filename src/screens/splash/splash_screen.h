#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The page of "/": while its intro plays it tells the agent about an update since the last
// start, checks the stored sign-in, fetches the interface settings, loads the cache and the
// icons and checks the permissions, then replaces itself with "/permissions", "/home" or
// "/login". SplashScreen.qml draws it.
class SplashScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString appBuildNumber READ appBuildNumber CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
public:
    explicit SplashScreenState(QObject *parent = nullptr);

    static QString appVersion() { return QStringLiteral(TOVIX_VERSION); }
    static QString appBuildNumber() { return QStringLiteral(TOVIX_BUILD_NUMBER); }
    static QString versionLine();

    // The page is created: the road starts, not awaited. QML calls it on completion.
    void start();

    QCoro::Task<void> initializeApp();
    QCoro::Task<void> checkPostUpdate();
    QCoro::Task<void> checkAuth();
    QCoro::Task<bool> areRequiredPermissionsGranted();
    QCoro::Task<void> loadPackageInfo();

    void classBegin() override {}
    void componentComplete() override { start(); }

    static constexpr int pauseMs = 100;

private:
    static bool isShown(const QPointer<SplashScreenState> &self);

    bool m_started = false;
};

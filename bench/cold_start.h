#pragma once
// What the start-up benchmarks share: the floors they compare with (a bare Qt Quick window, or
// a bare Material window), a child timed from spawn to its exit after the frame it waits for,
// the children's environment and a signed-in agent with a warm cache.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include <cstdio>
#include <memory>

#include "models/service_category.h"
#include "models/service_provider.h"
#include "models/user_model.h"
#include "sample_recharges.h"
#include "services/storage_service.h"

namespace ColdStart {

// The floor: a window with one rectangle (with `material`, a Material application window
// with one label), left as soon as its first frame is drawn.
inline int runFloor(int argc, char **argv, bool material)
{
    QGuiApplication app(argc, argv);
    if (material)
        QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(material ? "import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 400;"
                                 " height: 820; visible: true; Label { text: \"Tovix\" } }"
                               : "import QtQuick\nWindow { width: 400; height: 820; visible: true;"
                                 " Rectangle { anchors.fill: parent; color: \"#F5F5F5\" } }",
                      QUrl(QStringLiteral("qrc:/floor.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::fputs("drawn\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    return app.exec();
}

// Starts a process and waits until it has drawn the frame it waits for and left; milliseconds,
// or -1 when it failed.
// A child's process, its errors on ours.
inline void prepareChild(QProcess &process, const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

inline double timedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    prepareChild(process, program, arguments, env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Starts a process and times it until it says it has drawn the frame it waits for ("drawn" on
// its output: the app with TOVIX_EXIT_AFTER_FIRST_FRAME, the floor); milliseconds, or -1 when
// it failed. Its exit is not timed.
inline double timedToFrame(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    prepareChild(process, program, arguments, env);
    double drawnAt = -1;
    QElapsedTimer clock;
    const auto readLines = [&] {
        while (process.canReadLine())
            if (process.readLine().trimmed() == "drawn" && drawnAt < 0)
                drawnAt = double(clock.nsecsElapsed()) / 1e6;
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, readLines);
    clock.start();
    process.start();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    readLines();
    return drawnAt;
}

// The app's environment: a configuration that loads, stores of its own in `dir`, and a back
// office that refuses at once, so nothing waits for the network. It leaves after its first
// frame, or with `page` ("login", "home") after the first frame that holds that page.
inline QProcessEnvironment childEnvironment(const QTemporaryDir &dir, const QString &fontDir,
                                            const QString &page = QStringLiteral("1"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVIX_API_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("TOVIX_APP_ID"), QStringLiteral("482913570"));
    env.insert(QStringLiteral("TOVIX_SERVER_KEY"), QStringLiteral("bench-key"));
    env.insert(QStringLiteral("TOVIX_REST_API_KEY"), QStringLiteral("tvxk_bench"));
    env.insert(QStringLiteral("TOVIX_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
    env.insert(QStringLiteral("TOVIX_PREFERENCES_FILE"), dir.filePath(QStringLiteral("preferences.conf")));
    env.insert(QStringLiteral("TOVIX_KEYCHAIN_SERVICE"), QStringLiteral("tovix-bench-startup"));
    env.insert(QStringLiteral("TOVIX_EXIT_AFTER_FIRST_FRAME"), page);
    env.insert(QStringLiteral("TOVIX_FONT_DIR"), fontDir);
    // Pictures, had any been fetched, stay in the throw-away folder.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    return env;
}

// A signed-in agent as the app left it: a stored token and profile, remembered, active a
// moment ago, and a warm cache (`recharges` recharges, 300 operators in 4 categories). The stores
// are the ones the children use (the same preferences file and keychain service), so the
// secure store must be reachable: scripts/with-keyring provides one. Empty when stored.
inline QString storeSignedInAgent(const QProcessEnvironment &env, int recharges = 5000)
{
    qputenv("TOVIX_PREFERENCES_FILE", env.value(QStringLiteral("TOVIX_PREFERENCES_FILE")).toUtf8());
    qputenv("TOVIX_KEYCHAIN_SERVICE", env.value(QStringLiteral("TOVIX_KEYCHAIN_SERVICE")).toUtf8());
    // The stores the child finds at their default places, as named by that environment.
    const StorageService storage = StorageService::atDefaultPlaces();
    UserModel user;
    user.name = QStringLiteral("Bench Agent");
    user.phone = QStringLiteral("0771234567");
    user.shop = QStringLiteral("Bench Mart");
    user.currentBalance = 25000.0;
    user.username = QStringLiteral("bench");
    const QList<RechargeModel> history = sampleRecharges(recharges);
    QList<ServiceProvider> providers;
    const char *categoryNames[] = {"Prepaid Mobile", "Landline", "DTH/TV", "Utility Bills"};
    for (int i = 0; i < 300; ++i) {
        ServiceProvider p;
        p.code = QStringLiteral("P%1").arg(i);
        p.name = QStringLiteral("Operator %1").arg(i);
        p.category = QString::fromLatin1(categoryNames[i % 4]);
        providers.append(p);
    }
    QList<ServiceCategory> categories;
    for (const char *name : categoryNames)
        categories.append(ServiceCategory{.name = name});
    const StorageStatus steps[] = {
        QCoro::waitFor(storage.saveToken(QStringLiteral("bench-token"))),
        QCoro::waitFor(storage.setRememberMe(true)),
        QCoro::waitFor(storage.updateLastActive()),
        QCoro::waitFor(storage.saveCachedProfile(QString::fromStdString(user.toJson().dump()))),
        QCoro::waitFor(storage.cacheData(QStringLiteral("rechargeHistory"), history)),
        QCoro::waitFor(storage.cacheData(QStringLiteral("providers"), providers)),
        QCoro::waitFor(storage.cacheData(QStringLiteral("categories"), categories)),
    };
    for (const StorageStatus &step : steps) {
        if (!step.ok())
            return step.error;
    }
    return {};
}

} // namespace ColdStart

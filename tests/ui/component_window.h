#pragma once
// A window made from QML text over the Tovix module, for a component tested on its own, in
// the software renderer and the app's style.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

#include "app/screen_context.h"
#include "support/waits.h"

struct ComponentWindow {
    std::unique_ptr<QQmlEngine> engine;
    QQuickWindow *window = nullptr;
    // Runs on the new engine before the component is made (image providers...).
    std::function<void(QQmlEngine &)> prepare;

    // Empty once the window shows, else what went wrong. Page states made in it work with
    // `context` (not owned; it must outlive the window).
    QString open(const char *qml, ScreenContext *context = nullptr)
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle("Material");
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath("qrc:/qt/qml");
        if (context)
            ScreenContext::install(engine.get(), context);
        if (prepare)
            prepare(*engine);
        QQmlComponent component(engine.get());
        component.setData(qml, QUrl());
        QObject *root = component.create();
        if (!root)
            return component.errorString();
        window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            delete root;
            return QStringLiteral("the QML root is not a window");
        }
        if (!QTest::qWaitForWindowExposed(window))
            return QStringLiteral("the window was not shown");
        return {};
    }

    // The window goes before its engine.
    void close()
    {
        delete window;
        window = nullptr;
        engine.reset();
    }
};

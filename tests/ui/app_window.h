#pragma once
// Loads the real window offscreen for the QML tests of this folder.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "app/root_navigator.h"
#include "app/tovix_app.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

inline void useAppStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

struct AppWindow {
    TovixApp app; // outlives the engine, as in main
    QQmlApplicationEngine engine;

    bool load()
    {
        if (!app.start(engine))
            return false;
        return QTest::qWaitForWindowExposed(app.window());
    }

    QQuickWindow *window() const { return app.window(); }

    template <typename T = QQuickItem>
    T *find(const char *objectName) const
    {
        return window()->findChild<T *>(QString::fromLatin1(objectName));
    }

    // The centre of an item in window coordinates.
    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The topmost visible item that takes a press at this point, as Qt Quick would find it.
    QQuickItem *itemAt(QPoint point) const
    {
        return deepestAt(window()->contentItem(), QPointF(point));
    }

    static QQuickItem *deepestAt(QQuickItem *item, QPointF scenePoint)
    {
        if (!item->isVisible() || !item->isEnabled())
            return nullptr;
        auto children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (QQuickItem *hit = deepestAt(*it, scenePoint))
                return hit;
        }
        const QPointF local = item->mapFromScene(scenePoint);
        if (item->acceptedMouseButtons() != Qt::NoButton && item->contains(local))
            return item;
        return nullptr;
    }
};

// Starts every test from one splash page with nothing open.
inline void resetNavigation()
{
    TovixApp::navigatorKey()->pushNamedAndRemoveAll(QStringLiteral("/"));
}

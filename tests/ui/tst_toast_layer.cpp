/*
 * Tests ToastLayer on its own: initTestCase opens a 400 by 700 window from inline QML, with a
 * MouseArea under the layer that counts taps, and keeps the layer's top and bottom containers.
 * Each case posts to the hub, which the layer reads through the screen context, then inspects the
 * container children. There is no per-case cleanup, so every case waits until its own toasts have
 * gone.
 */
#include <QtTest>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include "app/screen_context.h"
#include "component_window.h"
#include "quick_items.h"
#include "screenshots.h"
#include "support/waits.h"
#include "utils/toast_hub.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

// The in-window toast layer: toasts show at once, leave by themselves after their
// display time, and never take a tap from what lies beneath.
class TestToastLayer : public QObject {
    Q_OBJECT

    // The layer shows what is posted here.
    ToastHub hub;
    // Routes the toast service to hub, declared just before so it is constructed first.
    FixedScreenContext context{FixedScreenContext::Parts{.services = {.toasts = &hub}}};
    ComponentWindow probe;
    QQuickWindow *window = nullptr;
    QQuickItem *top = nullptr;
    QQuickItem *bottom = nullptr;

private slots:
    void initTestCase()
    {
        // open returns an error text, empty on success; the context is passed so the layer can
        // reach the hub.
        const QString error = probe.open(R"(
            import QtQuick
            import Tovix
            Window {
                id: win
                width: 400; height: 700; visible: true
                property int taps: 0
                MouseArea { anchors.fill: parent; onClicked: win.taps++ }
                ToastLayer { objectName: "layer"; anchors.fill: parent }
            })", &context);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        window = probe.window;
        QQuickItem *layer = findIn(window->contentItem(), "layer");
        QVERIFY(layer);
        // Both containers are read once here and used by every case.
        top = layer->property("topToasts").value<QQuickItem *>();
        bottom = layer->property("bottomToasts").value<QQuickItem *>();
    }

    void cleanupTestCase()
    {
        probe.close();
    }

    void showAtOnceAndLeaveByThemselves()
    {
        // The top toast is built by hand with the long length; the two helper calls below post
        // short bottom toasts.
        Toast gold;
        gold.message = "No Internet Connection";
        gold.background = QColor::fromRgba(0xFFFFD700);
        gold.textColor = Qt::black;
        gold.position = Toast::Position::Top;
        gold.length = Toast::Length::Long;
        // The clock starts before posting, so elapsed time bounds each toast's display time from
        // below.
        QElapsedTimer clock;
        clock.start();
        hub.show(gold);
        hub.showError("");
        hub.showSuccess("Saved");
        // Counts are checked before the event loop runs, which proves toasts appear at once.
        QCOMPARE(top->childItems().size(), 1);
        QCOMPARE(bottom->childItems().size(), 2);
        // An empty error still shows: a red bubble with no text.
        QCOMPARE(bottom->childItems().first()->property("color").value<QColor>().rgba(),
                 QRgb(0xFFEF5350));
        QVERIFY(bottom->childItems().first()->height() > 0);
        QCOMPARE(top->childItems().first()->property("message").toString(),
                 QString("No Internet Connection"));

        // The short ones go first; the long one outlasts them.
        QTRY_COMPARE_WITH_TIMEOUT(bottom->childItems().size(), 0, Waits::patienceMs);
        QVERIFY2(clock.elapsed() >= Toast::durationMs(Toast::Length::Short),
                 qPrintable(QString::number(clock.elapsed())));
        // The long toast is still present after the short ones have gone.
        QCOMPARE(top->childItems().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(top->childItems().size(), 0, Waits::patienceMs);
        QVERIFY(clock.elapsed() >= Toast::durationMs(Toast::Length::Long));
    }

    // A 200 KB server message: cut to a few lines ending in "…", the window stays visible.
    void hugeMessageStaysSmall()
    {
        hub.showInfo("Short notice");
        // The message is 204,800 'x' characters after a 13-character prefix.
        hub.showError(QString("Server said: ") + QString(200 * 1024, 'x'));
        QCOMPARE(bottom->childItems().size(), 2);
        QQuickItem *toast = bottom->childItems().last();
        const QString shown = toast->property("message").toString();
        // The message is cut to exactly Toast::maxLength characters, the last one being the
        // ellipsis.
        QCOMPARE(shown.size(), Toast::maxLength);
        QVERIFY(shown.startsWith("Server said: xxx") && shown.endsWith(QChar(0x2026)));
        QTRY_COMPARE(toast->opacity(), 1.0);
        // In the 700-pixel window the toast must stay under about 233 pixels high.
        QVERIFY2(toast->height() < window->height() / 3, qPrintable(QString::number(toast->height())));
        QVERIFY(toast->width() <= window->width());
        if (Screenshots::wanted())
            Screenshots::save(window, "toast-long-message-light");
        // Both toasts are dismissed here so the next case starts with an empty bottom container.
        for (QQuickItem *item : bottom->childItems())
            QMetaObject::invokeMethod(item, "dismiss");
        QTRY_COMPARE(bottom->childItems().size(), 0);
    }

    void tapsGoThrough()
    {
        hub.showInfo("Tap through me");
        QQuickItem *toast = bottom->childItems().first();
        QTRY_COMPARE(toast->opacity(), 1.0);
        const QPoint centre = toast->mapToScene(QPointF(toast->width() / 2, toast->height() / 2))
                                  .toPoint();
        // A click at the toast's centre must reach the MouseArea beneath, raising taps from 0 to
        // 1.
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        QCOMPARE(window->property("taps").toInt(), 1);
        QMetaObject::invokeMethod(toast, "dismiss");
        QTRY_COMPARE(bottom->childItems().size(), 0);
    }
};

QTEST_MAIN(TestToastLayer)
#include "tst_toast_layer.moc"

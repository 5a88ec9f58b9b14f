/*
 * Checks that each of ToastHelper's three static calls sends exactly one toast through the shared
 * ToastHub instance. That toast must carry the row's message and background, and the same text
 * colour, font size, position and length for every kind. Each row connects a lambda to
 * toastRequested, makes one call, disconnects, then inspects what arrived.
 */
#include <QtTest>

#include "utils/toast_helper.h"
#include "utils/toast_hub.h"

class TestToastHelper : public QObject {
    Q_OBJECT
private slots:
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("error") << 0 << "Failed" << QRgb(0xFFEF5350);
        QTest::newRow("success") << 1 << "Done" << QRgb(0xFF4CAF50);
        QTest::newRow("info") << 2 << "Note" << QRgb(0xDD000000);
        QTest::newRow("empty error still shows") << 0 << "" << QRgb(0xFFEF5350);
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QRgb, background);
        QList<Toast> seen;
        auto c = connect(ToastHub::instance(), &ToastHub::toastRequested, this,
                         [&seen](const Toast &t) { seen.append(t); });
        // Kind 0 is error, 1 is success and anything else is info, matching the data rows.
        if (kind == 0)
            ToastHelper::showError(message);
        else if (kind == 1)
            ToastHelper::showSuccess(message);
        else
            ToastHelper::showInfo(message);
        // The lambda holds seen by reference while the singleton outlives this function, so the
        // connection must go before seen does.
        disconnect(c);
        // Counting right after the call relies on the signal reaching the lambda during the call;
        // a second toast would show up here as a size of 2.
        QCOMPARE(seen.size(), 1);
        const Toast &t = seen.first();
        QCOMPARE(t.message, message);
        QCOMPARE(t.background.rgba(), background);
        QCOMPARE(t.textColor, QColor(Qt::white));
        QCOMPARE(t.fontSize, 14);
        QCOMPARE(t.position, Toast::Position::Bottom);
        QCOMPARE(t.length, Toast::Length::Short);
    }
};

QTEST_GUILESS_MAIN(TestToastHelper)
#include "tst_toast_helper.moc"

/*
 * Exercises ToastHub directly on a local instance whose toasts ToastLog collects. The three kind
 * shortcuts must each yield one toast with the row's background and the shared defaults. Long
 * messages must be shortened the same way whether they come through showError or through show with
 * a Top position. A fresh hub per row keeps earlier rows' toasts out of the log, unlike the
 * singleton used by the helper test.
 */
#include <QtTest>

#include "support/toast_log.h"
#include "utils/toast_hub.h"

// The toasts most pages show, and the cut of a long message.
class TestToastHub : public QObject {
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
        ToastHub hub;
        ToastLog log(hub);
        if (kind == 0)
            hub.showError(message);
        else if (kind == 1)
            hub.showSuccess(message);
        else
            hub.showInfo(message);
        QCOMPARE(log.toasts.size(), 1);
        const Toast &t = log.toasts.first();
        QCOMPARE(t.message, message);
        QCOMPARE(t.background.rgba(), background);
        QCOMPARE(t.textColor, QColor(Qt::white));
        QCOMPARE(t.fontSize, 14);
        QCOMPARE(t.position, Toast::Position::Bottom);
        QCOMPARE(t.length, Toast::Length::Short);
    }

    // A server's message can be a whole page: the toast keeps its start and ends with "…".
    void longMessagesAreCut_data()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << QString(300, 'a') << QString(300, 'a');
        // 301 units become 299 kept plus one ellipsis, 300 in all, the same length the fits row
        // keeps unchanged.
        QTest::newRow("one over") << QString(301, 'a') << QString(299, 'a') + QChar(0x2026);
        QTest::newRow("200 KB") << QString(200 * 1024, 'x') << QString(299, 'x') + QChar(0x2026);
        // The cut would fall inside the pair: the whole pair goes.
        QTest::newRow("pair at the cut") << QString(298, 'a') + emoji + "tail"
                                         << QString(298, 'a') + QChar(0x2026);
        // One unit earlier than the row above, the pair lies wholly within the kept 299 units, so
        // it stays: 297 + 2 + ellipsis = 300.
        QTest::newRow("pair before the cut") << QString(297, 'a') + emoji + "tail"
                                             << QString(297, 'a') + emoji + QChar(0x2026);
    }

    void longMessagesAreCut()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ToastHub hub;
        ToastLog log(hub);
        hub.showError(message);
        // A hand-built toast with a non-default position checks that show() itself cuts, not only
        // the kind shortcuts.
        Toast top;
        top.message = message;
        top.position = Toast::Position::Top;
        hub.show(top);
        // Both toasts, in the order sent, must carry the same shortened text.
        QCOMPARE(log.messages(), QStringList({shown, shown}));
        QVERIFY(shown.size() <= Toast::maxLength);
    }
};

QTEST_GUILESS_MAIN(TestToastHub)
#include "tst_toast_hub.moc"

/*
 * Runs QtTest checks on shared UI pieces: the status lookup table, the status badge, text scaling,
 * the emergency ticker's state and its on-screen strip, the notice strip, and the stepped
 * animations driven by the shared motion clock. Logic-only cases call StatusTable,
 * EmergencyTickerState and SteppedAnimation directly. Visual cases go through show(), which
 * compiles a QML snippet into a fresh exposed QQuickView, and then find items by objectName. Tests
 * that put the motion clock in manual mode or install a fake lifecycle undo it with a scope guard,
 * so later slots see the automatic clock and no fake.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQuickView>

#include "app_window.h"
#include "support/fake_platform.h"
#include "models/banner_model.h"
#include "platform/platform.h"
#include "support/waits.h"
#include "widgets/emergency_ticker.h"
#include "widgets/motion_clock.h"
#include "theme/status_table.h"

namespace {
// Builds one banner record as the ticker reads it, keyed by message, stripColor, edgeColor,
// borderSize and inkColor. Only the message is required; the rest default to a red strip, a black
// edge, a zero border and white ink.
QVariantMap banner(const QString &message, const QString &strip = "#dc3545",
                   const QString &edge = "#000000", double borderSize = 0,
                   const QString &ink = "#ffffff")
{
    return {{"message", message}, {"stripColor", strip}, {"edgeColor", edge},
            {"borderSize", borderSize}, {"inkColor", ink}};
}

// A one-notice ticker named "ticker", spliced into larger QML documents by
// tickerMovesOnlyWhileSeen and movingPiecesShareOneClock so that findIn can reach it by that name.
const char *const tickerWithOneNotice =
    "EmergencyTicker { objectName: \"ticker\"; width: 400; banners: [{message: \"Server maintenance tonight\","
    " inkColor: \"#ffffff\", stripColor: \"#dc3545\", edgeColor: \"#000000\", borderSize: 0}] }";
} // namespace

// The status table and the badge, the ticker's colours, order and scrolling, the notice strip,
// the motion clock that everything moving by itself steps on.
class TestSharedComponents : public QObject {
    Q_OBJECT

public:
    // The ways the ticker strip can stop being seen, one data row each in
    // tickerMovesOnlyWhileSeen.
    enum class Unseen { ParentHidden, NoNotices, AppPaused, WindowMinimised, WindowHidden };
    // Q_ENUM registers the enum with the meta-object system, which QTest::addColumn<Unseen> needs
    // in order to store it as a column type.
    Q_ENUM(Unseen)

private:

    // Compiles `qml` as the root of a new 400 by 200 view and waits until the window is exposed.
    // QtQuick and the app's module are imported ahead of the snippet, so callers pass bare items.
    // Returns nullptr when no QQuickItem root is created or the window never becomes exposed; each
    // caller checks this with QVERIFY(view).
    std::unique_ptr<QQuickView> show(const QByteArray &qml)
    {
        auto view = std::make_unique<QQuickView>();
        // The import path is added before compiling; otherwise the module import in the prepended
        // header could not resolve.
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Tovix\n" + qml, QUrl("qrc:/test/Probe.qml"));
        // Compile errors are printed but are not fatal here; a broken snippet then yields a null
        // root below.
        if (component.isError())
            qWarning() << component.errors();
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root)
            return nullptr;
        // setContent hands the view both the component and the root already created, so the view
        // shows this instance rather than creating another.
        view->setContent(QUrl(), &component, root);
        view->resize(400, 200);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

private slots:
    void initTestCase() { useAppStyle(); }

    // Every status word through every place that draws it: the recharge rows' bar and pill
    // (pulsing while work is under way), StatusBadge, and the detail dialog's success rule.
    void statusTable_data()
    {
        // Each row gives the raw status, every expected field of its StatusLook, and isSuccess.
        // The rows fix these rules: matching ignores case ("SuCcEsS" reads as success) but not
        // blanks ("success " falls to the unknown look). The label is the input upper-cased with
        // its blanks kept, and only "success" counts as success.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("bar");
        QTest::addColumn<QRgb>("pill");
        QTest::addColumn<bool>("pulsing");
        QTest::addColumn<QRgb>("badgeText");
        QTest::addColumn<QRgb>("badgeBackground");
        QTest::addColumn<bool>("success");
        // Colours are ARGB with full alpha, compared against QColor::rgba() in statusTable.
        const QRgb green = 0xFF4CAF50, orange = 0xFFFF9800, red = 0xFFF44336, indigo = 0xFF3F51B5,
                   failRed = 0xFFEF5350, grey = 0xFF9E9E9E;
        const QRgb greenBg = 0xFFE8F5E9, amber = 0xFFFFA726, amberBg = 0xFFFFF3E0, redBg = 0xFFFFEBEE,
                   greyBg = 0xFFF5F5F5;
        QTest::newRow("success") << "success" << "SUCCESS" << green << green << false << green << greenBg << true;
        QTest::newRow("approved") << "approved" << "APPROVED" << red << grey << false << green << greenBg << false;
        QTest::newRow("completed") << "completed" << "COMPLETED" << red << grey << false << green << greenBg << false;
        QTest::newRow("pending") << "pending" << "PENDING" << orange << orange << false << amber << amberBg << false;
        QTest::newRow("processing") << "processing" << "PROCESSING" << orange << indigo << true << amber << amberBg
                                    << false;
        // Only the running words processing, active and started pulse, and their pill is indigo.
        QTest::newRow("active") << "active" << "ACTIVE" << red << indigo << true << grey << greyBg << false;
        QTest::newRow("started") << "started" << "STARTED" << red << indigo << true << grey << greyBg << false;
        QTest::newRow("failed") << "failed" << "FAILED" << red << failRed << false << failRed << redBg << false;
        QTest::newRow("rejected") << "rejected" << "REJECTED" << red << grey << false << failRed << redBg << false;
        QTest::newRow("error") << "error" << "ERROR" << red << grey << false << failRed << redBg << false;
        QTest::newRow("mixed case") << "SuCcEsS" << "SUCCESS" << green << green << false << green << greenBg << true;
        QTest::newRow("mixed case, running") << "Processing" << "PROCESSING" << orange << indigo << true << amber
                                             << amberBg << false;
        QTest::newRow("several words") << "rejected by admin" << "REJECTED BY ADMIN" << red << grey << false << grey
                                       << greyBg << false;
        QTest::newRow("trailing blank") << "success " << "SUCCESS " << red << grey << false << grey << greyBg
                                        << false;
        QTest::newRow("unknown") << "refunded" << "REFUNDED" << red << grey << false << grey << greyBg << false;
        // The empty status takes the unknown look (red bar, grey pill, grey badge) and an empty
        // label.
        QTest::newRow("empty") << "" << "" << red << grey << false << grey << greyBg << false;
    }

    void statusTable()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QRgb, bar);
        QFETCH(QRgb, pill);
        QFETCH(bool, pulsing);
        QFETCH(QRgb, badgeText);
        QFETCH(QRgb, badgeBackground);
        QFETCH(bool, success);
        // One StatusTable::of call yields every drawn field; isSuccess is queried on its own, from
        // the same raw string.
        const StatusLook look = StatusTable::of(status);
        QCOMPARE(look.label, label);
        QCOMPARE(look.bar.rgba(), bar);
        QCOMPARE(look.pill.rgba(), pill);
        QCOMPARE(look.pulsing, pulsing);
        QCOMPARE(look.badgeText.rgba(), badgeText);
        QCOMPARE(look.badgeBackground.rgba(), badgeBackground);
        QCOMPARE(StatusTable::isSuccess(status), success);
    }

    void statusBadgeShowsUpperCase()
    {
        // The badge upper-cases "Approved" and colours its text with the approved row's green
        // badge text, 0xFF4CAF50.
        auto view = show("StatusBadge { status: \"Approved\" }");
        QVERIFY(view);
        // The label is taken as the badge's first child item.
        auto *label = view->rootObject()->childItems().value(0);
        QCOMPARE(label->property("text").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(label->property("color").value<QColor>().rgba(), QRgb(0xFF4CAF50));
    }

    // Text takes the system scale clamped to 1.0 to 1.15, in whole pixels never above the
    // scaled size (and not cut short by floating point: 20 x 1.15 is 23).
    void appTextScale_data()
    {
        // Each row gives the system scale, the requested size and the expected pixel size. For
        // example, 11 at 1.15 is 12.65, floored to 12, and 13 gives 14.95, so 14. A scale of 2.0
        // is clamped to 1.15, so 14 gives 16.1, which becomes 16. A scale of 0.8 is clamped to
        // 1.0, leaving 14.
        QTest::addColumn<double>("system");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pixels");
        QTest::newRow("1.0") << 1.0 << 11 << 11;
        QTest::newRow("1.15, 11") << 1.15 << 11 << 12;
        QTest::newRow("1.15, 13") << 1.15 << 13 << 14;
        QTest::newRow("1.15, 20") << 1.15 << 20 << 23;
        QTest::newRow("above the clamp") << 2.0 << 14 << 16;
        QTest::newRow("below the clamp") << 0.8 << 14 << 14;
    }

    void appTextScale()
    {
        QFETCH(double, system);
        QFETCH(int, size);
        QFETCH(int, pixels);
        // The wrapper exposes the AppText through an alias so the test can reach it from the root.
        // It sets TextScale.system after creation, so the size must follow a scale that changes at
        // run time.
        auto view = show(QStringLiteral("Item { property alias text: t; AppText { id: t; size: %1 } "
                                        "Component.onCompleted: TextScale.system = %2 }")
                             .arg(size)
                             .arg(system)
                             .toUtf8());
        QVERIFY(view);
        QObject *text = view->rootObject()->property("text").value<QObject *>();
        // The font's pixelSize is compared, so the check is on whole pixels after clamping and
        // rounding down.
        QCOMPARE(text->property("font").value<QFont>().pixelSize(), pixels);
    }

    void tickerColours_data()
    {
        // Every '#' is dropped wherever it stands. Six digits give an opaque colour, and eight
        // digits put alpha first. Three digits are not expanded and, like an empty string, give
        // opaque black without a warning. Non-hex characters, a sign or an inner blank give black
        // and log a parse warning.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("warns");
        QTest::newRow("six digits") << "FF0000" << QRgb(0xFFFF0000) << false;
        QTest::newRow("leading #") << "#FF0000" << QRgb(0xFFFF0000) << false;
        QTest::newRow("every # removed") << "#FF#00#00" << QRgb(0xFFFF0000) << false;
        QTest::newRow("lower case") << "#dc3545" << QRgb(0xFFDC3545) << false;
        QTest::newRow("eight digits") << "80FF0000" << QRgb(0x80FF0000) << false;
        QTest::newRow("three digits") << "F00" << QRgb(0xFF000000) << false;
        QTest::newRow("empty") << "" << QRgb(0xFF000000) << false;
        QTest::newRow("not hexadecimal") << "GG0000" << QRgb(0xFF000000) << true;
        QTest::newRow("signed") << "+F0000" << QRgb(0xFF000000) << true;
        QTest::newRow("blank inside") << "FF 000" << QRgb(0xFF000000) << true;
    }

    void tickerColours()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        QFETCH(bool, warns);
        EmergencyTickerState ticker;
        // The colour under test goes in as the strip colour of a single banner.
        ticker.setBanners({banner("x", text)});
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error parsing color " + QRegularExpression::escape(text) + ": "));
        QCOMPARE(ticker.stripColor().rgba(), colour);
    }

    void tickerBorder()
    {
        EmergencyTickerState ticker;
        // A zero border size still draws a width of 1.0, keeping the edge colour's rgb and
        // lowering its alpha.
        ticker.setBanners({banner("thin", "#ffffff", "#123456", 0)});
        QCOMPARE(ticker.borderWidth(), 1.0);
        QCOMPARE(ticker.borderColor().rgb(), QColor("#123456").rgb());
        QCOMPARE(ticker.borderColor().alpha(), 26); // 10 %

        // A non-zero size is used as the width at full edge alpha; the second banner's size 9 and
        // its colours have no effect.
        ticker.setBanners({banner("thick", "#ffffff", "#123456", 2), banner("second", "#000000", "#ffffff", 9)});
        QCOMPARE(ticker.borderWidth(), 2.0); // the first banner styles the strip
        QCOMPARE(ticker.borderColor().rgba(), QRgb(0xFF123456));
    }

    void tickerRepeatsInOrder()
    {
        EmergencyTickerState ticker;
        // messageAt wraps the item index over the banners, so with one banner, index 7 still reads
        // "one".
        ticker.setBanners({banner("one")});
        QCOMPARE(ticker.messageAt(0), QStringLiteral("one"));
        QCOMPARE(ticker.messageAt(7), QStringLiteral("one"));

        // Records straight from the app data holder read the same way.
        const BannerModel first{.id = 1, .message = "1", .inkColor = "#00ff00"};
        const BannerModel second{.id = 2, .message = "2"};
        const BannerModel third{.id = 3, .message = "3"};
        // BannerModel values wrapped in QVariant are accepted alongside maps. Seven items over
        // three banners read 1, 2, 3, 1, 2, 3, 1, because item 3 maps back to the first banner.
        // That is why inkColorAt(3) is the first record's green.
        ticker.setBanners({QVariant::fromValue(first), QVariant::fromValue(second), QVariant::fromValue(third)});
        QStringList shown;
        for (int item = 0; item < 7; ++item)
            shown << ticker.messageAt(item);
        QCOMPARE(shown, (QStringList{"1", "2", "3", "1", "2", "3", "1"}));
        QCOMPARE(ticker.inkColorAt(3).rgba(), QRgb(0xFF00FF00));
        QCOMPARE(ticker.dotColorAt(0).alpha(), 77); // ink at 30 %
        // The records set no strip colour, yet the strip reads 0xFFDC3545.
        QCOMPARE(ticker.stripColor().rgba(), QRgb(0xFFDC3545));
    }

    void tickerScrollsAndDrawsOnlyWhatShows()
    {
        // The real QML EmergencyTicker, whose C++ EmergencyTickerState is read back through its
        // "state" property.
        auto view = show("EmergencyTicker { width: 400; banners: [{message: \"Server maintenance tonight\","
                         " inkColor: \"#ffffff\", stripColor: \"#dc3545\", edgeColor: \"#000000\", borderSize: 0}] }");
        QVERIFY(view);
        auto *state = view->rootObject()->property("state").value<EmergencyTickerState *>();
        QVERIFY(state);
        QCOMPARE(view->rootObject()->height(), 52.0); // 44 high, 8 above
        QTRY_VERIFY(state->isScrolling());
        // Waits for some travel; the offset read after it must be a whole multiple of 2, so the
        // strip moves in 2-pixel steps.
        QTRY_VERIFY(state->scrollOffset() >= 10);
        const double offset = state->scrollOffset();
        QCOMPARE(std::fmod(offset, 2.0), 0.0);

        auto *row = findIn(view->rootObject(), "tickerRow");
        // The row reports a count above a million, so the messages repeat far beyond what fits,
        // yet its content item holds at most six delegates.
        QVERIFY(row->property("count").toInt() > 1000000);
        const auto drawn = row->property("contentItem").value<QQuickItem *>()->childItems();
        QVERIFY2(drawn.size() <= 6, qPrintable(QString::number(drawn.size())));
    }

    void tickerWithoutNotices()
    {
        // An empty ticker stacked above a rectangle in a Column.
        auto view = show("Column { width: 400\n"
                         " EmergencyTicker { objectName: \"ticker\"; width: 400; banners: [] }\n"
                         " Rectangle { objectName: \"below\"; width: 400; height: 10 } }");
        QVERIFY(view);
        auto *ticker = findIn(view->rootObject(), "ticker");
        // With no banners, the ticker collapses to zero height and is hidden.
        QCOMPARE(ticker->height(), 0.0);
        QVERIFY(!ticker->isVisible());
        auto *state = ticker->property("state").value<EmergencyTickerState *>();
        // 120 ms gives any stray start time to show before checking that the strip is still not
        // scrolling.
        QTest::qWait(120);
        QVERIFY(!state->isScrolling());

        // Notices that arrive later start the strip moving once it has drawn them.
        ticker->setProperty("banners", QVariantList{banner("late")});
        // Visibility follows the banners at once, while scrolling starts later, which QTRY_VERIFY
        // waits for.
        QVERIFY(ticker->isVisible());
        QTRY_VERIFY(state->isScrolling());
    }

    // Nobody can see the strip: it stops stepping, and seen again it goes on from the offset
    // it had, whatever hid it.
    void tickerMovesOnlyWhileSeen_data()
    {
        // Each row names one way of hiding, and the value picks the branch of the hide lambda in
        // the test.
        QTest::addColumn<Unseen>("way");
        QTest::newRow("an item above hidden (another page, a route on top)") << Unseen::ParentHidden;
        QTest::newRow("notices gone and back") << Unseen::NoNotices;
        QTest::newRow("the application in the background") << Unseen::AppPaused;
        QTest::newRow("the window minimised") << Unseen::WindowMinimised;
        QTest::newRow("the window hidden") << Unseen::WindowHidden;
    }

    void tickerMovesOnlyWhileSeen()
    {
        QFETCH(Unseen, way);
        FakeLifecycle lifecycle;
        // A FakeLifecycle is installed so the app-paused row can send the application to the
        // background and back. The scope guard removes it on every exit, including a failed check.
        Platform::setLifecycle(&lifecycle);
        const auto restore = qScopeGuard([] { Platform::setLifecycle(nullptr); });
        // The ticker sits inside "holder", so hiding the holder hides the ticker through its
        // parent.
        auto view = show(QByteArray("Item { width: 400; height: 200\n Item { objectName: \"holder\"; width: 400; height: 100\n ")
                         + tickerWithOneNotice + " } }");
        QVERIFY(view);
        auto *ticker = findIn(view->rootObject(), "ticker");
        auto *state = ticker->property("state").value<EmergencyTickerState *>();
        QTRY_VERIFY(state->isScrolling());
        // At least 4 pixels of travel, so resuming from the kept offset can be told apart from a
        // restart at zero.
        QTRY_VERIFY(state->scrollOffset() >= 4);

        // The original banners are saved so the NoNotices row can restore the same list.
        const QVariant banners = ticker->property("banners");
        // hide(true) hides the strip the way this row names, and hide(false) undoes it: the
        // holder's visibility, an empty banner list, background and back, minimise and restore, or
        // hide and show.
        const auto hide = [&](bool hidden) {
            switch (way) {
            case Unseen::ParentHidden: findIn(view->rootObject(), "holder")->setVisible(!hidden); break;
            case Unseen::NoNotices: ticker->setProperty("banners", hidden ? QVariant(QVariantList{}) : banners); break;
            case Unseen::AppPaused: hidden ? lifecycle.goToBackground() : lifecycle.comeBack(); break;
            case Unseen::WindowMinimised: hidden ? view->showMinimized() : view->showNormal(); break;
            case Unseen::WindowHidden: hidden ? view->hide() : view->show(); break;
            }
        };
        hide(true);
        QTRY_VERIFY(!state->isScrolling());
        const double offset = state->scrollOffset();
        // Three ticks later the offset must be unchanged, so stepping has stopped and not merely
        // been reported as stopped.
        QTest::qWait(3 * EmergencyTickerState::tickMs);
        QCOMPARE(state->scrollOffset(), offset);

        hide(false);
        QTRY_VERIFY(state->isScrolling());
        QCOMPARE(state->scrollOffset(), offset); // the same strip, from where it stopped
        // After resuming from the kept offset, the strip must move past it.
        QTRY_VERIFY(state->scrollOffset() > offset);
    }

    // What moves by itself (the pulsing badge, the shimmer, the spinner, a busy button) stops
    // with the item above it: no animation runs and the window draws no frame.
    void movingPiecesStopWhenHidden()
    {
        // Four moving pieces in one Column named "holder"; the busy button is busy from the start.
        auto view = show("Item { width: 400; height: 200\n"
                         " Column { objectName: \"holder\"; width: 400\n"
                         "  AnimatedProcessingBadge { label: \"processing\" }\n"
                         "  Shimmer { width: 200; height: 30 }\n"
                         "  Spinner { size: 24 }\n"
                         "  BusyButton { width: 200; label: \"SEND\"; busy: true } } }");
        QVERIFY(view);
        auto *holder = findIn(view->rootObject(), "holder");
        // The badge's pulse and its spinner, the shimmer's band, the spinner.
        QTRY_COMPARE(runningAnimationsUnder(holder), 4);

        // frameSwapped counts the frames the window actually presents.
        QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
        QTRY_VERIFY(frames.size() > 2); // moving, the window keeps drawing

        // Hiding the parent Column must stop every animation under it.
        holder->setVisible(false);
        // The busy indicator's own fade-out (a quarter second) is the last thing to run.
        QTRY_COMPARE(runningAnimationsUnder(holder), 0);
        AppWindow::waitForFrame(view.get()); // the frame that takes them away
        // Clearing only after that frame keeps its swap out of the count, so the next 300 ms must
        // produce no frame at all.
        frames.clear();
        QTest::qWait(300);
        QCOMPARE(frames.size(), 0);

        // Shown again, all four animations restart and frames resume.
        holder->setVisible(true);
        QTRY_COMPARE(runningAnimationsUnder(holder), 4);
        QTRY_VERIFY(frames.size() > 2);
    }

    // A value on the motion clock, step by step: the curve, the runs, the way back, the end.
    void steppedAnimation_data()
    {
        // Each row runs one SteppedAnimation on a manual clock and lists (ms, value) points. For
        // InOutQuad from 0.5 to 1.0, the value is 0.75 halfway. At 2250 ms the third leg is a
        // quarter through: 2 x 0.25² = 0.125, so the value is 0.5 + 0.5 x 0.125 = 0.5625. At 60000
        // ms, 60 whole legs (an even count) leave it at 0.5.
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QEasingCurve::Type>("curve");
        QTest::addColumn<int>("loops");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<QList<QPointF>>("expected"); // (ms after the start, value)
        QTest::addColumn<int>("endsAt");               // -1: never
        QTest::newRow("once, straight") << 0.0 << 100.0 << 1000 << QEasingCurve::Linear << 1 << false
                                        << QList<QPointF>{{50, 5}, {250, 25}, {950, 95}, {1000, 100}} << 1000;
        // The pulsing badge: half to full opacity and back, 1 s each way, without end.
        QTest::newRow("there and back, without end")
            << 0.5 << 1.0 << 1000 << QEasingCurve::InOutQuad << int(SteppedAnimation::Infinite) << true
            << QList<QPointF>{{500, 0.75}, {1000, 1.0}, {1500, 0.75}, {2000, 0.5}, {2250, 0.5625}, {60000, 0.5}} << -1;
        // Alternating over 100 ms twice gives 5 at 50 ms going up, 5 at 150 ms coming down, and 0
        // at 200 ms, where it finishes.
        QTest::newRow("two runs end where they began")
            << 0.0 << 10.0 << 100 << QEasingCurve::Linear << 2 << true << QList<QPointF>{{50, 5}, {150, 5}, {200, 0}}
            << 200;
        // Without alternate, each turn jumps back to the start: 180 at 450 ms, 0 at 900 ms, and
        // 180 again at 1350 ms.
        QTest::newRow("a spinner's turns start over") << 0.0 << 360.0 << 900 << QEasingCurve::Linear
                                                      << int(SteppedAnimation::Infinite) << false
                                                      << QList<QPointF>{{450, 180}, {900, 0}, {1350, 180}} << -1;
        // The splash's growth overshoots before it settles.
        QTest::newRow("an overshooting curve settles on its end")
            << 0.4 << 1.0 << 1600 << QEasingCurve::OutBack << 1 << false << QList<QPointF>{{0, 0.4}, {1600, 1.0}}
            << 1600;
    }

    void steppedAnimation()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, duration);
        QFETCH(QEasingCurve::Type, curve);
        QFETCH(int, loops);
        QFETCH(bool, alternate);
        QFETCH(QList<QPointF>, expected);
        QFETCH(int, endsAt);
        // The motion clock is one shared instance. Manual mode makes it step only on advance(),
        // and the guard restores automatic stepping even when a check fails.
        MotionClock *clock = MotionClock::instance();
        clock->setManual(true);
        const auto automatic = qScopeGuard([clock] { clock->setManual(false); });

        SteppedAnimation animation;
        animation.setFrom(from);
        animation.setTo(to);
        animation.setDuration(duration);
        animation.setEasing(QEasingCurve(curve));
        animation.setLoops(loops);
        animation.setAlternate(alternate);
        QSignalSpy finished(&animation, &SteppedAnimation::finished);
        // Before start, the value already equals from.
        QCOMPARE(animation.value(), from); // before it runs
        animation.start();
        qint64 at = 0;
        double highest = from;
        for (const QPointF &point : expected) {
            // In the clock's own steps up to the point.
            while (at + MotionClock::stepMs <= qint64(point.x())) {
                clock->advance(MotionClock::stepMs);
                at += MotionClock::stepMs;
                // The highest value seen across steps is kept so the OutBack row can check for
                // overshoot past `to`.
                highest = std::max(highest, animation.value());
                // After each full step the animation must be running before endsAt and stopped
                // from then on; an endsAt of -1 means it never stops.
                QCOMPARE(animation.isRunning(), endsAt < 0 || at < endsAt);
            }
            // The part of a step left over is advanced at once, so the value is read exactly at
            // the listed time.
            clock->advance(qint64(point.x()) - at);
            at = qint64(point.x());
            // Values must match within 1e-9, and a failure prints the time, the actual value and
            // the expected value.
            QVERIFY2(qAbs(animation.value() - point.y()) < 1e-9,
                     qPrintable(QStringLiteral("%1 ms: %2, not %3").arg(at).arg(animation.value()).arg(point.y())));
        }
        // finished fires exactly once for rows that end and never for endless ones.
        QCOMPARE(finished.size(), endsAt >= 0 ? 1 : 0);
        // Only the OutBack row requires overshoot: its highest sampled value must exceed 1.0 even
        // though it ends on 1.0.
        if (curve == QEasingCurve::OutBack)
            QVERIFY(highest > to);
        if (endsAt >= 0) {
            // Over: later steps change nothing.
            const double end = animation.value();
            clock->advance(MotionClock::stepMs);
            QCOMPARE(animation.value(), end);
            QCOMPARE(finished.size(), 1);
        }
    }

    // Stopped, it keeps its value; started again, it starts over. The clock runs only while
    // something moves.
    void steppedAnimationStopsAndStartsOver()
    {
        MotionClock *clock = MotionClock::instance();
        // The clock must be idle before anything runs here.
        QVERIFY(!clock->isRunning());
        SteppedAnimation animation;
        animation.setFrom(0);
        animation.setTo(1000);
        animation.setDuration(1000);
        animation.setLoops(SteppedAnimation::Infinite);
        animation.start();
        QVERIFY(clock->isRunning());
        // QTRY waits on the real clock, because manual mode is off in this slot.
        QTRY_VERIFY(animation.value() > 0);
        animation.stop();
        // Stopping the only running animation stops the clock.
        QVERIFY(!clock->isRunning());
        const double kept = animation.value();
        // Waiting three steps must not change a stopped animation's value.
        QTest::qWait(3 * MotionClock::stepMs);
        QCOMPARE(animation.value(), kept);
        animation.start();
        // Restarting resets the value to from (0) at once.
        QCOMPARE(animation.value(), 0.0);
        {
            // A second animation with default settings keeps the clock running while it exists.
            // Leaving the block destroys it, and the clock stops because the first animation is
            // already stopped.
            SteppedAnimation other;
            other.start();
            animation.stop();
            QVERIFY(clock->isRunning()); // still held by the other
        }
        QVERIFY(!clock->isRunning()); // gone with it
    }

    // The strip, two pulsing badges, a spinner and a shimmer on one page move in the same
    // steps: the window draws a frame a step at most, not one for each of them.
    void movingPiecesShareOneClock()
    {
        // Five moving pieces on one page: the ticker, two pulsing badges, a spinner and a shimmer.
        auto view = show(QByteArray("Column { width: 400\n ") + tickerWithOneNotice
                         + "\n AnimatedProcessingBadge { label: \"processing\" }\n"
                           " AnimatedProcessingBadge { label: \"started\" }\n"
                           " Spinner { size: 24 }\n"
                           " Shimmer { width: 200; height: 30 } }");
        QVERIFY(view);
        auto *state = findIn(view->rootObject(), "ticker")->property("state").value<EmergencyTickerState *>();
        QTRY_VERIFY(state->isScrolling());
        // Both spies start after scrolling has begun; stepped counts clock steps.
        QSignalSpy steps(MotionClock::instance(), &MotionClock::stepped);
        QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
        // Waits for at least 20 steps, for up to Waits::patienceMs.
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 20, Waits::patienceMs);
        // Frames may exceed steps by at most one; drawing one frame per mover would give several
        // per step.
        QVERIFY2(frames.size() <= steps.size() + 1,
                 qPrintable(QStringLiteral("%1 frames in %2 steps").arg(frames.size()).arg(steps.size())));
        // At least one frame must arrive, so the bound is not met by drawing nothing.
        QVERIFY(frames.size() > 0);
    }

    void noticeStrip()
    {
        // A NoticeStrip with no banners, stacked above a rectangle.
        auto view = show("Column { width: 400\n"
                         " NoticeStrip { objectName: \"strip\"; width: 400; banners: [] }\n"
                         " Rectangle { objectName: \"below\"; width: 400; height: 10 } }");
        QVERIFY(view);
        auto *strip = findIn(view->rootObject(), "strip");
        auto *below = findIn(view->rootObject(), "below");
        QCOMPARE(strip->height(), 0.0);
        // After a frame, the rectangle sits at y 0, so the empty strip takes no room in the
        // Column.
        AppWindow::waitForFrame(view.get());
        QCOMPARE(below->y(), 0.0);

        strip->setProperty("banners", QVariantList{banner("Rates updated")});
        QTRY_COMPARE(strip->height(), 68.0); // margins 16 and 8: 8 + 8 above, 8 below
        auto *tickerStrip = findIn(strip, "tickerStrip");
        // The inner ticker strip is inset 16 on each side: x is 16, and the width is 400 − 32 =
        // 368.
        QCOMPARE(tickerStrip->x(), 16.0);
        QCOMPARE(tickerStrip->width(), 400.0 - 32);
    }
};

QTEST_MAIN(TestSharedComponents)
#include "tst_shared_components.moc"

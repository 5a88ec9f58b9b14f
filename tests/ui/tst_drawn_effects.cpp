// Shadows, glows, blurs and dims drawn as pictures, in the software renderer the app chooses
// where OpenGL runs on the CPU: each place's effect shows in the drawn window. And the choice
// of renderer itself.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QPainter>

#include "app/renderer_choice.h"
#include "app_window.h"
#include "component_window.h"
#include "fake_sign_in.h"
#include "providers/utility_balance_provider.h"
#include "screenshots.h"
#include "services/connectivity_service.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_platform.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "widgets/blurred_snapshot.h"
#include "widgets/exit_confirm_dialog.h"
#include "widgets/radial_fill.h"
#include "widgets/soft_shadows.h"

namespace {

QImage frameOf(QQuickWindow *window)
{
    AppWindow::waitForFrame(window);
    return window->grabWindow();
}

// How much darker `shaded` is than `plain`, in grey levels (0 to 255).
int darkening(const QColor &shaded, const QColor &plain)
{
    return qGray(plain.rgb()) - qGray(shaded.rgb());
}

// With TOVIX_SCREENSHOT_DIR, the window as effects-<name>.png, for the docs.
void keep(QQuickWindow *window, const char *name)
{
    if (Screenshots::wanted())
        Screenshots::save(window, QStringLiteral("effects-%1").arg(QLatin1String(name)));
}

QPoint scenePoint(QQuickItem *item, qreal x, qreal y)
{
    return item->mapToScene(QPointF(x, y)).toPoint();
}

} // namespace

class TestDrawnEffects : public QObject {
    Q_OBJECT

    FakeLinkSource links;

    QCoro::Task<void> askExit() { co_await ExitConfirmDialog::show(Root::dialogs()); }

    // The pixel `gap` below the item's bottom edge, at its middle, against one far to its side
    // at the same height, where no shadow reaches: the shadow's darkening there.
    static int shadowBelow(QQuickWindow *window, QQuickItem *item, qreal gap)
    {
        const QImage frame = frameOf(window);
        const QPoint under = scenePoint(item, item->width() / 2, item->height() + gap);
        const QPoint aside(2, under.y());
        return darkening(frame.pixelColor(under), frame.pixelColor(aside));
    }

private slots:
    void initTestCase()
    {
        // Offscreen, the windows are drawn by the software renderer.
        useAppStyle();
        links.now = {LinkKind::Wifi};
        TovixApp::connectivityService()->setLinkSource(&links);
    }

    void init()
    {
        TovixApp::connectivityService()->init();
        resetNavigation();
        BiometricLockWrapper::resetFlags();
        links.report({LinkKind::Wifi});
        Theme::instance()->setDark(false);
    }

    void rendererChoice_data()
    {
        QTest::addColumn<QString>("forced");
        QTest::addColumn<std::optional<QString>>("renderer");
        QTest::addColumn<bool>("software");
        using R = std::optional<QString>;
        QTest::newRow("llvmpipe") << "" << R("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << "" << R("softpipe") << true;
        QTest::newRow("swrast") << "" << R("Software Rasterizer") << true;
        QTest::newRow("swrast by name") << "" << R("Mesa swrast") << true;
        QTest::newRow("no context") << "" << R() << true;
        QTest::newRow("an Intel GPU") << "" << R("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("a Radeon") << "" << R("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)") << false;
        QTest::newRow("a GeForce") << "" << R("NVIDIA GeForce GTX 1650/PCIe/SSE2") << false;
        QTest::newRow("a name holding pipe") << "" << R("Pipeline Graphics 9") << false;
        QTest::newRow("forced software over a GPU") << "software" << R("NVIDIA GeForce GTX 1650") << true;
        QTest::newRow("forced software, any case") << "Software" << R() << true;
        QTest::newRow("forced rhi over llvmpipe") << "rhi" << R("llvmpipe (LLVM 15.0.6, 256 bits)") << false;
        QTest::newRow("forced rhi, no context") << "rhi" << R() << false;
    }

    void rendererChoice()
    {
        QFETCH(QString, forced);
        QFETCH(std::optional<QString>, renderer);
        QFETCH(bool, software);
        const RendererChoice::Choice choice = RendererChoice::choose(forced, renderer);
        QCOMPARE(choice.scene == RendererChoice::Scene::Software, software);
        QVERIFY(!choice.reason.isEmpty());
    }

    // A large box's shadow is one picture for every size; a small one is drawn for its size.
    void shadowPictures()
    {
        const QColor black(0, 0, 0, 0x40);
        QCOMPARE(SoftShadows::picture(300, 400, 12, 3, black), SoftShadows::picture(500, 90, 12, 3, black));
        QVERIFY(SoftShadows::picture(30, 40, 12, 3, black) != SoftShadows::picture(31, 40, 12, 3, black));
        QImage picture;
        QVERIFY(picture.loadFromData(QByteArray::fromBase64(
            SoftShadows::picture(300, 300, 12, 3, black).section(',', 1).toLatin1())));
        const int reach = SoftShadows::reachOf(3);
        QCOMPARE(picture.size(), QSize(2 * (12 + reach) + 1 + 2 * reach, 2 * (12 + reach) + 1 + 2 * reach));
        // Clear at the picture's corners, the colour's full alpha in the middle, half at the edge.
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        QVERIFY(qAbs(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)) - 0x40) <= 1);
        QVERIFY(qAlpha(picture.pixel(reach - 1, picture.height() / 2)) <= 0x20);
        QVERIFY(qAlpha(picture.pixel(reach, picture.height() / 2)) >= 0x20);
    }

    // The stops as the gradient takes them: in order, within 0 to 1, what is not a stop left out.
    void radialFillStops()
    {
        const QGradientStops stops = RadialFill::gradientStops(
            {QVariantList{1.5, QColor(Qt::blue)}, QVariantList{0.0, QStringLiteral("#ff0000")},
             QVariantList{0.5, QStringLiteral("not a colour")}, QVariantList{0.5}, QVariant(3),
             QVariantList{-1, QColor(Qt::green)}});
        QCOMPARE(stops.size(), 3);
        QCOMPARE(stops[0], QGradientStop(0.0, QColor(Qt::red)));
        QCOMPARE(stops[1], QGradientStop(0.0, QColor(Qt::green)));
        QCOMPARE(stops[2], QGradientStop(1.0, QColor(Qt::blue)));
    }

    // Drawn from the box's middle out to the radius; past it, the last colour. Shown, taken
    // away and shown again (as a drawer is on each opening), it is drawn anew each time.
    void radialFillDraws()
    {
        ComponentWindow win;
        QCOMPARE(win.open(R"(
            import QtQuick
            import Tovix
            Window {
                width: 200; height: 100; visible: true; color: "white"
                RadialFill {
                    objectName: "fill"
                    anchors.fill: parent
                    radius: 50
                    stops: [[0, "#ff0000"], [1, "#0000ff"]]
                }
            })"),
                 QString());
        auto *fill = qobject_cast<RadialFill *>(findIn(win.window->contentItem(), "fill"));
        QVERIFY(fill);
        const auto drawn = [&win] {
            const QImage frame = frameOf(win.window);
            const QColor middle = frame.pixelColor(100, 50);
            const QColor halfway = frame.pixelColor(125, 50);
            const QColor corner = frame.pixelColor(2, 2);
            return middle.red() > 240 && middle.blue() < 15 && qAbs(halfway.red() - halfway.blue()) < 40
                && corner.blue() > 240 && corner.red() < 15;
        };
        QTRY_VERIFY2(drawn(), "the gradient is not drawn from the middle");
        for (int i = 0; i < 30; ++i) {
            fill->setParentItem(nullptr);
            QVERIFY(AppWindow::waitForFrame(win.window));
            fill->setParentItem(win.window->contentItem());
            QVERIFY(AppWindow::waitForFrame(win.window));
        }
        QTRY_VERIFY2(drawn(), "the gradient is not drawn again");
        keep(win.window, "radial-fill");
        win.close();
    }

    // The snapshot behind an overlay: the source's sharp edge comes out soft.
    void snapshotIsBlurred()
    {
        ComponentWindow win;
        QCOMPARE(win.open(R"(
            import QtQuick
            import Tovix
            Window {
                width: 200; height: 100; visible: true
                Item {
                    id: scene
                    anchors.fill: parent
                    Rectangle { width: 100; height: 100; color: "black" }
                    Rectangle { x: 100; width: 100; height: 100; color: "white" }
                }
                BlurredSnapshot {
                    objectName: "snapshot"
                    anchors.fill: parent
                    source: scene
                    blur: 6
                }
            })"),
                 QString());
        auto *snapshot = qobject_cast<BlurredSnapshot *>(findIn(win.window->contentItem(), "snapshot"));
        QTRY_VERIFY(snapshot->ready());
        const QImage frame = frameOf(win.window);
        const int nearEdge = qGray(frame.pixel(96, 50));
        QVERIFY2(nearEdge > 40 && nearEdge < 215, qPrintable(QString::number(nearEdge)));
        QVERIFY(qGray(frame.pixel(5, 50)) < 10);
        QVERIFY(qGray(frame.pixel(195, 50)) > 245);
        win.close();
    }

    void exitDialogShadow()
    {
        AppWindow app;
        QVERIFY(app.load());
        auto asking = askExit();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = app.shown("exitConfirmCard")) && card->width() > 100);
        // The dialog's entrance ends when it will; the shadow is there once it has.
        QTRY_VERIFY2(shadowBelow(app.window(), card, 8) >= 4, "no shadow under the exit question");
        keep(app.window(), "exit-dialog");
        Root::dialogs().dismissAll();
    }

    void portalCardShadow()
    {
        AppWindow app;
        QVERIFY(app.load());
        TovixApp::utilityBalanceProvider()->warmUp();
        TovixApp::utilityBalanceProvider()->showBalance(UtilityType::ceb);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = app.shown("cebPortalCard")) && card->width() > 100);
        QTRY_VERIFY2(shadowBelow(app.window(), card, 3) >= 4, "no shadow under the portal card");
        keep(app.window(), "portal-card");
        TovixApp::utilityBalanceProvider()->showBalance(UtilityType::none);
    }

    // The offline overlay: the page behind blurred, the dim over it, the glow round the card.
    void offlineOverlay()
    {
        AppWindow app;
        QVERIFY(app.load());
        const QImage before = frameOf(app.window());
        links.report({LinkKind::None});
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = app.shown("offlineCard")) && card->width() > 100);
        auto *blur = qobject_cast<BlurredSnapshot *>(app.find("offlineBlur"));
        QTRY_VERIFY(blur->ready());
        const QImage frame = frameOf(app.window());
        // The dim: the top corner at about a third of the page's brightness.
        QVERIFY(qGray(frame.pixel(2, 2)) * 100 <= qGray(before.pixel(2, 2)) * 45);
        // The glow: just outside the card's side, darker than farther out.
        const QPoint nearCard = scenePoint(card, -3, card->height() / 2);
        const QPoint farther = scenePoint(card, -24, card->height() / 2);
        QVERIFY2(darkening(frame.pixelColor(nearCard), frame.pixelColor(farther)) >= 3, "no glow round the card");
        keep(app.window(), "offline");
    }

    void lockScreenShadowsAndQuestion()
    {
        FakePlatform platform;
        platform.localAuth.answerRefused();
        FakeSignIn session;
        session.signedIn = true;
        AppWindow app;
        FixedScreenContext::Parts parts = app.rootParts();
        parts.signIn = &session;
        app.useParts(parts);
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return true; });

        QVERIFY(app.load());
        QTRY_VERIFY(BiometricLockWrapper::isLocked());
        QQuickItem *unlock = nullptr;
        QTRY_VERIFY((unlock = app.shown("unlockButton")) && unlock->width() > 100);
        QTRY_VERIFY2(shadowBelow(app.window(), unlock, 2) >= 3, "no shadow under the unlock button");
        QQuickItem *logo = app.shown("lockLogo");
        QVERIFY(logo);
        QVERIFY2(shadowBelow(app.window(), logo, 4) >= 3, "no shadow under the logo circle");
        keep(app.window(), "lock-screen");

        // The exit question: over a blur of the lock screen and a dim, its card with a shadow.
        const QImage locked = frameOf(app.window());
        auto *wrapper = qobject_cast<BiometricLockWrapperState *>(
            app.find("lockScreen")->property("lock").value<QObject *>());
        QVERIFY(wrapper);
        QVERIFY(wrapper->handleBack());
        QTRY_VERIFY(app.find("lockExitBlur"));
        auto *blur = qobject_cast<BlurredSnapshot *>(app.find("lockExitBlur"));
        QTRY_VERIFY(blur->ready());
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = app.shown("lockExitCard")) && card->width() > 100);
        const QImage frame = frameOf(app.window());
        QVERIFY(darkening(frame.pixelColor(2, 2), locked.pixelColor(2, 2)) > 40);
        QVERIFY2(shadowBelow(app.window(), card, 8) >= 4, "no shadow under the lock screen's exit question");
        keep(app.window(), "lock-question");
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return false; });
    }

    void dialogElevation()
    {
        ComponentWindow win;
        QCOMPARE(win.open(R"(
            import QtQuick
            import Tovix
            Window {
                width: 300; height: 300; visible: true; color: "white"
                AppDialog {
                    objectName: "dialog"
                    x: 50; y: 50; width: 200; height: 120
                    visible: true
                    enter: null
                }
            })"),
                 QString());
        QTRY_VERIFY(findIn(win.window->contentItem(), "dialogElevation"));
        // Below the dialog's lower edge, darker than the page far from it.
        const auto elevated = [&win] {
            const QImage frame = frameOf(win.window);
            return darkening(frame.pixelColor(150, 180), frame.pixelColor(150, 295)) >= 8;
        };
        QTRY_VERIFY2(elevated(), "no elevation under the dialog");
        keep(win.window, "dialog");
        win.close();
    }

    void drawerElevation()
    {
        ComponentWindow win;
        QCOMPARE(win.open(R"(
            import QtQuick
            import Tovix
            Window {
                width: 400; height: 300; visible: true; color: "white"
                AppDrawer {
                    objectName: "drawer"
                    width: 200; height: 300
                    modal: false
                }
            })"),
                 QString());
        QObject *drawer = win.window->findChild<QObject *>("drawer");
        QVERIFY(drawer);
        QMetaObject::invokeMethod(drawer, "open");
        QQuickItem *elevation = nullptr;
        QTRY_VERIFY((elevation = findIn(win.window->contentItem(), "drawerElevation")) && elevation->isVisible());
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        const QImage frame = frameOf(win.window);
        QVERIFY2(darkening(frame.pixelColor(203, 150), frame.pixelColor(390, 150)) >= 8, "no elevation beside the drawer");
        keep(win.window, "drawer");
        win.close();
    }
};

QTEST_MAIN(TestDrawnEffects)
#include "tst_drawn_effects.moc"

/*
 * Checks the light and dark themes by rendering a QML gallery with the software renderer and
 * reading exact pixel colours from window grabs. initTestCase must run first: it loads the fonts,
 * fixes the style and graphics API before the engine exists, installs a screen context whose toast
 * service is this test's ToastHub, and loads ThemeGallery.qml from the tree named by
 * TOVIX_SOURCE_DIR. Each case then drives Theme::instance(), grabs the window and maps item-local
 * points to image pixels through pixelAt. cleanup removes leftover toasts and clears offlineShown
 * after every case, and cleanupTestCase deletes the engine and returns the theme to light.
 */
#include <QtTest>
#include <QFontDatabase>
#include <QFontInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "quick_items.h"
#include "app/screen_context.h"
#include "providers/theme_provider.h"
#include "services/connectivity_service.h"
#include "services/storage_service.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"
#include "theme/app_fonts.h"
#include "theme/theme.h"
#include "utils/toast_hub.h"

// Imports the statically linked QML plugin so the gallery's module imports resolve from the qrc
// path added below.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

namespace {
// With the variable unset this is empty, and the paths built from it then start at the filesystem
// root.
QString sourceDir() { return qEnvironmentVariable("TOVIX_SOURCE_DIR"); }

QRgb pixelAt(const QImage &image, QQuickItem *item, QPointF local)
{
    // mapToScene gives logical scene coordinates, and the device pixel ratio turns them into image
    // pixels: local (8, 8) in an item at scene (0, 0) reads image pixel (16, 16) at ratio 2.
    // toPoint rounds to the nearest pixel.
    const QPointF p = item->mapToScene(local) * image.devicePixelRatio();
    // Forcing the alpha byte to FF means only red, green and blue take part in the comparisons.
    return image.pixel(p.toPoint()) | 0xFF000000u;
}

// Upper-case "#RRGGBB" so results compare directly with the literals in the checks.
QString hex(QRgb c) { return QColor(c).name(QColor::HexRgb).toUpper(); }

// Edges may fall on a fractional row: an exact colour within one pixel of the point.
QString nearColour(const QImage &image, QQuickItem *item, QPointF local, const QString &want)
{
    QStringList seen;
    // Tries the row at the point, then the one above, then the one below, and returns at the first
    // exact match.
    for (int dy : {0, -1, 1}) {
        const QString got = hex(pixelAt(image, item, local + QPointF(0, dy)));
        if (got == want)
            return got;
        seen.append(got);
    }
    // On a miss, all three colours seen are returned joined by spaces, so a failing QCOMPARE shows
    // what each row held.
    return seen.join(' ');
}
} // namespace

// The two themes on a sample page: values, the instant switch, the fonts and the toast
// layer above the overlay's place. With TOVIX_SCREENSHOT_DIR set, the renders are saved.
class TestTheme : public QObject {
    Q_OBJECT

    // The gallery's toast layer shows what is posted here.
    ToastHub hub;
    // Routes the toast service to hub, which is declared first and so is constructed before this
    // context takes its address.
    FixedScreenContext context{FixedScreenContext::Parts{.services = {.toasts = &hub}}};
    // Created in initTestCase and deleted in cleanupTestCase; the window below is its single root
    // object, so the window is not deleted separately.
    QQmlApplicationEngine *engine = nullptr;
    QQuickWindow *window = nullptr;

    // Searches the scene by objectName from the window's content item.
    QQuickItem *find(const char *name) { return findIn(window->contentItem(), name); }
    QQuickItem *background(const char *name)
    {
        // The control's background item draws its fill and border, so border width is read from it
        // rather than from the control.
        return find(name)->property("background").value<QQuickItem *>();
    }
    QQuickItem *page() { return find("page"); }
    QImage grab(const QString &name)
    {
        // Renders the scene as it is now. The image is saved as name.png only when
        // TOVIX_SCREENSHOT_DIR is set and is returned either way.
        QImage image = window->grabWindow();
        const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            image.save(dir + "/" + name + ".png");
        return image;
    }

private slots:
    void initTestCase()
    {
        // Fonts first: the empty folder shows the warning for each family it lacks.
        const QStringList before = QFontDatabase::families();
        // A new temporary directory holds no font files, so every family the system lacks is
        // reported as missing.
        QTemporaryDir empty;
        int expectedWarnings = 0;
        // A warning is expected only for families the font database did not already list. For
        // example, with neither installed, two messages are ignored and load must return two
        // entries; with Poppins already present, only one.
        for (const QString family : {"Poppins", "Source Code Pro"}) {
            if (!before.contains(family)) {
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("Font " + family + " not found in .*"));
                ++expectedWarnings;
            }
        }
        QCOMPARE(AppFonts::load(empty.path()).size(), expectedWarnings);

        const QString fonts = sourceDir() + "/.deps/fonts";
        QVERIFY2(QDir(fonts).exists(), "run scripts/setup to fetch the fonts");
        QCOMPARE(AppFonts::load(fonts), QStringList());
        // QFontInfo reports the family actually matched, so this fails if a fallback font is used
        // instead of the loaded one.
        QCOMPARE(QFontInfo(AppTheme::font(14)).family(), QString("Poppins"));
        QFont mono(Theme::instance()->monoFontFamily());
        QCOMPARE(QFontInfo(mono).family(), QString("Source Code Pro"));

        // These three settings come before any window or QML: the graphics API must be chosen
        // before a QQuickWindow exists, and the style before Controls are imported. The software
        // renderer makes grabbed pixels reproducible.
        QGuiApplication::setFont(AppTheme::font(14));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle("Material");
        engine = new QQmlApplicationEngine;
        engine->addImportPath("qrc:/qt/qml");
        // Installed before load so the QML sees the context while its objects are created.
        ScreenContext::install(engine, &context);
        engine->load(QUrl::fromLocalFile(sourceDir() + "/tests/ui/ThemeGallery.qml"));
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        QVERIFY(window);
        // Grabs are only meaningful once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanupTestCase()
    {
        // The engine goes first, then the theme singleton is reset so it stays light for anything
        // that runs after.
        delete engine;
        Theme::instance()->setDark(false);
    }

    void lightPage()
    {
        Theme::instance()->setDark(false);
        // The field is focused before the grab so its focused border is the one drawn.
        QQuickItem *field = find("focusedField");
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());

        const QImage image = grab("theme-light");
        QCOMPARE(hex(pixelAt(image, find("appBar"), {8, 8})), QString("#FF6B35"));
        QCOMPARE(hex(pixelAt(image, page(), {3, 3})), QString("#F5F5F5"));
        QCOMPARE(hex(pixelAt(image, find("card"), {30, 6})), QString("#FFFFFF"));
        // At y 0.5 the point lies on the card's top border, which may fall on a fractional row,
        // hence nearColour.
        QCOMPARE(nearColour(image, find("card"), {30, 0.5}, "#EEEEEE"), QString("#EEEEEE"));
        QCOMPARE(hex(pixelAt(image, find("button"), {30, 20})), QString("#FF6B35"));
        QCOMPARE(hex(pixelAt(image, find("bottomBar"), {3, 3})), QString("#FFFFFF"));

        QQuickItem *plain = background("field");
        // The plain field has a 1-pixel border and the focused one 2, so the focused sample at y 1
        // still lies inside its border.
        QCOMPARE(plain->property("border").value<QObject *>()->property("width").toInt(), 1);
        QCOMPARE(nearColour(image, find("field"), {30, 0.5}, "#E0E0E0"), QString("#E0E0E0"));
        QQuickItem *focused = background("focusedField");
        QCOMPARE(focused->property("border").value<QObject *>()->property("width").toInt(), 2);
        QCOMPARE(nearColour(image, find("focusedField"), {30, 1}, "#FF6B35"), QString("#FF6B35"));
    }

    void switchIsInstant()
    {
        Theme::instance()->setDark(false);
        // The root is captured so that, after the switch, the same object still being first shows
        // that the QML was not reloaded.
        QObject *root = engine->rootObjects().first();
        QQuickItem *field = find("focusedField");
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());

        // No event loop turn between the switch and the render: a fade would show here.
        Theme::instance()->setDark(true);
        const QImage image = grab("theme-dark");
        QCOMPARE(engine->rootObjects().first(), root);
        QCOMPARE(hex(pixelAt(image, find("appBar"), {8, 8})), QString("#1A1A1A"));
        QCOMPARE(hex(pixelAt(image, page(), {3, 3})), QString("#0F0F0F"));
        QCOMPARE(hex(pixelAt(image, find("card"), {30, 6})), QString("#222222"));
        QCOMPARE(nearColour(image, find("card"), {30, 0.5}, "#333333"), QString("#333333"));
        QCOMPARE(hex(pixelAt(image, find("field"), {30, 6})), QString("#1A1A1A"));
        QCOMPARE(nearColour(image, find("field"), {30, 0.5}, "#333333"), QString("#333333"));
        // The focused border and the button keep the same colour as in the light check; the page,
        // card, field and bars change.
        QCOMPARE(nearColour(image, find("focusedField"), {30, 1}, "#FF6B35"), QString("#FF6B35"));
        QCOMPARE(hex(pixelAt(image, find("button"), {30, 20})), QString("#FF6B35"));
        QCOMPARE(hex(pixelAt(image, find("bottomBar"), {3, 3})), QString("#1A1A1A"));

        Theme::instance()->setDark(false);
        // Switching back is checked the same way; grabWindow is called directly, so this render is
        // not saved.
        const QImage back = window->grabWindow();
        QCOMPARE(hex(pixelAt(back, find("appBar"), {8, 8})), QString("#FF6B35"));
    }

    void cleanup()
    {
        // No toast of one case is left for the next.
        QQuickItem *layer = find("toasts");
        // The layer exposes two containers, one per screen edge, and each of their children is one
        // toast.
        auto *bottom = layer->property("bottomToasts").value<QQuickItem *>();
        auto *top = layer->property("topToasts").value<QQuickItem *>();
        // dismiss is invoked by name on each toast, and QTRY waits until every toast has left both
        // containers.
        for (QQuickItem *item : bottom->childItems() + top->childItems())
            QMetaObject::invokeMethod(item, "dismiss");
        QTRY_COMPARE(bottom->childItems().size() + top->childItems().size(), 0);
        // Clears the flag that toastsAboveTheOverlay sets to show the overlay.
        window->setProperty("offlineShown", false);
    }

    void followsTheProvider()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        // "dark" is saved before the provider is created so the provider has a stored mode to
        // read.
        QVERIFY(QCoro::waitFor(box.storage().saveThemeMode("dark")).ok());
        ThemeProvider provider(box.storage());
        QSignalSpy spy(&provider, &ThemeProvider::changed);
        // The spy exists before the check, so a change emitted in between is not lost; the test
        // waits only if no change has arrived yet and the mode is not already Dark.
        if (spy.isEmpty() && provider.themeMode() != ThemeProvider::ThemeMode::Dark)
            QVERIFY(spy.wait(Waits::patienceMs));
        Theme::instance()->setProvider(&provider);
        QVERIFY(Theme::instance()->dark());
        QCOMPARE(hex(pixelAt(window->grabWindow(), find("appBar"), {8, 8})), QString("#1A1A1A"));
        // Toggling through the provider must move the theme back to light without another setDark
        // call.
        QCoro::waitFor(provider.toggleTheme());
        QVERIFY(!Theme::instance()->dark());
        // Detached before the local provider is destroyed at the end of the function.
        Theme::instance()->setProvider(nullptr);
    }

    void toastsAboveTheOverlay_data()
    {
        // Each toast check runs once per theme.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void toastsAboveTheOverlay()
    {
        QFETCH(bool, dark);
        Theme::instance()->setDark(dark);
        const QString suffix = dark ? "-dark" : "-light";
        QQuickItem *layer = find("toasts");
        auto *bottom = layer->property("bottomToasts").value<QQuickItem *>();
        auto *top = layer->property("topToasts").value<QQuickItem *>();

        hub.showError("Failed to connect to server.");
        hub.showSuccess("Recharge submitted");
        hub.showInfo("Please grant all required permissions to continue.");
        // The count is checked straight after the three calls, so each show must add its item at
        // once; they land in posting order.
        QCOMPARE(bottom->childItems().size(), 3);
        const auto items = bottom->childItems();
        // Only the last toast's fade-in is awaited before the grab.
        QTRY_COMPARE(items.last()->opacity(), 1.0);
        const QImage toasts = grab("toasts" + suffix);
        // x 10 at mid-height lies inside the toast's fill, away from its text.
        QCOMPARE(hex(pixelAt(toasts, items[0], {10, items[0]->height() / 2})),
                 QString("#EF5350"));
        QCOMPARE(hex(pixelAt(toasts, items[1], {10, items[1]->height() / 2})),
                 QString("#4CAF50"));
        // Black at 87 % over the page.
        const QRgb info = pixelAt(toasts, items[2], {10, items[2]->height() / 2});
        // The info toast is not opaque, so a threshold of 0x30 per channel is used instead of an
        // exact colour, and it covers both page colours.
        QVERIFY2(qRed(info) < 0x30 && qGreen(info) < 0x30 && qBlue(info) < 0x30,
                 qPrintable(hex(info)));

        window->setProperty("offlineShown", true);
        // The monitor's own toast, raised by a lost link.
        class Offline : public LinkSource {
        public:
            // The link source reports no link at all, so the monitor sees the connection as lost.
            QCoro::Task<QList<LinkKind>> currentLinks() override { co_return {LinkKind::None}; }
        } offline;
        ConnectivityService monitor(&hub);
        monitor.setLinkSource(&offline);
        monitor.init();
        monitor.tearDown();
        // init and tearDown run back to back, so the offline toast must already be in the top
        // container once init returns.
        QCOMPARE(top->childItems().size(), 1);
        QQuickItem *gold = top->childItems().first();
        QTRY_COMPARE(gold->opacity(), 1.0);
        const QImage offlineShot = grab("no-connection" + suffix);
        QCOMPARE(hex(pixelAt(offlineShot, gold, {10, gold->height() / 2})), QString("#FFD700"));
        // The offline toast's top edge must be within the first 100 scene pixels, that is, at the
        // top of the window.
        QVERIFY(gold->mapToScene({0, 0}).y() < 100);
        // The stand-in's dim covers the page beneath the toast.
        const QRgb dimmed = pixelAt(offlineShot, page(), {3, 3});
        // The light page reads F5 in red, so red below 0x60 at the same point shows that the dim
        // is drawn over it.
        QVERIFY2(qRed(dimmed) < 0x60, qPrintable(hex(dimmed)));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"

// QML Image items reading server pictures through the shared cache: what the pre-caching
// loaded shows without another trip to the picture host, and an eviction shows the new one.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlextensionplugin.h>

#include "app/network_image_provider.h"
#include "services/network_image_cache.h"
#include "support/png_bytes.h"
#include "loopback/test_server.h"
#include "support/waits.h"

// Registers the statically linked plugin's QML types with every engine the test creates.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

class TestNetworkImages : public QObject {
    Q_OBJECT

    TestServer host;
    // Colour of the picture the loopback server paints. The handler reads it at each request, so a
    // test that changes it can tell a new download from a picture already cached.
    QColor colour = Qt::red;
    QTemporaryDir dir;
    std::unique_ptr<NetworkImageCache> cache;
    // Declared after cache so it is destroyed first: the engine owns the image provider, and the
    // provider keeps a raw pointer to the cache.
    std::unique_ptr<QQmlEngine> engine;

    // An Image item showing `source` at the given size limit, once it is no longer loading.
    std::unique_ptr<QQuickItem> image(const QString &source, int width = 0, int height = 0)
    {
        QQmlComponent component(engine.get());
        // A size of 0 on either side puts no limit on that side, so image(source) loads the
        // picture at its own size. Asynchronous loading means the item starts in the Loading
        // state.
        component.setData(QStringLiteral("import QtQuick\nImage { asynchronous: true; sourceSize.width: %1; "
                                         "sourceSize.height: %2 }")
                              .arg(width)
                              .arg(height)
                              .toUtf8(),
                          QUrl());
        // create() hands the object to the caller. A null item, from a QML error, stops the whole
        // run and prints the component's errors.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setProperty("source", source);
        QElapsedTimer clock;
        clock.start();
        // Polls for status 2 while the event loop turns, so the provider's answer can arrive. On
        // timeout the item comes back still loading, and the callers' status checks then fail.
        while (item->property("status").toInt() == 2 /* Loading */ && clock.elapsed() < Waits::patienceMs)
            QTest::qWait(10);
        return item;
    }

    // Counts every request the server has had since listen(), across all tests. Tests therefore
    // compare against a count taken earlier, not against zero.
    int hits() const { return int(host.requests().size()); }

private slots:
    void initTestCase()
    {
        // Every path gets the same 120x80 PNG.
        host.setHandler([this](const ServerRequest &) { return ServerReply::text(pngBytes({120, 80}, colour), "image/png"); });
        QVERIFY(host.listen());
        cache = std::make_unique<NetworkImageCache>(dir.path());
        engine = std::make_unique<QQmlEngine>();
        // Sources under the provider's id are answered from the cache.
        engine->addImageProvider(QLatin1String(NetworkImageProvider::id), new NetworkImageProvider(cache.get()));
    }

    void showsWhatThePrecachingLoaded()
    {
        const QString address = host.baseUrl() + "/logo.png";
        // waitFor runs the event loop until the pre-caching task ends. The single request it makes
        // is the only one this test allows.
        QVERIFY(QCoro::waitFor(cache->load(QUrl(address), QSize(60, 60))).ok());
        QCOMPARE(hits(), 1);

        auto small = image(NetworkImageProvider::sourceFor(address, 0), 60, 60);
        QCOMPARE(small->property("status").toInt(), 1 /* Ready */);
        QCOMPARE(small->property("implicitWidth").toReal(), 60.0);
        // 120x80 fitted into 60x60 keeps its shape: 60 wide and 80 × 60 / 120 = 40 high.
        QCOMPARE(small->property("implicitHeight").toReal(), 40.0);
        // No limit this time, so the full 120 px picture comes back, still with no second request.
        auto full = image(NetworkImageProvider::sourceFor(address, 0));
        QCOMPARE(full->property("implicitWidth").toReal(), 120.0);
        QCOMPARE(hits(), 1);
    }

    void refusesWhatIsNotAWebAddress()
    {
        QCOMPARE(NetworkImageProvider::sourceFor("file:///etc/passwd", 0), QString());
        QCOMPARE(NetworkImageProvider::sourceFor("qrc:/qt/qml/Tovix/Main.qml", 0), QString());
        // A made-up id naming a local file is refused by the cache as well.
        const QString forged = QStringLiteral("image://netimage/0/")
                               + QString::fromLatin1(QByteArray("file:///etc/passwd").toBase64(QByteArray::Base64UrlEncoding));
        // The forged id carries a local file address, base64url-encoded after the /0/ segment,
        // where a real source would carry a web address.
        auto item = image(forged);
        QCOMPARE(item->property("status").toInt(), 3 /* Error */);
    }

    // The drawer's avatar: the picture comes cut to a circle, so any renderer draws it round.
    void roundPictureDrawsRound()
    {
        // Set again because another test changes the colour; this one reads red pixels.
        colour = Qt::red;
        const QString address = host.baseUrl() + "/avatar.png";
        const QString source = NetworkImages(cache.get()).roundSource(address);
        QVERIFY(source.startsWith("image://netimage/round/0/"));
        // Must be chosen before any window exists. The software renderer lets grabWindow read back
        // exact pixels.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQmlComponent component(engine.get());
        // The window is 108 px wide and the picture loads at 216, twice that. QML's lime is the
        // same colour as Qt::green, so green pixels show the window behind transparent corners.
        component.setData(QStringLiteral("import QtQuick\nWindow { width: 108; height: 108; visible: true; color: \"lime\"\n"
                                         "Image { anchors.fill: parent; sourceSize: Qt.size(216, 216); source: \"%1\" } }")
                              .arg(source)
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The Image is the only child of the window's content item.
        auto *photo = window->contentItem()->childItems().first();
        QTRY_COMPARE(photo->property("status").toInt(), 1);
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        // Forces a new frame after the picture is ready, so the grab shows it.
        window->update();
        QVERIFY(frames.wait(Waits::patienceMs));
        const QImage frame = window->grabWindow();
        // The circle is centred at (54, 54) with radius 54. Corners such as (4, 4) lie about 71 px
        // from the centre and show the background, while (54, 2) lies 52 px away, inside the
        // circle.
        QCOMPARE(frame.pixelColor(4, 4), QColor(Qt::green));
        QCOMPARE(frame.pixelColor(103, 103), QColor(Qt::green));
        QCOMPARE(frame.pixelColor(54, 54), QColor(Qt::red));
        QCOMPARE(frame.pixelColor(54, 2), QColor(Qt::red));
        // The cut is a square on the shorter side: 120x80 gives 80x80.
        const QImage cut = NetworkImageProvider::roundCut(QImage(120, 80, QImage::Format_ARGB32));
        QCOMPARE(cut.size(), QSize(80, 80));
    }

    void evictionShowsTheNewPicture()
    {
        const QString address = host.baseUrl() + "/photo.png";
        NetworkImages images(cache.get());
        auto before = image(images.source(address), 0, 0);
        QCOMPARE(before->property("status").toInt(), 1);
        const int loaded = hits();

        // The next download will be blue.
        colour = Qt::blue;
        cache->evict(QUrl(address));
        // Evicting one address bumps the revision from 0 to 1.
        QCOMPARE(images.revision(), 1);
        const QString fresh = images.source(address, images.revision());
        QVERIFY(fresh.startsWith("image://netimage/1/"));
        // A new source string makes the Image load again through the provider instead of keeping
        // what it showed.
        auto after = image(fresh);
        QCOMPARE(after->property("status").toInt(), 1);
        // Exactly one new download for the evicted address.
        QCOMPARE(hits(), loaded + 1);
        QCOMPARE(cache->cachedImage(QUrl(address))->pixelColor(0, 0), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestNetworkImages)
#include "tst_network_images.moc"

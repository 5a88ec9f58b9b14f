// The shared picture cache against a loopback picture host, and the icon pre-caching of the
// app data holder on top of it.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QCoro/QCoroTask>

#include "../providers/app_data_fixture.h"
#include "services/network_image_cache.h"
#include "support/png_bytes.h"
#include "loopback/test_server.h"
#include "support/waits.h"

namespace {
// A picture host that sends no freshness headers at all; its slow picture comes after 20 s,
// so a load that ends long before has not waited for it, however busy the machine.
struct PictureHost {
    // Picks a port on listen() and records every request it receives, which hits() counts.
    TestServer server;
    PictureHost()
    {
        server.setHandler([](const ServerRequest &r) {
            // The 20000 ms delay is far longer than any timeout the tests set, so a load that
            // fails quickly never waited for this reply.
            if (r.path() == "/slow.png")
                return ServerReply::text(pngBytes({10, 10}, Qt::red), "image/png").withDelay(20000);
            // Claims image/png but sends text, so the load has to fail while decoding.
            if (r.path() == "/broken.png")
                return ServerReply::text("not a picture", "image/png");
            if (r.path() == "/missing.png")
                return ServerReply::text("gone", "text/plain", 404);
            // Every other path gets a 300×200 red PNG, which is what the sizing checks below rely
            // on.
            return ServerReply::text(pngBytes({300, 200}, Qt::red), "image/png");
        });
        if (!server.listen())
            qFatal("picture host cannot listen");
    }
    QString url(const QString &path) const { return server.baseUrl() + path; }
    int hits(const QByteArray &path) const
    {
        // Each request whose path matches adds the bool as 1, and every other request adds 0.
        int n = 0;
        for (const ServerRequest &r : server.requests())
            n += r.path() == path;
        return n;
    }
};
} // namespace

class TestNetworkImageCache : public QObject {
    Q_OBJECT

private slots:
    // The debug line this suite expects is off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    void loadsOnceThenAnswersFromDiskAndMemory()
    {
        PictureHost host;
        QTemporaryDir dir;
        {
            NetworkImageCache cache(dir.path());
            // With no size given, the picture comes back at its full 300×200.
            const ImageLoad full = QCoro::waitFor(cache.load(QUrl(host.url("/logo.png"))));
            QVERIFY(full.ok());
            QCOMPARE(full.image->size(), QSize(300, 200));
            QVERIFY(cache.isOnDisk(QUrl(host.url("/logo.png"))));

            // Another size comes from the disk copy, not from the host.
            const ImageLoad small = QCoro::waitFor(cache.load(QUrl(host.url("/logo.png")), QSize(150, 150)));
            QCOMPARE(small.image->size(), QSize(150, 100));
            // A width of 0 bounds only the height: a height of 100 gives width 300×100/200 = 150.
            const ImageLoad tall = QCoro::waitFor(cache.load(QUrl(host.url("/logo.png")), QSize(0, 100)));
            QCOMPARE(tall.image->size(), QSize(150, 100));
            QVERIFY(cache.cachedImage(QUrl(host.url("/logo.png")), QSize(150, 150)));
            // A single hit shows that both scaled sizes were made from the disk copy.
            QCOMPARE(host.hits("/logo.png"), 1);

            // No credentials, token or cookies ride along.
            const ServerRequest &sent = host.server.requests().first();
            QCOMPARE(sent.method, QByteArray("GET"));
            QCOMPARE(sent.target, QByteArray("/logo.png"));
            for (const char *name : {"Authorization", "X-App-ID", "X-Server-Key", "X-Rest-API-Key", "Cookie"})
                QVERIFY2(!sent.hasHeader(name), name);
        }
        // A new run finds the picture on disk.
        NetworkImageCache again(dir.path());
        QVERIFY(QCoro::waitFor(again.load(QUrl(host.url("/logo.png")), QSize(40, 40))).ok());
        QCOMPARE(host.hits("/logo.png"), 1);
    }

    void refusesAddressesThatAreNotWeb_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("qrc") << "qrc:/qt/qml/Tovix/Main.qml";
        QTest::newRow("data") << "data:image/png;base64,AAAA";
        QTest::newRow("no host") << "http:///logo.png";
        QTest::newRow("relative") << "images/logo.png";
        QTest::newRow("empty") << "";
    }
    // Every one of these addresses is refused before anything is sent, with the same error text.
    void refusesAddressesThatAreNotWeb()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        NetworkImageCache cache(dir.path());
        const ImageLoad load = QCoro::waitFor(cache.load(QUrl(address)));
        QVERIFY(!load.ok());
        QCOMPARE(load.error, QString("not an http or https address"));
    }

    void failuresComeBackAsValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        // The 150 ms timeout set below ends this load long before the 20 s delay.
        QTest::newRow("slow host") << "/slow.png" << "timed out";
        QTest::newRow("not a picture") << "/broken.png" << "not a picture";
        // 203 is the value of QNetworkReply::ContentNotFoundError, which a 404 reply produces.
        QTest::newRow("missing") << "/missing.png" << "network error 203";
    }
    void failuresComeBackAsValues()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        PictureHost host;
        QTemporaryDir dir;
        NetworkImageCache cache(dir.path());
        cache.setTimeout(std::chrono::milliseconds(150));
        QElapsedTimer clock;
        clock.start();
        const ImageLoad load = QCoro::waitFor(cache.load(QUrl(host.url(path))));
        QVERIFY(!load.ok());
        QCOMPARE(load.error, error);
        // The 10 s bound is half the slow reply's delay, so passing it shows the load did not wait
        // for the picture.
        QVERIFY(clock.elapsed() < 10000);
    }

    void evictionFetchesThePictureAgain()
    {
        PictureHost host;
        QTemporaryDir dir;
        NetworkImageCache cache(dir.path());
        const QUrl photo(host.url("/photo.png"));
        QVERIFY(QCoro::waitFor(cache.load(photo, QSize(64, 64))).ok());
        QSignalSpy spy(&cache, &NetworkImageCache::evicted);
        // Eviction raises evicted once, bumps the revision for the address from 0 to 1, and drops
        // both the disk copy and the sized copy in memory.
        cache.evict(photo);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(cache.revision(photo), 1);
        QVERIFY(!cache.isOnDisk(photo));
        QVERIFY(!cache.cachedImage(photo, QSize(64, 64)));
        QVERIFY(QCoro::waitFor(cache.load(photo, QSize(64, 64))).ok());
        // The second load has to go back to the host, since nothing was left cached.
        QCOMPARE(host.hits("/photo.png"), 2);
    }

    // The holder loads every icon the grids and the carousel draw, at their sizes and in full.
    void precachesEveryIconOfTheCatalogue()
    {
        PictureHost host;
        AppDataFixture f;
        const std::string base = host.server.baseUrl().toStdString();
        // TV's empty logo_url gives no request; the expected paths below leave it out.
        f.reply("categories", okReply(Json::array({{{"name", "Mobile"}, {"logo_url", base + "/cat.png"}, {"logo_url_dark", base + "/cat-dark.png"}},
                                                    {{"name", "TV"}, {"logo_url", ""}}})));
        f.reply("providers", okReply(Json::array({{{"provider_id", "DLG"}, {"image_url", base + "/dlg.png"},
                                                   {"recharge_image_url", base + "/dlg-header.png"}},
                                                  {{"provider_id", "BAD"}, {"image_url", "file:///etc/hosts"}}})));
        f.reply("image_banners", okReply(Json::array({{{"id", 1}, {"image_url", base + "/banner.png"}}})));
        auto provider = f.make();
        // The catalogue has to be fetched first, because precaching loads only icons the holder
        // already has.
        QCoro::waitFor(provider->fetchCategories());
        QCoro::waitFor(provider->fetchProviders());
        QCoro::waitFor(provider->fetchImageBanners());

        QObject screen;
        QCoro::waitFor(provider->precacheAllIconsFuture(&screen));
        QStringList paths;
        for (const ServerRequest &r : host.server.requests())
            paths.append(QString::fromLatin1(r.path()));
        // Duplicates are removed, so the check is about which pictures were asked for, not how
        // often.
        paths.removeDuplicates();
        paths.sort();
        QCOMPARE(paths, QStringList({"/banner.png", "/cat-dark.png", "/cat.png", "/dlg-header.png", "/dlg.png"}));
        QVERIFY(f.images->cachedImage(QUrl(host.url("/cat.png")), QSize(150, 150)));
        QVERIFY(f.images->cachedImage(QUrl(host.url("/dlg.png")), QSize(200, 200)));
        QVERIFY(f.images->cachedImage(QUrl(host.url("/dlg.png"))));
        QVERIFY(f.images->cachedImage(QUrl(host.url("/dlg-header.png"))));
        // The header image is cached only at full size, not at the grid's 200×200.
        QVERIFY(!f.images->cachedImage(QUrl(host.url("/dlg-header.png")), QSize(200, 200)));
        // Banners are held at a height of 400 with no width bound.
        QVERIFY(f.images->cachedImage(QUrl(host.url("/banner.png")), QSize(0, 400)));

        // The fire-and-forget form tells of the address it will not load, and goes on.
        f.images->evict(QUrl(host.url("/cat.png")));
        host.server.clearRequests();
        // The refused file address of the BAD provider is logged at debug level, which
        // initTestCase turned on.
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: Error precaching provider icon: not an http or https address");
        provider->precacheAllIcons(&screen);
        // The call returns before loading, so the check polls until the icon appears.
        QTRY_VERIFY(f.images->cachedImage(QUrl(host.url("/cat.png")), QSize(150, 150)));
    }

    void precachingWaitsNeitherForAGoneScreenNorForASlowHost()
    {
        PictureHost host;
        AppDataFixture f;
        // With a 200 ms timeout, the slow banner fails long before its 20 s reply arrives.
        f.images->setTimeout(std::chrono::milliseconds(200));
        f.reply("image_banners", okReply(Json::array({{{"id", 1}, {"image_url", host.url("/slow.png").toStdString()}}})));
        auto provider = f.make();
        QCoro::waitFor(provider->fetchImageBanners());

        // The QPointer turns null once the screen leaves the block, so both precache calls are
        // handed a gone screen.
        QPointer<QObject> gone;
        {
            QObject screen;
            gone = &screen;
        }
        QCoro::waitFor(provider->precacheAllIconsFuture(gone));
        provider->precacheAllIcons(gone);
        // The short wait gives the fire-and-forget form time to send anything it might; no request
        // shows that it stopped for the gone screen.
        QTest::qWait(50);
        QVERIFY(host.server.requests().isEmpty());

        QObject screen;
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(provider->precacheAllIconsFuture(&screen));
        QVERIFY(clock.elapsed() < 10000);
        // The one slow banner is requested twice, each attempt cut off by the timeout within the
        // 10 s bound.
        QCOMPARE(host.hits("/slow.png"), 2);

        // Nothing to load: done at once.
        AppDataFixture empty;
        auto bare = empty.make();
        QCoro::waitFor(bare->precacheAllIconsFuture(&screen));
    }
};

QTEST_GUILESS_MAIN(TestNetworkImageCache)
#include "tst_network_image_cache.moc"

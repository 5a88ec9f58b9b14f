/*
 * Checks ConnectivityService against a FakeLinkSource: the fake's `now` list is what init() reads,
 * and report() pushes each later list of link kinds. Every test gets a fresh service and fake from
 * init(), along with counters for the changed signal, the onReconnected callback and the toasts
 * requested on the shared ToastHub. The table-driven updateRules test encodes a start state and a
 * sequence of reports as strings that parseLinks turns into lists, then compares the counts and
 * the final online state. The other tests pin the toast's look, a repeated init() and tearDown().
 */
#include <QtTest>

#include "services/connectivity_service.h"
#include "support/fake_connectivity.h"
#include "utils/toast_hub.h"

namespace {
// Splits on '+' and drops empty parts, so "" gives an empty list and "wifi+none" gives {Wifi,
// None}. A name missing from the table falls back to QHash::value's value-initialised LinkKind.
QList<LinkKind> parseLinks(const QString &text)
{
    static const QHash<QString, LinkKind> names{
        {"none", LinkKind::None},         {"wifi", LinkKind::Wifi},
        {"mobile", LinkKind::Mobile},     {"ethernet", LinkKind::Ethernet},
        {"vpn", LinkKind::Vpn},           {"bluetooth", LinkKind::Bluetooth},
        {"other", LinkKind::Other}};
    QList<LinkKind> links;
    for (const QString &name : text.split('+', Qt::SkipEmptyParts))
        links.append(names.value(name));
    return links;
}
} // namespace

class TestConnectivityService : public QObject {
    Q_OBJECT

    FakeLinkSource *links = nullptr;
    // The hub is a plain member, so it lives across every test while the service is rebuilt each
    // time; that is why cleanup() must drop this object's connections to it.
    ToastHub hub;
    ConnectivityService *monitor = nullptr;
    QList<Toast> toasts;
    int notified = 0;
    int reconnected = 0;

private slots:
    // Runs before each test. The link source is set before any test calls init(), so the service's
    // first read of the links always finds the fake.
    void init()
    {
        links = new FakeLinkSource;
        monitor = new ConnectivityService(&hub);
        monitor->setLinkSource(links);
        toasts.clear();
        notified = reconnected = 0;
        connect(&hub, &ToastHub::toastRequested, this,
                [this](const Toast &t) { toasts.append(t); });
        connect(monitor, &ConnectivityService::changed, this, [this] { ++notified; });
        // Assigned as a plain callable, so tests can replace it, or clear it to nullptr, before
        // calling init().
        monitor->onReconnected = [this] { ++reconnected; };
    }

    void cleanup()
    {
        // Without this, each init() would add one more toast lambda on the long-lived hub, and
        // every toast would be counted once for each earlier test.
        disconnect(&hub, nullptr, this, nullptr);
        // The service is deleted before the link source it was given, so the service never
        // outlives that source.
        delete monitor;
        delete links;
    }

    // No report has been read yet, so the service treats itself as online and has emitted nothing.
    void startsOnlineBeforeAnyReport()
    {
        QVERIFY(monitor->isOnline());
        QCOMPARE(notified, 0);
    }

    // Starting with only None counts as one change and one toast, with no reconnect. The toast's
    // text, colours, size, position and length are all fixed here.
    void startWithoutLinkShowsTheTopToast()
    {
        links->now = {LinkKind::None};
        monitor->init();
        QCOMPARE(monitor->isOnline(), false);
        QCOMPARE(notified, 1);
        QCOMPARE(reconnected, 0);
        QCOMPARE(toasts.size(), 1);
        const Toast &t = toasts.first();
        QCOMPARE(t.message, QString("No Internet Connection"));
        QCOMPARE(t.background, QColor::fromRgba(0xFFFFD700));
        QCOMPARE(t.textColor, QColor(Qt::black));
        QCOMPARE(t.fontSize, 14);
        QCOMPARE(t.position, Toast::Position::Top);
        QCOMPARE(t.length, Toast::Length::Long);
    }

    // Each row: the links at start, then the reports in order ("|" between reports,
    // "+" between kinds of one report, an empty report is an empty list).
    void updateRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("reports");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<int>("toastCount");
        QTest::addColumn<int>("reconnects");
        QTest::addColumn<bool>("online");

        // With no reports, init() alone decides the counts. Starting online counts as a reconnect
        // but shows no toast.
        QTest::newRow("start with a link") << "wifi" << "" << 1 << 0 << 1 << true;
        QTest::newRow("wifi to mobile changes nothing") << "wifi" << "mobile" << 1 << 0 << 1 << true;
        // Only the first None changes state: 2 notifications (init plus the loss) and 1 toast,
        // however many None reports follow.
        QTest::newRow("loss toasts once") << "wifi" << "none|none|none" << 2 << 1 << 1 << false;
        QTest::newRow("return after loss reconnects once")
            << "wifi" << "none|wifi|mobile|ethernet" << 3 << 1 << 2 << true;
        QTest::newRow("start offline, link returns") << "none" << "wifi" << 2 << 1 << 1 << true;
        // A report that holds None next to another kind still counts as offline.
        QTest::newRow("none with another kind is offline")
            << "wifi" << "wifi+none" << 2 << 1 << 1 << false;
        QTest::newRow("start without a link") << "none" << "" << 1 << 1 << 0 << false;
        // "|" splits into two empty strings, so there are two empty reports. The first flips the
        // offline start to online (notification 2, reconnect 1); the second changes nothing.
        QTest::newRow("empty list counts as online") << "none" << "|" << 2 << 1 << 1 << true;
        // Worked counts: init is 1 notification plus 4 transitions, giving 5. The two losses give
        // 2 toasts. The init plus the two returns give 3 reconnects.
        QTest::newRow("flapping") << "wifi" << "none|wifi|none|wifi" << 5 << 2 << 3 << true;
    }

    void updateRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, reports);
        QFETCH(int, notifications);
        QFETCH(int, toastCount);
        QFETCH(int, reconnects);
        QFETCH(bool, online);

        links->now = parseLinks(start);
        monitor->init();
        // QString::split on "" returns one empty string, which would become an empty report that
        // counts as online. The guard therefore makes an empty column mean no reports at all.
        if (!reports.isEmpty()) {
            for (const QString &report : reports.split('|'))
                links->report(parseLinks(report));
        }
        QCOMPARE(notified, notifications);
        QCOMPARE(toasts.size(), toastCount);
        QCOMPARE(reconnected, reconnects);
        QCOMPARE(monitor->isOnline(), online);
    }

    // A null callback must not be invoked on the first online read. The change is still signalled
    // once.
    void firstReportOnlineWithoutCallback()
    {
        monitor->onReconnected = nullptr;
        links->now = {LinkKind::Wifi};
        monitor->init();
        QCOMPARE(notified, 1);
        QVERIFY(monitor->isOnline());
    }

    // The second init() reads the links again (asked becomes 2) but finds the same state, so it
    // neither notifies nor calls the new callback. The later reports then count once each, which
    // shows that only one subscription remains and that the replacement callback is the one
    // called.
    void secondInitReplacesTheSubscription()
    {
        links->now = {LinkKind::Wifi};
        monitor->init();
        QCOMPARE(notified, 1);
        // The main shell starts it again and installs its refresh.
        int refreshes = 0;
        monitor->onReconnected = [&refreshes] { ++refreshes; };
        monitor->init();
        QCOMPARE(links->asked, 2);
        QCOMPARE(notified, 1);
        QCOMPARE(refreshes, 0);

        links->report({LinkKind::None});
        QCOMPARE(notified, 2);
        QCOMPARE(toasts.size(), 1);
        links->report({LinkKind::Wifi});
        QCOMPARE(notified, 3);
        QCOMPARE(refreshes, 1);
    }

    // A second init() that reads a different state counts as a change like any report: it
    // notifies, and the loss shows one toast.
    void secondInitSeesAChangedLink()
    {
        links->now = {LinkKind::Wifi};
        monitor->init();
        links->now = {LinkKind::None};
        monitor->init();
        QCOMPARE(monitor->isOnline(), false);
        QCOMPARE(notified, 2);
        QCOMPARE(toasts.size(), 1);
    }

    // After tearDown() a loss report is ignored. The service keeps its last state, online, and
    // requests no toast.
    void tearDownStopsNotifying()
    {
        links->now = {LinkKind::Wifi};
        monitor->init();
        monitor->tearDown();
        links->report({LinkKind::None});
        QCOMPARE(notified, 1);
        QVERIFY(monitor->isOnline());
        QVERIFY(toasts.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnectivityService)
#include "tst_connectivity_service.moc"

#include <QtTest>
#include <QCoro/QCoroTask>

#include "providers/theme_provider.h"
#include "services/storage_service.h"
#include "support/memory_secure_store.h"
#include "support/storage_sandbox.h"

using Mode = ThemeProvider::ThemeMode;

// The theme mode through local storage, a preferences file per test.
class TestThemeProvider : public QObject {
    Q_OBJECT

    // A provider after its stored choice has been read. The store answers reads in order, so
    // a second read ends after the provider's, whether the store answered that one at once
    // (the in-memory keychain, before any spy could hear its notice) or later.
    static Mode loaded(ThemeProvider &p, const StorageSandbox &box)
    {
        QCoro::waitFor(box.storage().getThemeMode());
        return p.themeMode();
    }

private slots:
    void readsTheStoredChoice_data()
    {
        QTest::addColumn<QString>("stored"); // "<nothing>" for no value
        QTest::addColumn<Mode>("mode");
        QTest::newRow("dark") << "dark" << Mode::Dark;
        QTest::newRow("Dark gives light") << "Dark" << Mode::Light;
        QTest::newRow("DARK gives light") << "DARK" << Mode::Light;
        QTest::newRow("padded gives light") << " dark" << Mode::Light;
        QTest::newRow("light") << "light" << Mode::Light;
        QTest::newRow("nothing stored") << "<nothing>" << Mode::Light;
    }

    void readsTheStoredChoice()
    {
        QFETCH(QString, stored);
        QFETCH(Mode, mode);
        // The keychain answers later, so the light start and the one notice can be seen.
        StorageSandbox box;
        if (stored != "<nothing>")
            QVERIFY(QCoro::waitFor(box.storage().saveThemeMode(stored)).ok());

        ThemeProvider p(box.storage());
        QSignalSpy spy(&p, &ThemeProvider::changed);
        QVERIFY(spy.isEmpty());
        QCOMPARE(p.themeMode(), Mode::Light);
        QCOMPARE(loaded(p, box), mode);
        // Notified once, whether or not the mode changed.
        QTest::qWait(20);
        QCOMPARE(spy.count(), 1);
    }

    // Through the real keychain as well as the preferences file.
    void toggleRoundTrip()
    {
        StorageSandbox box;
        {
            ThemeProvider p(box.storage());
            QSignalSpy spy(&p, &ThemeProvider::changed);
            QCOMPARE(loaded(p, box), Mode::Light);
            spy.clear();

            auto toggle = p.toggleTheme();
            // The mode flips at once; listeners hear of it once the store has finished.
            QCOMPARE(p.themeMode(), Mode::Dark);
            QCoro::waitFor(std::move(toggle));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(box.pref("app_theme_mode"), std::optional<QString>("dark"));
        }
        ThemeProvider again(box.storage());
        QCOMPARE(loaded(again, box), Mode::Dark);
    }

    void twoTogglesInARowEndLight()
    {
        StorageSandbox box(StorageSandbox::Secure::Memory);
        ThemeProvider p(box.storage());
        QSignalSpy spy(&p, &ThemeProvider::changed);
        QCOMPARE(loaded(p, box), Mode::Light);
        spy.clear();

        auto first = p.toggleTheme();
        auto second = p.toggleTheme();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(p.themeMode(), Mode::Light);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(QCoro::waitFor(box.storage().getThemeMode()), std::optional<QString>("light"));
    }

    // A mode that could not be stored stays for this run (the drawer), or goes back when the
    // caller asks (the settings page); either way listeners hear of it once.
    void failedStoreStillNotifies_data()
    {
        QTest::addColumn<bool>("revert");
        QTest::newRow("kept") << false;
        QTest::newRow("put back") << true;
    }
    void failedStoreStillNotifies()
    {
        QFETCH(bool, revert);
        StorageSandbox box(StorageSandbox::Secure::Memory);
        ThemeProvider p(box.storage());
        QSignalSpy spy(&p, &ThemeProvider::changed);
        loaded(p, box);
        spy.clear();
        box.breakPreferences(true);
        box.memory()->failWrites.insert("*");
        if (revert)
            QVERIFY(!QCoro::waitFor(p.toggleThemeIfStored()).ok());
        else
            QCoro::waitFor(p.toggleTheme());
        QCOMPARE(p.themeMode(), revert ? Mode::Light : Mode::Dark);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestThemeProvider)
#include "tst_theme_provider.moc"

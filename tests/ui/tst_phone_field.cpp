/*
 * Checks the phone number field at two levels: PhoneFieldState driven directly through edit() and
 * selectCountry(), CountryListModel's search, and the PhoneNumberField QML item with its country
 * picker in a real window. The window is loaded once in initTestCase with a context holding the
 * test's DialogHost and ToastHub. Only fieldAndPickerInWindow uses that window. It reads the
 * field's reports back through the window's lastDial and lastNumber properties, and watches the
 * picker open and close through the host.
 */
#include <QtTest>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include "app/screen_context.h"
#include "component_window.h"
#include "quick_items.h"
#include "support/waits.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"
#include "widgets/country_list_model.h"
#include "widgets/phone_field_state.h"

// Links the statically built QML module so the window's "import Tovix" resolves.
Q_IMPORT_QML_PLUGIN(TovixPlugin)

// The phone field: what it keeps and reports as the agent types, the country list and its
// search, and the field with its picker in a window.
class TestPhoneField : public QObject {
    Q_OBJECT

    ComponentWindow probe;
    // No holders: the field and the dialog layer use only the dialog host.
    DialogHost host;
    ToastHub toasts;
    // Hands the QML the host whose topComponent() and hasOpenDialog() the picker test polls.
    FixedScreenContext context{FixedScreenContext::Parts{.dialogs = &host, .services = {.toasts = &toasts}}};
    QQuickWindow *window = nullptr;

    // Looks up an item by objectName under the window's content; window is set only in
    // initTestCase, so this works only from the test slots onward.
    QQuickItem *find(const char *name) { return findIn(window->contentItem(), QString::fromLatin1(name)); }

    // Key clicks go to the window and reach whichever item holds active focus, so callers call
    // forceActiveFocus() first.
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window, *c);
    }

private slots:
    void initTestCase()
    {
        // One window serves the whole run; onReported copies each report onto window properties so
        // C++ can read the last one back.
        const QString error = probe.open(R"(
            import QtQuick
            import Tovix
            Window {
                id: win
                width: 400; height: 800; visible: true
                property string lastDial
                property string lastNumber
                PhoneNumberField {
                    objectName: "field"
                    x: 20; y: 20; width: 360
                    onReported: (dial, number) => { win.lastDial = dial; win.lastNumber = number }
                }
                DialogLayer { anchors.fill: parent }
            })", &context);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        window = probe.window;
    }

    void cleanupTestCase()
    {
        probe.close();
    }

    // Each edit as the input hands it over: what the field keeps and whether it reports.
    void edits_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("reports");
        QTest::addColumn<bool>("error");
        // Each accepted edit reports, so three edits give three reports; in the next row the
        // ten-digit edit without a leading 0 is refused, keeping 771234567 and adding no report.
        QTest::newRow("local form fits") << QStringList{"0", "07", "0771234567"} << "0771234567" << 3 << false;
        QTest::newRow("tenth digit without 0 refused") << QStringList{"771234567", "7712345678"} << "771234567" << 1 << false;
        // Four digits are kept and reported yet flagged as too short; "abc" strips to nothing,
        // which neither reports nor counts as an error.
        QTest::newRow("short shows the error") << QStringList{"7712"} << "7712" << 1 << true;
        QTest::newRow("non-digits dropped") << QStringList{"077-123 4567"} << "0771234567" << 1 << false;
        QTest::newRow("only letters") << QStringList{"abc"} << "" << 0 << false;
    }

    void edits()
    {
        QFETCH(QStringList, edits);
        PhoneFieldState state;
        QSignalSpy reported(&state, &PhoneFieldState::reported);
        QVERIFY(!state.showsError());
        QString shown;
        // edit() returns the text the field should show after the edit, so only the last return is
        // compared, and against number() as well.
        for (const QString &edit : edits)
            shown = state.edit(edit);
        QTEST(shown, "kept");
        QTEST(state.number(), "kept");
        QTEST(int(reported.size()), "reports");
        QTEST(state.showsError(), "error");
        // Reports carry the current dial code, which is +94 until a country is chosen.
        if (!reported.isEmpty()) {
            QCOMPARE(reported.last().at(0).toString(), QString("+94"));
            QCOMPARE(reported.last().at(1).toString(), state.number());
        }
    }

    void startsAtSriLankaAndFollowsTheCountry()
    {
        PhoneFieldState state;
        QCOMPARE(state.countryCode(), QString("LK"));
        QCOMPARE(state.dialCode(), QString("+94"));
        QCOMPARE(state.countryName(), QString("Sri Lanka"));
        // A refused edit returns the kept text, here still empty, rather than the refused digits.
        QCOMPARE(state.edit("9876543210"), QString()); // ten digits do not fit in Sri Lanka
        state.edit("987654321");
        // Made after the edits so only the report from selectCountry is counted: switching country
        // reports once with the new dial code and the unchanged number.
        QSignalSpy reported(&state, &PhoneFieldState::reported);
        state.selectCountry("IN");
        QCOMPARE(state.dialCode(), QString("+91"));
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.last().at(0).toString(), QString("+91"));
        QVERIFY(state.showsError()); // nine digits are too few in India
        QCOMPARE(state.edit("9876543210"), QString("9876543210"));
        QVERIFY(!state.showsError());
        // An unknown code leaves the country as it was.
        state.selectCountry("XX");
        QCOMPARE(state.countryCode(), QString("IN"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("firstCode");
        QTest::addColumn<bool>("narrowed");
        // Search matches part of a name regardless of case, or a dial code with its plus;
        // codeAt(0) is expected to be empty when nothing matches, and an empty search keeps the
        // full list, which starts with AF.
        QTest::newRow("name, any case") << "sri lan" << "LK" << true;
        QTest::newRow("dial code with +") << "+94" << "LK" << true;
        QTest::newRow("nothing found") << "qqq" << "" << true;
        QTest::newRow("empty shows all") << "" << "AF" << false;
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QString, firstCode);
        QFETCH(bool, narrowed);
        CountryListModel model;
        const int all = model.count();
        model.setSearch(search);
        QCOMPARE(model.codeAt(0), firstCode);
        // True exactly when the search removed at least one country.
        QCOMPARE(model.count() < all, narrowed);
    }

    void fieldAndPickerInWindow()
    {
        QQuickItem *input = find("phoneNumberInput");
        QVERIFY(input);
        QCOMPARE(input->property("placeholderText").toString(), QString("7XXXXXXXX"));
        QCOMPARE(find("countryDialCode")->property("text").toString(), QString("+94"));
        QCOMPARE(find("countryFlag")->property("text").toString(), QString::fromUcs4(U"\U0001F1F1\U0001F1F0"));

        input->forceActiveFocus();
        // Eleven characters are typed; the eleventh would make an eleven-digit number, so it is
        // refused and the field stays at ten digits.
        type("07712345678");
        QCOMPARE(input->property("text").toString(), QString("0771234567"));
        QCOMPARE(window->property("lastDial").toString(), QString("+94"));
        QCOMPARE(window->property("lastNumber").toString(), QString("0771234567"));
        QVERIFY(!find("phoneError")->isVisible());

        QQuickItem *button = find("countryButton");
        // QTest::mouseClick takes window coordinates, so the button's centre is mapped to the
        // scene first.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(host.topComponent(), QString("CountryPickerDialog"));
        QTRY_VERIFY(find("countrySearch"));
        QQuickItem *search = find("countrySearch");
        QCOMPARE(search->property("placeholderText").toString(), QString("Search country"));
        search->forceActiveFocus();
        type("India");
        QQuickItem *list = find("countryList");
        QTRY_COMPARE(list->property("count").toInt(), 2); // with "British Indian Ocean Territory"
        // The filtered rows are made by the list's next layout.
        const auto india = [list]() -> QQuickItem * {
            // Delegates are the ListView content item's children; a child without a code property
            // yields an empty string and is passed over.
            for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems())
                if (item->property("code").toString() == "IN")
                    return item;
            return nullptr;
        };
        QQuickItem *row = nullptr;
        // The assignment inside QTRY_VERIFY retries until the India delegate exists and keeps it
        // for the click.
        QTRY_VERIFY((row = india()) != nullptr);
        const QPointF rowCentre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rowCentre.toPoint());
        // Choosing a row closes the picker, and the field reports again with the new dial code and
        // the kept number.
        QTRY_VERIFY(!host.hasOpenDialog());
        QCOMPARE(find("countryDialCode")->property("text").toString(), QString("+91"));
        QCOMPARE(window->property("lastDial").toString(), QString("+91"));
        QVERIFY(find("phoneError")->isVisible()); // nine digits after "0" are too few for India
    }
};

QTEST_MAIN(TestPhoneField)
#include "tst_phone_field.moc"

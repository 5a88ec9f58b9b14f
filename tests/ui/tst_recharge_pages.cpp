/*
 * Drives the recharge form and the package page of the app window with simulated taps and key
 * presses, then checks what the page shows and what it sends to a fixture that answers API calls
 * with canned replies. Before each slot, init builds fresh providers over one fixture and bundles
 * them into a FixedScreenContext, and cleanup tears them down after it. Each test opens the form
 * by pushing RechargeFormScreen with a provider from dialog(), then finds items by object name
 * through app.shown. Screenshots are taken in light and dark only when Screenshots::wanted() is
 * true, and each screenshot block sets the theme back to light afterwards.
 */
#include <QtTest>
#include <QCoro/QCoroTask>

#include "app_window.h"
#include "screenshots.h"
#include "providers/app_data_fixture.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/recharge/package_details_screen.h"
#include "screens/recharge/recharge_form_screen.h"
#include "support/root_parts.h"
#include "support/fake_platform.h"
#include "support/waits.h"
#include "theme/status_table.h"
#include "theme/theme.h"
#include "utils/dialog_host.h"

namespace {
// Builds one package entry as the get_packages reply lists it. unlimited_social is 1 only when a
// social list is passed, so "Voice 99.5", which keeps the default empty array, gets 0.
Json plan(const char *name, const char *type, double amount, Json social = Json::array())
{
    return Json{{"package_name", name}, {"package_type", type}, {"amount", amount}, {"validity", "30 Days"},
                {"anytime_data", "10GB"}, {"night_time_data", "5GB"}, {"social_media_logos", social},
                {"calls_unlimited_any", 1}, {"free_min_any", 100}, {"sms_any", 50},
                {"unlimited_social", social.empty() ? 0 : 1}, {"others", nullptr}};
}

// Builds the provider whose rules the form checks: numbers with prefix 77 or 76, amounts from 20
// to 10000, and 49 refused. The currency defaults to LKR, which the confirmation shows as "Rs.",
// while "inr" shows "₹".
ServiceProvider dialog(const QString &currency = "LKR")
{
    ServiceProvider p;
    p.code = "DIA";
    p.name = "Dialog";
    p.color = QColor::fromRgba(0xFFE2231A);
    p.detectionPrefixes = {"77", "76"};
    p.minimumAmount = 20;
    p.maximumAmount = 10000;
    // typingAndLiveMessages types this value to get the BLOCKED chip and its warning text.
    p.blockedValues = {49};
    p.numberHint = "07X XXX XXXX";
    p.amountHint = "Rs. 20 - 10,000";
    p.currency = currency;
    return p;
}
} // namespace

// The recharge form and the package page in the window, driven by taps and keys.
class TestRechargePages : public QObject {
    Q_OBJECT

    std::unique_ptr<AppDataFixture> fx;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<UtilityBalanceProvider> utility;
    // The context holds raw pointers to the providers above, so cleanup resets it before them.
    std::unique_ptr<FixedScreenContext> context; // these holders and the root's monitor

    // Retries until the named item is visible, then clicks its centre in window coordinates. The
    // name is the failure message.
    void tap(AppWindow &app, const char *name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = app.shown(name)), name);
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, AppWindow::centreOf(item));
    }

    // Sends one key click per character, so the text is limited to characters that map to single
    // keys.
    static void typeText(AppWindow &app, const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(app.window(), *c);
    }

    // Returns null if the number field never shows, or if the top page has no formState. Every
    // caller QVERIFYs the result.
    RechargeFormScreenState *openForm(AppWindow &app, const ServiceProvider &provider)
    {
        TovixApp::navigatorKey()->push("RechargeFormScreen", {{"provider", QVariant::fromValue(provider)}}, false);
        QQuickItem *field = nullptr;
        if (!Waits::until([&] { return (field = app.shown("rechargeNumberField")) != nullptr; }))
            return nullptr;
        // Read only after the field shows, so the pushed form is the top item by then.
        QObject *page = TovixApp::navigatorKey()->topItem();
        return page ? page->property("formState").value<RechargeFormScreenState *>() : nullptr;
    }

    // Does nothing unless pictures are wanted. It waits for a rendered frame and then for the page
    // transition, so the picture is not taken mid-animation.
    void snap(AppWindow &app, const QString &name)
    {
        if (!Screenshots::wanted())
            return;
        QVERIFY(AppWindow::waitForFrame(app.window()));
        QTest::qWait(450); // past the page transition
        Screenshots::save(app.window(), name);
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        Screenshots::wanted();
    }

    void init()
    {
        fx = std::make_unique<AppDataFixture>();
        // Three plans. The VOICE one costs 99.5, which packagePage expects back as "100".
        fx->reply("get_packages", okReply(Json::array({plan("Blaster 12GB", "DATA", 998, Json::array({"whatsapp", "yt"})),
                                                        plan("Combo 1490", "COMBO", 1490, Json::array({"fb", "tiktok", "imo", "zoom"})),
                                                        plan("Voice 99.5", "VOICE", 99.5)})));
        // One history row of 250.75 with status success. Tapping its card later fills the amount
        // as "251".
        fx->reply("history", okReply(Json::array({{{"id", 881}, {"phone_number", "0771234567"}, {"amount", 250.75},
                                                   {"provider", "DIA"}, {"status", "success"},
                                                   {"created_at", "2025-01-14T09:30:00"}}})));
        fx->reply("recharge", okReply(Json{{"jobId", 901}}));
        // The job status reply is never final.
        fx->reply("ai_handler/job_status", okReply(Json{{"is_final", false}}));
        auth = std::make_unique<AuthProvider>(fx->storage.storage(), &fx->api);
        appData = fx->make();
        theme = std::make_unique<ThemeProvider>(fx->storage.storage());
        utility = std::make_unique<UtilityBalanceProvider>();
        FixedScreenContext::Parts parts{appData.get(),           auth.get(),
                                        theme.get(),             utility.get(),
                                        TovixApp::connectivityService(), TovixApp::navigatorKey(),
                                        &Root::dialogs(), nullptr,
                                        &fx->storage.storage()};
        parts.services.api = &fx->api;
        parts.services.images = fx->images.get();
        parts.services.toasts = &Root::toasts();
        context = std::make_unique<FixedScreenContext>(parts);
        // The navigator comes from TovixApp and outlives each test, so each test starts from a
        // reset stack.
        resetNavigation();
    }

    void cleanup()
    {
        // Dialogs go before navigation is reset. The short wait lets queued events run before the
        // context and the providers it points at are destroyed.
        Root::dialogs().dismissAll();
        resetNavigation();
        QTest::qWait(20);
        context.reset();
        appData.reset();
        auth.reset();
        theme.reset();
        utility.reset();
        fx.reset();
    }

    // Typing: the number is rewritten, the status row follows, focus moves to the amount at
    // ten digits; a bad amount shows its warning.
    void typingAndLiveMessages()
    {
        FakePlatform platform;
        AppWindow app(context.get());
        QVERIFY(app.load());
        auto *form = openForm(app, dialog());
        QVERIFY(form);
        tap(app, "rechargeNumberField");
        typeText(app, "771234567");
        // Nine typed digits become "0771234567" with a leading zero. That makes ten digits, which
        // is what moves focus to the amount field.
        QTRY_COMPARE(app.shown("rechargeNumberField")->property("text").toString(), QString("0771234567"));
        QTRY_VERIFY(app.shown("rechargeAmountField")->hasActiveFocus());
        // "77" is one of the provider's detection prefixes.
        QCOMPARE(app.shown("prefixChip")->property("text").toString(), QString("PREFIX MATCHED"));
        QCOMPARE(app.shown("digitsChip")->property("text").toString(), QString("10 DIGITS MATCHED"));
        // These keys land in the amount field, because focus moved there at ten digits.
        typeText(app, "49");
        QTRY_VERIFY(app.shown("amountStatusRow"));
        QCOMPARE(app.shown("amountChip")->property("text").toString(), QString("BLOCKED"));
        QCOMPARE(app.shown("amountErrorText")->property("text").toString(), QString("Amount 49 is blocked permanently"));
        // Suggestions from the whole service; a tap fills both fields.
        QTRY_VERIFY(app.shown("globalHistoryCard0"));
        // The pill's colour must match the status table entry for the row's "success" status.
        QQuickItem *pill = findIn(app.shown("globalHistoryCard0"), "statusPill");
        QCOMPARE(pill->property("color").value<QColor>(), StatusTable::of("success").pill);
        QCOMPARE(pill->childItems().value(0)->property("text").toString(), QString("SUCCESS"));

        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("recharge-form-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }

        tap(app, "globalHistoryCard0");
        // The history amount 250.75 arrives rounded to "251", both in the field and in the form
        // state.
        QTRY_COMPARE(app.shown("rechargeAmountField")->property("text").toString(), QString("251"));
        QCOMPARE(form->amountController()->text(), QString("251"));
    }

    // PROCEED: a failed check is a top toast; a valid form opens the confirmation, whose
    // PAY NOW sends once and shows the success dialog.
    void proceedToSuccess()
    {
        FakePlatform platform;
        AppWindow app(context.get());
        QVERIFY(app.load());
        auto *form = openForm(app, dialog("inr"));
        QVERIFY(form);
        // Proceeding with an empty form fails the number check first, so the toast asks for the
        // number.
        tap(app, "proceedButton");
        QTRY_VERIFY(app.shown("topToast"));
        QCOMPARE(app.shown("topToastText")->property("text").toString(), QString("PLEASE ENTER NUMBER"));
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("recharge-toast-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }

        // Setting the controllers directly skips typing. The form only has to be valid for
        // PROCEED.
        form->numberController()->setText("0771234567");
        form->amountController()->setText("150");
        tap(app, "proceedButton");
        QTRY_VERIFY(app.shown("payNowButton"));
        // The "inr" currency gives the rupee sign. The amount 150 is shown with two decimals as
        // "150.00".
        QCOMPARE(app.shown("confirmCurrencySign")->property("text").toString(), QString("₹"));
        QCOMPARE(app.shown("confirmAmount")->property("text").toString(), QString("150.00"));
        QCOMPARE(app.shown("confirmNotice")->property("text").toString(),
                 QString("Amount will be debited in (INR). Please double-check the target number."));
        // Keys and taps on the page while the dialog is open send nothing.
        QTest::keyClick(app.window(), Qt::Key_Return);
        // Return on the page leaves exactly the one confirmation dialog open.
        QCOMPARE(Root::dialogs().count(), 1);
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("recharge-confirm-inr-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }
        // A double tap on PAY NOW: the second lands on whatever is there next, never a second send.
        const QPoint payNow = AppWindow::centreOf(app.shown("payNowButton"));
        // Both clicks hit the same point. The fixture's call count then proves that only one
        // recharge request went out.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, payNow);
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, payNow);
        QTRY_VERIFY(app.shown("rechargeAgainButton"));
        QCOMPARE(fx->count("recharge"), 1);
        // After success the number field is cleared, ready for the next recharge.
        QVERIFY(form->numberController()->text().isEmpty());
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("recharge-success-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }
        tap(app, "rechargeAgainButton");
        QTRY_COMPARE(Root::dialogs().count(), 0);
        QVERIFY(app.shown("rechargeNumberField"));
    }

    // Rupees in the confirmation; the back key closes the dialog first (not confirmed), then
    // the page.
    void confirmInRupeesAndBackKey()
    {
        FakePlatform platform;
        AppWindow app(context.get());
        QVERIFY(app.load());
        // Depth recorded before the push, so the final Escape must return to it.
        const int depth = TovixApp::navigatorKey()->depth();
        auto *form = openForm(app, dialog());
        QVERIFY(form);
        form->numberController()->setText("0761234567");
        form->amountController()->setText("1000");
        // submit() runs the same check as PROCEED without a tap.
        form->submit();
        QTRY_VERIFY(app.shown("payNowButton"));
        QCOMPARE(app.shown("confirmCurrencySign")->property("text").toString(), QString("Rs."));
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("recharge-confirm-lkr-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTRY_COMPARE(Root::dialogs().count(), 0);
        // The first Escape closes only the dialog. The form stays pushed, keeps its amount and
        // sends nothing.
        QCOMPARE(TovixApp::navigatorKey()->depth(), depth + 1);
        QCOMPARE(form->amountController()->text(), QString("1000"));
        QCOMPARE(fx->count("recharge"), 0);
        QTest::keyClick(app.window(), Qt::Key_Escape);
        QTRY_COMPARE(TovixApp::navigatorKey()->depth(), depth);
    }

    // VIEW PACKAGE DETAILS, a chip, ACTIVATE PLAN: the amount comes back rounded.
    void packagePage()
    {
        FakePlatform platform;
        AppWindow app(context.get());
        QVERIFY(app.load());
        auto *form = openForm(app, dialog());
        QVERIFY(form);
        tap(app, "viewPackagesButton");
        QTRY_VERIFY(app.shown("packageCard0"));
        // Filter chips are named from package_type, so VOICE exists because one plan has that
        // type.
        QTRY_VERIFY(app.shown("packageChip_VOICE"));
        if (Screenshots::wanted()) {
            for (bool dark : {false, true}) {
                Theme::instance()->setDark(dark);
                snap(app, QStringLiteral("packages-%1").arg(dark ? "dark" : "light"));
            }
            Theme::instance()->setDark(false);
        }
        tap(app, "packageChip_VOICE");
        const auto firstPrice = [&] {
            QQuickItem *price = findIn(app.shown("packageCard0"), "priceText");
            return price ? price->property("text").toString() : QString();
        };
        // With the VOICE filter on, the first card is the 99.5 plan, priced as "100".
        QTRY_COMPARE(firstPrice(), QString("100"));
        tap(app, "activatePlanButton");
        QTRY_VERIFY(app.shown("rechargeAmountField"));
        // ACTIVATE PLAN returns to the form and writes the rounded price into the amount.
        QTRY_COMPARE(form->amountController()->text(), QString("100"));
    }
};

// The class is declared in this source file, so its moc output is included here for the Q_OBJECT
// slots.
QTEST_MAIN(TestRechargePages)
#include "tst_recharge_pages.moc"

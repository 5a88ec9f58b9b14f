// The recharge form's state: the live number and amount rules, the checks of PROCEED, and the
// whole submission against the local back office.
#include "screen_fixture.h"

#include "providers/app_data_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/recharge/recharge_form_screen.h"
#include "platform/platform.h"
#include "loopback/test_server.h"
#include "support/root_parts.h"
#include "support/waits.h"
#include "utils/amount_text.h"
#include "utils/number_formatter.h"

#include <QCoro/QCoroTimer>

class TestRechargeForm : public QObject {
    Q_OBJECT

    ScreenFixture f;
    // These holders are rebuilt in init and dropped in cleanup, so no provider state carries from
    // one test to the next.
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<FixedScreenContext> context; // these holders and the root's AuthProvider

    // A provider coded DIA. Prefixes default to 77 and 76 and the match length to 10. The rule
    // tests pass other values.
    static ServiceProvider sample(QStringList prefixes = {"77", "76"}, qint64 length = 10)
    {
        ServiceProvider p;
        p.code = QStringLiteral("DIA");
        p.name = QStringLiteral("Dialog");
        p.matchLength = length;
        p.detectionPrefixes = prefixes;
        return p;
    }

    // Every form shares the test's context, gets its provider, and is then started.
    std::unique_ptr<RechargeFormScreenState> makeForm(const ServiceProvider &provider)
    {
        auto form = ScreenState::make<RechargeFormScreenState>(context.get());
        form->setProvider(provider);
        form->start();
        return form;
    }

    // The agent's own history asked for (not the suggestions' search).
    qsizetype ownHistories() const { return f.requestsTo("history").size() - globalSearches().size(); }

    // Only the suggestion searches put a "global" key in the request body, and that key is how
    // they are told apart.
    QList<ServerRequest> globalSearches() const
    {
        QList<ServerRequest> found;
        for (const ServerRequest &r : f.requestsTo("history")) {
            const Json body = r.json();
            if (body.contains("global"))
                found << r;
        }
        return found;
    }

    void signIn() { QVERIFY(QCoro::waitFor(TovixApp::authProvider()->login("demo", ScreenFixture::agentPassword, true))); }

    // The sample provider as the back office lists it.
    ServiceProvider officeProvider(const QString &code)
    {
        QCoro::waitFor(appData->fetchProviders());
        for (const ServiceProvider &p : appData->providers())
            if (p.code == code)
                return p;
        return {};
    }

    static void fill(RechargeFormScreenState &form, const QString &number, const QString &amount)
    {
        // The number goes in first, so its rules run before the amount is set.
        form.numberController()->setText(number);
        form.amountController()->setText(amount);
    }

    static void answerTop(const QVariant &answer)
    {
        // Answers only the topmost dialog, which is the one the form is waiting on.
        DialogHost &host = Root::dialogs();
        host.answer(host.topDialogId(), answer);
    }

private slots:
    void initTestCase() { QVERIFY(f.start()); }

    void init()
    {
        f.init("/");
        const PageServices root = ScreenFixture::rootServices();
        AppDataOptions options;
        options.storage = f.sandbox->storage();
        options.api = root.api;
        options.images = root.images;
        options.toasts = root.toasts;
        options.heartbeatInterval = std::chrono::hours(1);
        // A 60 ms job poll lets a queued recharge reach its final status within the test's waits.
        options.jobPollInterval = std::chrono::milliseconds(60);
        appData = std::make_unique<AppDataProvider>(options);
        appData->release(); // no heartbeat
        utility = std::make_unique<UtilityBalanceProvider>();
        // The unused slots are null. Storage and services are set after the brace list.
        FixedScreenContext::Parts parts{appData.get(), TovixApp::authProvider(), nullptr, utility.get(), nullptr,
                                        TovixApp::navigatorKey(), &Root::dialogs()};
        parts.storage = &f.sandbox->storage();
        parts.services = root;
        context = std::make_unique<FixedScreenContext>(parts);
    }

    void cleanup()
    {
        f.cleanup();
        // The context goes first, as it holds pointers to the data and utility providers.
        context.reset();
        appData.reset();
        utility.reset();
    }

    // With prefixes 77 and 76: "+94 77 123 4567" becomes "0771234567". One leading zero is skipped
    // for the prefix check, so "077…" matches but "007…" does not. An over-long entry keeps its
    // last ten digits. Letters alone leave an empty field. Only a short number gets an error; a
    // bad prefix does not. With prefix "0", the leading zero itself is the prefix. With no
    // prefixes, any start is valid.
    void numberRules_data()
    {
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("prefixValid");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("digitsChip");
        const QStringList p{"77", "76"};
        QTest::newRow("country code") << p << 10 << "+94 77 123 4567" << "0771234567" << true << "" << true;
        QTest::newRow("one zero ignored") << p << 10 << "077 123 4567" << "0771234567" << true << "" << true;
        QTest::newRow("only one zero dropped") << p << 10 << "007 123 4567" << "0071234567" << false << "" << true;
        QTest::newRow("lone zero") << p << 10 << "0" << "0" << false << "Too short (Need 10 digits)" << false;
        QTest::newRow("bad prefix") << p << 10 << "0711234567" << "0711234567" << false << "" << true;
        QTest::newRow("too short") << p << 10 << "07712" << "07712" << true << "Too short (Need 10 digits)" << false;
        QTest::newRow("too long is cut to the last digits") << p << 10 << "99990771234567" << "0771234567" << true << "" << true;
        QTest::newRow("letters only") << p << 10 << "abc" << "" << false << "" << false;
        QTest::newRow("trailing space kept") << p << 10 << "0771234567 " << "0771234567 " << true << "" << false;
        QTest::newRow("zero prefix, leading zero") << QStringList{"0"} << 11 << "01234" << "01234" << true << "Too short (Need 11 digits)" << false;
        QTest::newRow("zero prefix, other digit") << QStringList{"0"} << 11 << "12345678901" << "12345678901" << false << "" << true;
        QTest::newRow("no prefixes") << QStringList{} << 9 << "1234567" << "1234567" << true << "Too short (Need 9 digits)" << false;
    }

    void numberRules()
    {
        QFETCH(QStringList, prefixes);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, prefixValid);
        QFETCH(QString, error);
        QFETCH(bool, digitsChip);
        auto form = makeForm(sample(prefixes, length));
        // The caret is placed at the end, as it would be after typing.
        form->numberController()->setValue(typed, int(typed.size()), int(typed.size()));
        QCOMPARE(form->numberController()->text(), shown);
        if (shown != typed) // rewritten: caret at the end
            QCOMPARE(form->numberController()->selectionEnd(), int(shown.size()));
        // The digits chip is on for the rows that reach ten digits ("0771234567", "0071234567",
        // "0711234567", "12345678901") and off for the short, empty, "0" and trailing-space rows.
        QCOMPARE(form->isPrefixValid(), prefixValid);
        QCOMPARE(form->numberError(), error);
        QCOMPARE(form->showDigitsChip(), digitsChip);
        QCOMPARE(form->showPrefixChip(), !prefixes.isEmpty());
        QCOMPARE(form->showNumberStatus(), !shown.isEmpty());
    }

    // Commas are dropped live, so "1,500" reads as 1500. A blocked value matches within a cent:
    // 1499.995 hits 1500. A blocked amount is reported ahead of the minimum, and the maximum ahead
    // of the minimum. A minimum of 99.5 shows as 100. The words inf and NaN and the overflowing
    // 1e999 are invalid, while 1e2 reads as 100.
    void amountMessages_data()
    {
        QTest::addColumn<QVariant>("min");
        QTest::addColumn<QVariant>("max");
        QTest::addColumn<QList<double>>("blocked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isBlocked");
        // An invalid QVariant means the limit is left unset on the provider.
        const QVariant none;
        QTest::newRow("empty") << none << none << QList<double>{} << "  " << "" << false;
        QTest::newRow("comma ignored, over max") << QVariant(100.0) << QVariant(1000.0) << QList<double>{} << "1,500" << "Maximum amount is LKR 1000" << false;
        QTest::newRow("comma ignored, blocked") << none << none << QList<double>{1500} << "1,500" << "Amount 1500 is blocked permanently" << true;
        QTest::newRow("within a cent") << none << none << QList<double>{1500} << "1499.995" << "Amount 1500 is blocked permanently" << true;
        QTest::newRow("blocked beats minimum") << QVariant(1000.0) << none << QList<double>{500} << "500" << "Amount 500 is blocked permanently" << true;
        QTest::newRow("letters") << none << none << QList<double>{} << "12a" << "Invalid Amount" << false;
        QTest::newRow("infinity word") << none << none << QList<double>{} << "inf" << "Invalid Amount" << false;
        QTest::newRow("nan word") << none << none << QList<double>{} << "NaN" << "Invalid Amount" << false;
        QTest::newRow("overflow") << none << none << QList<double>{} << "1e999" << "Invalid Amount" << false;
        QTest::newRow("below minimum") << QVariant(100.0) << none << QList<double>{} << "50" << "Minimum amount is LKR 100" << false;
        QTest::newRow("maximum replaces minimum") << QVariant(50.0) << QVariant(40.0) << QList<double>{} << "45" << "Maximum amount is LKR 40" << false;
        QTest::newRow("minimum rounded half up") << QVariant(99.5) << none << QList<double>{} << "10" << "Minimum amount is LKR 100" << false;
        QTest::newRow("fine") << QVariant(10.0) << QVariant(5000.0) << QList<double>{49} << "1e2" << "" << false;
    }

    void amountMessages()
    {
        QFETCH(QVariant, min);
        QFETCH(QVariant, max);
        QFETCH(QList<double>, blocked);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, isBlocked);
        ServiceProvider p = sample();
        if (min.isValid())
            p.minimumAmount = min.toDouble();
        if (max.isValid())
            p.maximumAmount = max.toDouble();
        p.blockedValues = blocked;
        auto form = makeForm(p);
        form->amountController()->setText(typed);
        QCOMPARE(form->amountError(), message);
        QCOMPARE(form->isAmountBlocked(), isBlocked);
        QCOMPARE(form->showAmountStatus(), !message.isEmpty());
        // Clearing the field must hide the status again, whatever the message was.
        form->amountController()->clear();
        QVERIFY(!form->showAmountStatus());
    }

    // PROCEED checks in a fixed order: number present, amount present, amount valid, prefix,
    // length, blocked, minimum, maximum. Unlike the live message, "1,000" is refused here. A
    // trailing space on the number is trimmed and passes. An empty toast means no problem.
    void submitChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("toast");
        QTest::newRow("both empty") << "" << "" << "PLEASE ENTER NUMBER";
        QTest::newRow("no amount") << "0771234567" << " " << "PLEASE ENTER AMOUNT";
        QTest::newRow("zero") << "0771234567" << "0" << "INVALID AMOUNT";
        QTest::newRow("negative") << "0771234567" << "-5" << "INVALID AMOUNT";
        QTest::newRow("letters") << "0771234567" << "abc" << "INVALID AMOUNT";
        QTest::newRow("thousands comma") << "0771234567" << "1,000" << "INVALID AMOUNT";
        QTest::newRow("prefix before length") << "07112" << "100" << "INVALID OPERATOR PREFIX";
        QTest::newRow("length") << "077123456" << "100" << "NUMBER LENGTH INCORRECT (Need 10 digits)";
        QTest::newRow("blocked before minimum") << "0771234567" << "500" << "AMOUNT IS BLOCKED PERMANENTLY";
        QTest::newRow("minimum") << "0771234567" << "50" << "MINIMUM AMOUNT REQUIRED IS LKR 100";
        QTest::newRow("maximum") << "0771234567" << "6000" << "MAXIMUM AMOUNT ALLOWED IS LKR 5000";
        QTest::newRow("trailing space trimmed") << "0771234567 " << "200" << "";
    }

    void submitChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, amount);
        QFETCH(QString, toast);
        ServiceProvider p = sample();
        p.minimumAmount = 100;
        p.maximumAmount = 5000;
        p.blockedValues = {500};
        auto form = makeForm(p);
        fill(*form, number, amount);
        // submitProblem returns an empty optional when all checks pass, which value_or turns into
        // an empty string.
        const auto problem = form->submitProblem();
        QCOMPARE(problem.value_or(QString()), toast);
        if (!toast.isEmpty()) {
            // A failed check shows only the top toast. No dialog opens and the fields keep their
            // text.
            QCoro::waitFor(form->runSubmit());
            QCOMPARE(form->fToast()->shownLog(), QStringList{toast});
            QCOMPARE(Root::dialogs().count(), 0);
            QCOMPARE(form->amountController()->text(), amount); // the fields keep their text
        }
    }

    // Failed checks in quick succession wait for each other, 3 s each in the app.
    void topToastsQueue()
    {
        auto form = makeForm(sample());
        // Three empty submissions in a row: the first toast shows while the other two wait their
        // turn, until all three have been shown and none is left.
        form->fToast()->setTimes(40, 10);
        for (int i = 0; i < 3; ++i)
            QCoro::waitFor(form->runSubmit());
        QCOMPARE(form->fToast()->message(), QString("PLEASE ENTER NUMBER"));
        QVERIFY(form->fToast()->showing());
        QCOMPARE(form->fToast()->pending(), 2);
        QTRY_COMPARE(form->fToast()->shownLog().size(), 3);
        QTRY_VERIFY(!form->fToast()->showing());
    }

    // Up to four characters start no search and no unfocus timer. The short wait gives any such
    // timer a chance to fire.
    void searchStartsAtFiveCharacters()
    {
        auto form = makeForm(sample());
        for (const QString &typed : {"0", "07", "077", "0771"})
            form->numberController()->setText(typed);
        QTest::qWait(50);
        QCOMPARE(globalSearches().size(), 0);
        QVERIFY(!form->isUnfocusTimerActive());
        // Each change from five characters on starts its own search, so two changes give two
        // searches. The body carries the typed text and global set to 1.
        form->numberController()->setText("07712");
        form->numberController()->setText("077123");
        QTRY_COMPARE(globalSearches().size(), 2);
        QCOMPARE(stringAt(globalSearches().last().json(), "search"), QString("077123"));
        QCOMPARE(globalSearches().last().json().value("global", 0), 1);
        QVERIFY(form->isUnfocusTimerActive());
    }

    // With suggestions waiting and a field focused, the keyboard closes after 1, then 2 units.
    void unfocusTimerGrows()
    {
        // The unit is 30 ms. The first interval is one unit, and after one unfocus it is two
        // units, 60 ms.
        auto form = makeForm(sample());
        form->setUnfocusUnit(30);
        form->setNumberFocused(true);
        QSignalSpy unfocus(form.get(), &RechargeFormScreenState::unfocusRequested);
        // No suggestions: it fires, nothing happens, the count stays.
        // Signed out, the search is refused: no suggestions.
        form->numberController()->setText("07712");
        QCOMPARE(form->unfocusTimerInterval(), 30);
        QTRY_VERIFY(!form->isUnfocusTimerActive());
        QCOMPARE(form->unfocusCount(), 0);
        QCOMPARE(unfocus.size(), 0);

        // Once signed in, the search returns suggestions. The next change restarts the timer,
        // which this time emits unfocusRequested.
        signIn();
        form->numberController()->setText("077123");
        QTRY_VERIFY(!appData->globalSearchResults().isEmpty());
        form->numberController()->setText("0771234");
        QTRY_COMPARE(unfocus.size(), 1);
        QCOMPARE(form->unfocusCount(), 1);
        // Focus is set again after the unfocus. With one unfocus counted, the next interval
        // doubles to 60.
        form->setNumberFocused(true);
        form->numberController()->setText("07712345");
        QCOMPARE(form->unfocusTimerInterval(), 60);

        // Reaching the full length moves to the amount field and cancels the timer.
        QSignalSpy toAmount(form.get(), &RechargeFormScreenState::focusAmountRequested);
        // Ten digits reach the provider's length, so focus is handed to the amount field exactly
        // once.
        form->numberController()->setText("0771234567");
        QCOMPARE(toAmount.size(), 1);
        QVERIFY(!form->isUnfocusTimerActive());
        // A number below 5 characters hides the suggestions that are still held.
        form->numberController()->setText("0771");
        QVERIFY(!appData->globalSearchResults().isEmpty());
        QVERIFY(!form->showGlobalHistory());
    }

    void suggestionFillsBothFields()
    {
        // Signed in, so five characters bring back suggestions.
        signIn();
        auto form = makeForm(sample({"77", "76"}));
        form->numberController()->setText("07712");
        QTRY_VERIFY(!appData->globalSearchResults().isEmpty());
        QVERIFY(form->showGlobalHistory());
        RechargeModel first = appData->globalSearchResults().first();
        const QVariantMap card = form->globalHistory().first().toMap();
        // Suggestion cards show the amount with a "Rs. " prefix and the id as "ID: #".
        QVERIFY(card.value("amountText").toString().startsWith("Rs. "));
        QVERIFY(card.value("idText").toString().startsWith("ID: #"));
        // The first suggestion fills both fields: the number formatted for ten digits, the amount
        // as a whole number. The suggestions are then cleared and hidden.
        form->fillFromHistory(0);
        QCOMPARE(form->numberController()->text(), NumberFormatter::formatForService(first.phoneNo, 10));
        QCOMPARE(form->amountController()->text(), AmountText::whole(first.amount));
        QVERIFY(appData->globalSearchResults().isEmpty());
        QVERIFY(!form->showGlobalHistory());
    }

    // The "Last:" chip: the operator's latest number from the history (the code compared in
    // upper case), written into the field as if typed, so the number rules run on it.
    void lastChipFillsTheNumber()
    {
        signIn();
        // A fresh history is needed, since the chip takes its number from the operator's latest
        // row.
        QVERIFY(QCoro::waitFor(appData->fetchRechargeHistory()).error.isEmpty());
        QVERIFY(!appData->rechargeHistory().isEmpty());
        const RechargeModel &latest = appData->rechargeHistory().first();

        // With no prefixes, the prefix rules cannot reject the history's number.
        ServiceProvider provider = sample({}, 10);
        provider.code = latest.provider.toLower();
        auto form = makeForm(provider);
        QCOMPARE(form->lastRecharge(), std::optional<QString>(latest.phoneNo));
        QSignalSpy toAmount(form.get(), &RechargeFormScreenState::focusAmountRequested);
        form->useLastRecharge();
        const QString expected = NumberFormatter::formatForService(latest.phoneNo, 10);
        QCOMPARE(form->numberController()->text(), expected);
        // The sample numbers have the operator's length: the field hands focus on at once.
        QCOMPARE(expected.size(), 10);
        QCOMPARE(toAmount.size(), 1);

        // No recharge of that operator: no chip, and a tap changes nothing.
        provider.code = QStringLiteral("NOSUCH");
        auto other = makeForm(provider);
        QVERIFY(!other->lastRecharge());
        other->numberController()->setText("0771");
        other->useLastRecharge();
        QCOMPARE(other->numberController()->text(), QStringLiteral("0771"));
    }

    // Contact picking goes through the fake platform's contacts and permissions.
    void contactPick()
    {
        auto form = makeForm(sample());
        // Granted, a contact with numbers: the first one, normalised.
        f.platform->contacts.contact = PickedContact{"Nimal", {"+94 76 555 1234", "0112345678"}};
        QCoro::waitFor(form->runPickContact());
        QCOMPARE(form->numberController()->text(), QString("0765551234"));
        // Cancelled, or no numbers: unchanged.
        f.platform->contacts.contact.reset();
        QCoro::waitFor(form->runPickContact());
        f.platform->contacts.contact = PickedContact{"Empty", {}};
        QCoro::waitFor(form->runPickContact());
        QCOMPARE(form->numberController()->text(), QString("0765551234"));
        // Refused: the error toast, no picker.
        f.platform->permissions.requestAnswers[AppPermission::Contacts] = PermissionStatus::PermanentlyDenied;
        // The pick count is saved so the refused case can prove the picker was never opened.
        const int picks = f.platform->contacts.picks;
        QCoro::waitFor(form->runPickContact());
        QCOMPARE(f.platform->contacts.picks, picks);
        QCOMPARE(f.toasts.last(), QString("Contacts permission required"));
    }

    void desktopPickerFindsNobody()
    {
        // With no contacts backend set, picking finds nobody and the field stays empty.
        Platform::setContacts(nullptr);
        auto form = makeForm(sample());
        QCoro::waitFor(form->runPickContact());
        QVERIFY(form->numberController()->text().isEmpty());
    }

    void extraButtonAndBalance()
    {
        // An empty prefix list and the code "ceb" give the balance button.
        ServiceProvider ceb = sample({});
        ceb.code = "ceb";
        auto form = makeForm(ceb);
        QTRY_VERIFY(!appData->isLoading());
        QCOMPARE(form->extraButton(), QString("balance"));
        // Warm viewer: the panel.
        utility->warmUp();
        QCoro::waitFor(form->runCheckBalance());
        QCOMPARE(utility->activeUtility(), UtilityType::ceb);
        // The back key first closes the panel.
        QVERIFY(form->handleBack());
        QCOMPARE(utility->activeUtility(), UtilityType::none);
        // Without the viewer: the portal in the browser.
        utility->coolDown();
        // The portal host is swapped only for this step and restored afterwards, so later tests
        // see the usual config. With the viewer cooled down, the check opens host plus
        // "/instantpay" in the browser, and no panel opens.
        const AppConfig::Values saved = AppConfig::values();
        AppConfig::Values values = saved;
        values.electricityPortalHost = "https://portal.example.test";
        AppConfig::set(values);
        QCoro::waitFor(form->runCheckBalance());
        QCOMPARE(f.platform->urlLauncher.launched, QList<QUrl>{QUrl("https://portal.example.test/instantpay")});
        QCOMPARE(utility->activeUtility(), UtilityType::none);
        AppConfig::set(saved);

        // Packages win over the balance button.
        signIn();
        // The office's DIA has packages, which take the extra button's place. The QTRY waits for
        // them to load.
        auto dialog = makeForm(officeProvider("DIA"));
        QTRY_COMPARE(dialog->extraButton(), QString("packages"));
    }

    void packagePageAmountFills()
    {
        PageStack stack;
        stack.push("SplashScreen", {}, false);
        auto form = makeForm(sample());
        form->setNavigator(&stack);
        // Opening the packages pushes the package page onto the splash. Popping it with 99.5 sets
        // the amount to "100", a whole number.
        auto task = form->runOpenPackages();
        QCOMPARE(stack.depth(), 2);
        stack.pop(QVariant(99.5));
        QCoro::waitFor(task);
        QCOMPARE(form->amountController()->text(), QString("100"));
        // Going back without a plan changes nothing.
        auto again = form->runOpenPackages();
        // A pop without a value leaves the amount as it was.
        stack.pop();
        QCoro::waitFor(again);
        QCOMPARE(form->amountController()->text(), QString("100"));
    }

    // The whole road: the exact request, the cleared form, the success dialog, and the job
    // tracked until the home list shows its final status.
    void submissionSucceeds()
    {
        signIn();
        auto form = makeForm(officeProvider("DIA"));
        // A valid number and amount for the office's own DIA provider.
        fill(*form, "0771234567", "100");
        auto task = form->runSubmit();
        QVERIFY(f.waitForDialog("RechargeConfirmDialog"));
        // More taps and keys meanwhile do nothing.
        form->submit();
        form->submit();
        QCOMPARE(Root::dialogs().count(), 1);
        answerTop(true);
        form->submit();
        QVERIFY(form->isSubmitting());
        QCoro::waitFor(task);
        QVERIFY(!form->isSubmitting());

        const auto sent = f.requestsTo("recharge");
        QCOMPARE(sent.size(), 1);
        // The exact request body, including the "source" field.
        QCOMPARE(QString::fromUtf8(sent.first().body),
                 QString(R"({"number":"0771234567","amount":100.0,"provider_code":"DIA","source":"windows"})"));
        QVERIFY(form->numberController()->text().isEmpty());
        QVERIFY(form->amountController()->text().isEmpty());
        QVERIFY(f.waitForDialog("RechargeSuccessDialog"));
        QVERIFY2(f.toasts.isEmpty(), qPrintable(f.toasts.join(" | "))); // the dialog says it
        // The new job heads the history as "processing" until tracking brings its final status.
        QCOMPARE(appData->rechargeHistory().first().status, QString("processing"));
        const qint64 job = appData->rechargeHistory().first().id;
        // The profile fetch that follows the success is awaited with the longer patience.
        QTRY_VERIFY_WITH_TIMEOUT(!f.requestsTo("get_profile").isEmpty(), Waits::patienceMs);

        // The tracker's refresh brings the final status.
        QTRY_VERIFY_WITH_TIMEOUT(!appData->rechargeHistory().isEmpty()
                                     && appData->rechargeHistory().first().id == job
                                     && appData->rechargeHistory().first().status.toLower() == "success", Waits::patienceMs);

        // RECHARGE AGAIN keeps the empty form; GO TO HOME leaves "/home" alone.
        answerTop("again");
        QTRY_COMPARE(Root::dialogs().count(), 0);
        fill(*form, "0771234567", "120");
        auto second = form->runSubmit();
        QVERIFY(f.waitForDialog("RechargeConfirmDialog"));
        answerTop(true);
        QCoro::waitFor(second);
        QVERIFY(f.waitForDialog("RechargeSuccessDialog"));
        // "home" leads to exactly one route change, to "/home".
        answerTop("home");
        QTRY_COMPARE(f.routes(), QStringList{"/home"});
    }

    // Both ways of declining, the GO BACK answer and the back key, must leave the form as it was.
    void notConfirmed_data()
    {
        QTest::addColumn<bool>("backKey");
        QTest::newRow("GO BACK") << false;
        QTest::newRow("back key") << true;
    }

    void notConfirmed()
    {
        QFETCH(bool, backKey);
        signIn();
        auto form = makeForm(officeProvider("DIA"));
        fill(*form, "0771234567", "100");
        auto task = form->runSubmit();
        QVERIFY(f.waitForDialog("RechargeConfirmDialog"));
        // A tap outside does not close it.
        Root::dialogs().tapOutside(Root::dialogs().topDialogId());
        QCOMPARE(Root::dialogs().count(), 1);
        if (backKey)
            QVERIFY(Root::dialogs().dismissTop());
        else
            answerTop(false);
        // Declining sends no recharge request and keeps both fields' text.
        QCoro::waitFor(task);
        QVERIFY(f.requestsTo("recharge").isEmpty());
        QCOMPARE(form->numberController()->text(), QString("0771234567"));
        QCOMPARE(form->amountController()->text(), QString("100"));
    }

    // The back office refuses 49 with its own message. A scripted reply without one falls back to
    // "Failed".
    void failureReplies_data()
    {
        QTest::addColumn<bool>("scripted");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server message") << false << "Rs. 49.00 is not allowed for Dialog";
        QTest::newRow("no message") << true << "Failed";
    }

    void failureReplies()
    {
        QFETCH(bool, scripted);
        QFETCH(QString, toast);
        signIn();
        ServiceProvider p = officeProvider("DIA");
        p.blockedValues.clear(); // only the server refuses it
        auto form = makeForm(p);
        QTRY_VERIFY(!appData->isLoading());
        fill(*form, "0771234567", "49");
        // The suggestions' search goes first, so a scripted reply is the recharge's.
        QTRY_VERIFY(!globalSearches().isEmpty());
        // A further pause before the reply is queued.
        QTest::qWait(100);
        // Only the scripted row queues a reply with success false and no message.
        if (scripted)
            f.bo->server().enqueue(ServerReply::json({{"success", false}}));
        auto task = form->runSubmit();
        QVERIFY(f.waitForDialog("RechargeConfirmDialog"));
        answerTop(true);
        QCoro::waitFor(task);
        // A failure ends with the toast, no dialog, submitting turned off, and the number kept.
        QCOMPARE(f.toasts.last(), toast);
        QVERIFY(!form->isSubmitting());
        QCOMPARE(form->numberController()->text(), QString("0771234567"));
        QCOMPARE(Root::dialogs().count(), 0);
    }

    // The agent closes the form while the recharge is on its way: however it ends, a toast
    // says so, nothing of the gone form is touched, and the holder still does its part (the
    // job's row and its tracking, or the history asked for at once when the outcome is unknown).
    void outcomeOutlivesTheForm_data()
    {
        // The fault strings go to the fixture's setFaults and hold the recharge's reply back. The
        // reply-lost row's toast reports a closed connection.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << "recharge slow 1500" << "100"
                                  << "Submission successful. Your request has been queued.";
        QTest::newRow("refused") << "recharge slow 1500" << "49" << "Rs. 49.00 is not allowed for Dialog";
        QTest::newRow("reply lost") << "recharge drop 1500" << "100"
                                    << "Network error: Connection closed by the server. The server may have "
                                       "received this request: check the history before trying again.";
    }

    void outcomeOutlivesTheForm()
    {
        QFETCH(QString, fault);
        QFETCH(QString, amount);
        QFETCH(QString, toast);
        signIn();
        ServiceProvider p = officeProvider("DIA");
        p.blockedValues.clear(); // only the server refuses 49
        auto form = makeForm(p);
        QTRY_VERIFY(!appData->isLoading());
        QCoro::waitFor(appData->fetchRechargeHistory());
        // Zero stands for an empty history, so any new row differs from it.
        const qint64 newestBefore = appData->rechargeHistory().isEmpty() ? 0 : appData->rechargeHistory().first().id;
        fill(*form, "0771234567", amount);
        f.setFaults({fault});
        auto task = form->runSubmit();
        QVERIFY(f.waitForDialog("RechargeConfirmDialog"));
        answerTop(true);
        QTRY_COMPARE(f.requestsTo("recharge").size(), 1);
        // The history requests are counted after the recharge has gone out, so only those made
        // afterwards count for the lost reply.
        const qsizetype historiesBefore = ownHistories();
        // The form is destroyed while the reply is still held. No toast may appear before the
        // outcome arrives.
        form.reset();
        QVERIFY(f.toasts.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!f.toasts.isEmpty(), Waits::patienceMs);
        QCoro::waitFor(std::move(task));
        QCOMPARE(f.toasts.size(), 1);
        // The toast may run on after the expected text, so only its start is compared.
        QVERIFY2(f.toasts.first().startsWith(toast), qPrintable(f.toasts.first()));
        QCOMPARE(Root::dialogs().count(), 0);
        f.clearFaults();

        // Each row's data tag chooses the checks that match its outcome.
        const QString row = QTest::currentDataTag();
        if (row == "accepted") {
            // The queued job heads the list and is tracked to its end.
            QCOMPARE(appData->rechargeHistory().first().status, QString("processing"));
            const qint64 job = appData->rechargeHistory().first().id;
            QVERIFY(job != newestBefore);
            QTRY_VERIFY_WITH_TIMEOUT(appData->rechargeHistory().first().id == job
                                         && appData->rechargeHistory().first().status.toLower() == "success", Waits::patienceMs);
        } else if (row == "reply lost") {
            // The recharge the server took shows from the history asked for at once.
            QTRY_VERIFY(ownHistories() > historiesBefore);
            QTRY_VERIFY(!appData->rechargeHistory().isEmpty() && appData->rechargeHistory().first().id != newestBefore);
        } else {
            // A refused recharge adds no row, so the newest id is unchanged.
            QCOMPARE(appData->rechargeHistory().first().id, newestBefore);
        }
        // However it ended, the recharge was sent exactly once.
        QCOMPARE(f.requestsTo("recharge").size(), 1);
    }
};

// QTEST_MAIN builds a GUI application object for this test class.
QTEST_MAIN(TestRechargeForm)
#include "tst_recharge_form.moc"

/*
 * Drives the recharge form: number and amount fields checked through RechargeRules as they change,
 * global history suggestions, the package picker, the balance check and the submit flow. Number
 * edits normalise the text, and from five characters on they start a history search and an unfocus
 * timer. When the number reaches the provider's match length, focus moves to the amount.
 * Data-provider signals and local changes raise dataChanged, which rebuilds the suggestion model,
 * while changed covers the page's other properties. runSubmit asks for confirmation in a dialog,
 * hands the request to the data provider along with a ChangeAsker that reports the outcome, then
 * clears the form and opens a success dialog.
 */
#include "screens/recharge/recharge_form_screen.h"

#include "app/page_stack.h"
#include "app/root_navigator.h"
#include "platform/contacts.h"
#include "platform/permissions.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/recharge/recharge_rules.h"
#include "services/api_reply.h"
#include "utils/amount_text.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/number_formatter.h"
#include "utils/number_text.h"
#include "utils/toast_hub.h"
#include "app/biometric_lock_wrapper.h"
#include "widgets/utility_persistent_viewer.h"

#include <QTimer>

#include <cmath>

namespace {

// Characters the number needs before the history is searched, the suggestions show and the unfocus
// timer runs.
constexpr int globalSearchLength = 5;

// The form's words for how a recharge ended. While it is shown, a success is its dialog; once
// the agent closed it, this toast is the only word of it.
std::optional<Toast> rechargeWords(const ChangeReport &report)
{
    // Any end other than Done becomes an error toast with the reply's message, or "Failed" when
    // the reply has none.
    if (report.end != ChangeEnd::Done)
        return Toast::error(report.reply.message().value_or(QStringLiteral("Failed")));
    if (!report.pageGone)
        return std::nullopt;
    return Toast::success(QStringLiteral("Submission successful. Your request has been queued. You can "
                                               "track the status in the Home screen history."));
}

} // namespace

RechargeFormScreenState::RechargeFormScreenState(QObject *parent) : ScreenState(parent)
{
    // Each controller reports every text change, including this class's own setText calls, so
    // onNumberChanged guards its reformatting with m_isFormatting.
    connect(&m_numberController, &TextFieldController::changed, this, &RechargeFormScreenState::onNumberChanged);
    connect(&m_amountController, &TextFieldController::changed, this, &RechargeFormScreenState::onAmountChanged);
    // The cards follow whatever may change them, shown or not.
    connect(this, &RechargeFormScreenState::dataChanged, this, [this] {
        // Without a context the model is left alone; contextReady emits dataChanged once to fill
        // it.
        if (context())
            m_globalHistoryModel.setRows(showGlobalHistory() ? globalHistory() : QVariantList());
    });
}

RechargeFormScreenState::~RechargeFormScreenState() = default;

void RechargeFormScreenState::contextReady()
{
    // All seven data-provider signals forward to dataChanged, and the final emit makes the first
    // draw with the data present now.
    if (appData())
        for (auto topic : {&AppDataProvider::rechargesChanged, &AppDataProvider::searchResultsChanged,
                           &AppDataProvider::uiSettingsChanged, &AppDataProvider::packagesChanged,
                           &AppDataProvider::catalogueChanged, &AppDataProvider::bannersChanged,
                           &AppDataProvider::loadingChanged})
            connect(appData(), topic, this, &RechargeFormScreenState::dataChanged);
    emit dataChanged();
}

void RechargeFormScreenState::setProvider(const ServiceProvider &provider)
{
    m_provider = provider;
    // Both signals fire, as the title, labels, logo and the checks all read the provider.
    emit changed();
    emit dataChanged();
}

void RechargeFormScreenState::setProviderVariant(const QVariant &value)
{
    if (value.canConvert<ServiceProvider>())
        setProvider(value.value<ServiceProvider>());
}

PageStack *RechargeFormScreenState::pageStack() const
{
    if (PageStack *stack = navigator())
        return stack;
    return rootNavigator();
}

void RechargeFormScreenState::setDarkTheme(bool dark)
{
    // An equal value returns early; a switch emits both signals, since look() and logoLink() pick
    // their values by theme.
    if (dark == m_darkTheme)
        return;
    m_darkTheme = dark;
    emit changed();
    emit dataChanged();
}

void RechargeFormScreenState::setNumberFocused(bool focused)
{
    // QML keeps this in step with the field; onUnfocusTimeout reads it to decide whether to act.
    if (focused == m_numberFocused)
        return;
    m_numberFocused = focused;
    emit changed();
}

void RechargeFormScreenState::setAmountFocused(bool focused)
{
    // onNumberChanged reads this flag so it does not ask for amount focus while the amount field
    // already has it.
    if (focused == m_amountFocused)
        return;
    m_amountFocused = focused;
    emit changed();
}

void RechargeFormScreenState::started()
{
    // Right after the start, not awaited.
    QPointer<RechargeFormScreenState> self(this);
    // A zero-interval single shot runs the fetch on the next event loop pass after started
    // returns; self is checked there because the page may already be gone.
    QTimer::singleShot(0, this, [self] {
        if (self && self->appData())
            Tasks::detach(self->appData()->fetchPackages(self->m_provider.code), "fetchPackages");
    });
}

// ---- what the page shows ---------------------------------------------------------------------

QString RechargeFormScreenState::title() const
{
    return QStringLiteral("Payment Details - ") + m_provider.name;
}

bool RechargeFormScreenState::showDigitsChip() const
{
    // The chip shows only when there is no number error and the length equals the match length
    // exactly, e.g. 10 characters for a match length of 10.
    return m_numberError.isEmpty() && m_numberController.text().size() == m_provider.matchLength;
}

QString RechargeFormScreenState::digitsChipText() const
{
    return QString::number(m_provider.matchLength) + QStringLiteral(" DIGITS MATCHED");
}

QString RechargeFormScreenState::amountLabel() const
{
    // For currency "lkr" this reads "AMOUNT (LKR)".
    return QStringLiteral("AMOUNT (") + m_provider.currency.toUpper() + QStringLiteral(")");
}

QString RechargeFormScreenState::currencySign() const
{
    return m_provider.currency.toUpper() == QLatin1String("INR") ? QStringLiteral("₹") : QStringLiteral("Rs.");
}

std::optional<QString> RechargeFormScreenState::lastRecharge() const
{
    if (!appData())
        return std::nullopt;
    // Whatever the data provider holds for this provider code; nullopt also when there is no data
    // provider.
    return appData()->getLastRechargeForProvider(m_provider.code);
}

QVariant RechargeFormScreenState::lastRechargeVariant() const
{
    const auto last = lastRecharge();
    // No last recharge becomes an invalid QVariant, which QML sees as undefined.
    return last ? QVariant(*last) : QVariant();
}

QString RechargeFormScreenState::extraButton() const
{
    // Held packages take precedence, so a provider with packages gets the packages button even if
    // its code is CEB or NWS.
    if (appData() && !appData()->packages().isEmpty())
        return QStringLiteral("packages");
    const QString code = m_provider.code.toUpper();
    // Codes are compared upper-cased, so "ceb" matches too; any other provider without packages
    // gets an empty string and no extra button.
    if (code == QLatin1String("CEB") || code == QLatin1String("NWS"))
        return QStringLiteral("balance");
    return {};
}

bool RechargeFormScreenState::showGlobalHistory() const
{
    // Suggestions need both search results and at least five characters typed.
    return appData() && !appData()->globalSearchResults().isEmpty()
        && m_numberController.text().size() >= globalSearchLength;
}

QVariantList RechargeFormScreenState::globalHistory() const
{
    QVariantList cards;
    if (!appData())
        return cards;
    for (const RechargeModel &r : appData()->globalSearchResults()) {
        // One card per search result, in the results' order, keyed by the recharge id; an amount
        // of 250 reads "Rs. 250.00".
        cards << QVariantMap{
            {"key", r.id},
            {"phoneNo", r.phoneNo},
            {"amountText", QStringLiteral("Rs. ") + NumberText::fixed(r.amount, 2)},
            {"detail", r.providerDisplayName() + QStringLiteral(" • ") + r.formattedDate()},
            {"status", r.status},
            {"idText", QStringLiteral("ID: #") + QString::number(r.id)},
        };
    }
    return cards;
}

QVariantMap RechargeFormScreenState::look() const
{
    // Without interface settings the defaults of the form apply.
    QVariantMap look{{"logoWidth", 80.0}, {"logoHeight", 80.0}, {"marginTop", 0.0}, {"marginBottom", 8.0},
                     {"shape", "none"}, {"containerColor", QColor(Qt::white)}, {"containerOpacity", 1.0},
                     {"showTitle", true}, {"showDivider", true}, {"dividerWidth", 40.0},
                     {"dividerThickness", 3.0}, {"dividerColor", QColor::fromRgba(0xFFFF6B35)}};
    if (!appData() || !appData()->uiSettings())
        return look;
    // Settings are read for the current theme, and every default key is overwritten, so no default
    // survives once settings exist.
    const RechargeThemeSettings s = appData()->uiSettings()->getRechargeSettings(m_darkTheme);
    look["logoWidth"] = s.logoWidth;
    look["logoHeight"] = s.logoHeight;
    look["marginTop"] = s.logoMarginTop;
    look["marginBottom"] = s.logoMarginBottom;
    look["shape"] = s.containerShape;
    look["containerColor"] = s.getParsedContainerColor();
    look["containerOpacity"] = s.containerOpacity;
    look["showTitle"] = s.showTitle;
    look["showDivider"] = s.dividerEnabled;
    look["dividerWidth"] = s.dividerWidth;
    look["dividerThickness"] = s.dividerThickness;
    look["dividerColor"] = s.getParsedDividerColor();
    return look;
}

QString RechargeFormScreenState::logoLink() const
{
    // A theme without an icon gives an empty link.
    return m_provider.getRechargeIcon(m_darkTheme).value_or(QString());
}

bool RechargeFormScreenState::isUnfocusTimerActive() const
{
    // The pointer is null until a number change creates a timer; after a single-shot timeout it
    // stays set but inactive, and both getters then report that.
    return m_unfocusTimer && m_unfocusTimer->isActive();
}

int RechargeFormScreenState::unfocusTimerInterval() const
{
    return m_unfocusTimer ? m_unfocusTimer->interval() : 0;
}

// ---- the listeners ---------------------------------------------------------------------------

void RechargeFormScreenState::onNumberChanged()
{
    // Set while this method writes the normalised number back, so the nested change signal from
    // setText returns here at once.
    if (m_isFormatting)
        return;
    const int length = int(m_provider.matchLength);
    const QString typed = m_numberController.text().trimmed();
    // checkNumber gives the normalised number, any failure and the prefix validity; the text is
    // replaced only when it differs, which keeps a second pass from writing again.
    const RechargeRules::NumberCheck check = RechargeRules::checkNumber(m_provider, typed);
    const QString &number = check.number;
    if (number != typed) {
        m_isFormatting = true;
        m_numberController.setText(number);
        m_isFormatting = false;
    }

    if (number.size() >= globalSearchLength && appData())
        Tasks::detach(appData()->searchGlobalHistory(number, m_provider.code), "searchGlobalHistory");

    // The previous timer is stopped and deleted later, so each edit restarts the countdown instead
    // of stacking timers.
    if (m_unfocusTimer) {
        m_unfocusTimer->stop();
        m_unfocusTimer->deleteLater();
        m_unfocusTimer = nullptr;
    }
    if (number.size() >= globalSearchLength) {
        m_unfocusTimer = new QTimer(this);
        m_unfocusTimer->setSingleShot(true);
        // The wait grows with each unfocus already done: with a unit of U ms the first wait is U,
        // after one unfocus 2U, after two 3U.
        m_unfocusTimer->setInterval((m_unfocusCount + 1) * m_unfocusUnitMs);
        connect(m_unfocusTimer, &QTimer::timeout, this, &RechargeFormScreenState::onUnfocusTimeout);
        m_unfocusTimer->start();
    }

    // A full-length number moves focus to the amount field unless it already has it, and drops the
    // timer so it cannot unfocus the field just reached.
    if (number.size() == length && !m_amountFocused) {
        if (m_unfocusTimer) {
            m_unfocusTimer->stop();
            m_unfocusTimer->deleteLater();
            m_unfocusTimer = nullptr;
        }
        emit focusAmountRequested();
    }

    // The error is empty when the check passes; the prefix validity is kept for submitCheck.
    m_numberError = check.failure ? check.failure->message : QString();
    m_isPrefixValid = check.prefixValid;
    emit changed();
    emit dataChanged(); // the suggestions follow the number's length
}

void RechargeFormScreenState::onUnfocusTimeout()
{
    // Nothing happens unless a field has focus and suggestions exist, and then the count is not
    // raised, so the next wait stays the same.
    if (!m_numberFocused && !m_amountFocused)
        return;
    if (!appData() || appData()->globalSearchResults().isEmpty())
        return;
    // Raising the count lengthens later waits; both focus flags are cleared here, since QML is
    // asked to drop focus.
    ++m_unfocusCount;
    m_numberFocused = false;
    m_amountFocused = false;
    emit unfocusRequested();
    emit changed();
}

void RechargeFormScreenState::onAmountChanged()
{
    // Rechecked on every edit; the failure message, if any, and the blocked flag are stored for
    // the page.
    const RechargeRules::AmountCheck check =
        RechargeRules::checkAmount(m_provider, m_amountController.text().trimmed());
    m_amountError = check.failure ? check.failure->message : QString();
    m_isAmountBlocked = check.blocked;
    emit changed();
}

// ---- taps ------------------------------------------------------------------------------------

void RechargeFormScreenState::useLastRecharge()
{
    const auto last = lastRecharge();
    // The stored number is formatted for the match length, and setting it runs onNumberChanged as
    // a typed number would.
    if (last)
        m_numberController.setText(NumberFormatter::formatForService(*last, int(m_provider.matchLength)));
}

void RechargeFormScreenState::fillFromHistory(int index)
{
    if (!appData())
        return;
    const auto &results = appData()->globalSearchResults();
    // The index refers to the current results, in the order globalHistory() shows them; an index
    // out of range does nothing.
    if (index < 0 || index >= results.size())
        return;
    // Taken as a copy because the results are cleared below.
    const RechargeModel picked = results.at(index);
    // Setting the number runs onNumberChanged, which may start a new search from the filled
    // number.
    m_numberController.setText(NumberFormatter::formatForService(picked.phoneNo, int(m_provider.matchLength)));
    m_amountController.setText(AmountText::whole(picked.amount));
    // Emptied in place: the holder does not announce it, this page redraws by itself.
    appData()->clearGlobalSearchResults();
    emit dataChanged();
}

QCoro::Task<void> RechargeFormScreenState::runPickContact()
{
    QPointer<RechargeFormScreenState> self(this);
    // Permission is asked first; Granted and Limited both allow picking.
    const PermissionStatus status = co_await Platform::permissions().request(AppPermission::Contacts);
    // After each await the page may be gone, so self is checked before any member is touched.
    if (!self)
        co_return;
    if (status != PermissionStatus::Granted && status != PermissionStatus::Limited) {
        toasts()->showError(QStringLiteral("Contacts permission required"));
        co_return;
    }
    const std::optional<PickedContact> contact = co_await Platform::contacts().pickContact();
    // A cancelled pick or a contact without numbers leaves the field unchanged; otherwise the
    // first number is used.
    if (!self || !contact || contact->phoneNumbers.isEmpty())
        co_return;
    m_numberController.setText(
        NumberFormatter::formatForService(contact->phoneNumbers.constFirst(), int(m_provider.matchLength)));
}

QCoro::Task<void> RechargeFormScreenState::runOpenPackages()
{
    QPointer<RechargeFormScreenState> self(this);
    QPointer<PageStack> stack(pageStack());
    if (!stack)
        co_return;
    // The package page gets this form's provider, and the result awaited is what that page pops
    // with, the amount of the activated plan.
    const int page = stack->push(QStringLiteral("PackageDetailsScreen"),
                                 {{QStringLiteral("provider"), providerVariant()}}, true);
    const QVariant result = co_await stack->result(page);
    if (!self)
        co_return;
    // Only numeric results fill the amount; any other result, such as an empty one, leaves the
    // field as it is, and non-finite amounts are skipped.
    if (result.typeId() == QMetaType::Double || result.typeId() == QMetaType::Int
        || result.typeId() == QMetaType::LongLong) {
        const double amount = result.toDouble();
        if (std::isfinite(amount))
            m_amountController.setText(AmountText::whole(amount));
    }
}

QCoro::Task<void> RechargeFormScreenState::runCheckBalance()
{
    const QString code = m_provider.code.toUpper();
    // Any code other than CEB maps to the nws type here; extraButton offers the balance button
    // only for CEB and NWS.
    const UtilityType type = code == QLatin1String("CEB") ? UtilityType::ceb : UtilityType::nws;
    UtilityBalanceProvider *viewer = utility();
    // The panel shows only while the providers list keeps the viewer warm; otherwise the
    // request could not show anything, so the board's portal opens in the browser instead.
    if (viewer && viewer->isWarm()) {
        viewer->showBalance(type);
        co_return;
    }
    // The portal address is looked up by the type's integer value; an empty address opens nothing.
    const QString address = UtilityPersistentViewerState::portalAddress(int(type));
    if (address.isEmpty())
        co_return;
    co_await UrlLauncher::openExternal(address, UrlOrigin::App);
}

bool RechargeFormScreenState::handleBack()
{
    // While the biometric lock is up, back is consumed and nothing else happens.
    if (BiometricLockWrapper::isLocked())
        return true;
    // An open balance panel closes first, so leaving the page then takes a second back press.
    if (utility() && utility()->activeUtility() != UtilityType::none) {
        utility()->hideBalance();
        return true;
    }
    // Otherwise the page pops itself; true is returned in every case, so the back key is never
    // passed on.
    if (PageStack *stack = pageStack())
        stack->pop();
    return true;
}

// ---- PROCEED ---------------------------------------------------------------------------------

RechargeRules::SubmitCheck RechargeFormScreenState::submitCheck() const
{
    // Both texts are trimmed, and the prefix validity stored by onNumberChanged is passed along
    // rather than recomputed.
    return RechargeRules::checkSubmit(m_provider, m_numberController.text().trimmed(),
                                      m_amountController.text().trimmed(), m_isPrefixValid);
}

std::optional<QString> RechargeFormScreenState::submitProblem() const
{
    // nullopt means the form may be submitted; otherwise the failure's message is returned.
    const RechargeRules::SubmitCheck check = submitCheck();
    if (check.failure)
        return check.failure->message;
    return std::nullopt;
}

void RechargeFormScreenState::showTopToast(const QString &message)
{
    m_toast.show(message);
}

QCoro::Task<void> RechargeFormScreenState::runSubmit()
{
    // One confirmation and one request at a time, whatever the taps and keys.
    if (m_submitInFlight || m_isSubmitting)
        co_return;
    // A failed check shows its message in the page's top toast and opens no dialog.
    const RechargeRules::SubmitCheck check = submitCheck();
    if (check.failure) {
        showTopToast(check.failure->message);
        co_return;
    }
    QPointer<RechargeFormScreenState> self(this);
    // The number and amount are taken as checkSubmit normalised them, not as the raw field texts.
    const QString number = check.number;
    const double amount = check.amount;
    // This flag covers the dialog and m_isSubmitting covers the request; the guard above tests
    // both, so a second tap in either phase is dropped.
    m_submitInFlight = true;
    const QVariantMap dialogProperties{
        {"number", number},
        {"amountText", NumberText::fixed(amount, 2)},
        {"providerName", m_provider.name},
        {"imageLink", m_provider.imageLink.value_or(QString())},
        {"currency", m_provider.currency.toUpper()},
        {"currencySign", currencySign()},
    };
    // A tap outside does not close it; the back key does, which is no confirmation.
    DialogHost *host = dialogs();
    const QVariant answer = co_await host->show(QStringLiteral("RechargeConfirmDialog"), dialogProperties, false, true);
    if (!self)
        co_return;
    // Anything but a true bool cancels and clears the flag, so the next tap can open the dialog
    // again.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool()) {
        m_submitInFlight = false;
        co_return;
    }
    m_isSubmitting = true;
    emit changed();

    QPointer<AppDataProvider> data(appData());
    // Without a data provider both flags are reset and the form is usable again.
    if (!data) {
        m_isSubmitting = false;
        m_submitInFlight = false;
        emit changed();
        co_return;
    }
    const QString code = m_provider.code;
    // The holder tells the outcome, also once the agent closed the form; its own work (the
    // job's row and tracking) does not depend on the page either.
    ChangeAsker asker{this, context()->toasts(), rechargeWords};
    // The asker bundles this page, the context's toast hub and rechargeWords, which turns the end
    // of the request into a toast or none.
    QCoro::Task<ApiReply> submitting = data->submitRecharge(number, code, amount, std::move(asker));
    const ApiReply reply = co_await std::move(submitting);
    // If the page was destroyed during the request, nothing below runs; any outcome toast is left
    // to the asker.
    if (!self)
        co_return;
    m_isSubmitting = false;
    m_submitInFlight = false;
    emit changed();

    // On success the fields clear, history and profile refresh in the background, and the success
    // dialog opens without being awaited; a failure leaves the fields for another try.
    if (reply.success()) {
        m_numberController.clear();
        m_amountController.clear();
        if (data)
            Tasks::detach(data->fetchRechargeHistory(), "fetchRechargeHistory");
        if (auth())
            Tasks::detach(auth()->refreshProfile(), "refreshProfile");
        Tasks::detach(showSuccessDialog(), "showSuccessDialog");
    }
}

QCoro::Task<void> RechargeFormScreenState::showSuccessDialog()
{
    // The page may close meanwhile; the root navigator outlives it.
    QPointer<RootNavigator> root(rootNavigator());
    DialogHost *host = dialogs();
    const QVariant answer = co_await host->show(QStringLiteral("RechargeSuccessDialog"), {}, false, true);
    // Only the answer "home" resets navigation to the home route, and only while the root
    // navigator still exists; any other answer just closes the dialog.
    if (answer.toString() == QLatin1String("home") && root)
        root->pushNamedAndRemoveAll(QStringLiteral("/home"));
}

#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/service_provider.h"
#include "utils/keyed_list_model.h"
#include "widgets/text_field_controller.h"
#include "screens/recharge/recharge_rules.h"
#include "screens/recharge/top_toast_presenter.h"
#include "utils/json.h"

class QTimer;

// The recharge form of one operator or biller: the number and amount rules (RechargeRules)
// checked while the agent types, the suggestions from every agent's history, the package and
// balance buttons, and PROCEED with its checks, confirmation, the one request and its outcome.
// RechargeFormScreen.qml draws it; the page is pushed with {provider: ServiceProvider}.
class RechargeFormScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant provider READ providerVariant WRITE setProviderVariant NOTIFY changed)
    Q_PROPERTY(TextFieldController *numberController READ numberController CONSTANT)
    Q_PROPERTY(TextFieldController *amountController READ amountController CONSTANT)
    Q_PROPERTY(TopToastPresenter *fToast READ fToast CONSTANT)
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY changed)
    Q_PROPERTY(bool numberFocused READ numberFocused WRITE setNumberFocused NOTIFY changed)
    Q_PROPERTY(bool amountFocused READ amountFocused WRITE setAmountFocused NOTIFY changed)

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isPrefixValid READ isPrefixValid NOTIFY changed)
    Q_PROPERTY(QString numberError READ numberError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool isAmountBlocked READ isAmountBlocked NOTIFY changed)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(bool showNumberStatus READ showNumberStatus NOTIFY changed)
    Q_PROPERTY(bool showPrefixChip READ showPrefixChip NOTIFY changed)
    Q_PROPERTY(bool showDigitsChip READ showDigitsChip NOTIFY changed)
    Q_PROPERTY(QString digitsChipText READ digitsChipText NOTIFY changed)
    Q_PROPERTY(bool showAmountStatus READ showAmountStatus NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString currencySign READ currencySign NOTIFY changed)
    Q_PROPERTY(QVariant lastRecharge READ lastRechargeVariant NOTIFY dataChanged)
    Q_PROPERTY(QString extraButton READ extraButton NOTIFY dataChanged)
    Q_PROPERTY(bool showGlobalHistory READ showGlobalHistory NOTIFY dataChanged)
    // The suggestion cards keyed by recharge id; empty while they are not shown.
    Q_PROPERTY(KeyedListModel *globalHistoryModel READ globalHistoryModel CONSTANT)
    Q_PROPERTY(QVariantMap look READ look NOTIFY dataChanged)
    Q_PROPERTY(QString logoLink READ logoLink NOTIFY dataChanged)
public:
    explicit RechargeFormScreenState(QObject *parent = nullptr);
    ~RechargeFormScreenState() override;

    const ServiceProvider &provider() const { return m_provider; }
    void setProvider(const ServiceProvider &provider);
    QVariant providerVariant() const { return QVariant::fromValue(m_provider); }
    void setProviderVariant(const QVariant &value);

    TextFieldController *numberController() { return &m_numberController; }
    TextFieldController *amountController() { return &m_amountController; }
    TopToastPresenter *fToast() { return &m_toast; }

    bool darkTheme() const { return m_darkTheme; }
    void setDarkTheme(bool dark);
    bool numberFocused() const { return m_numberFocused; }
    void setNumberFocused(bool focused);
    bool amountFocused() const { return m_amountFocused; }
    void setAmountFocused(bool focused);

    QString title() const;
    bool isPrefixValid() const { return m_isPrefixValid; }
    QString numberError() const { return m_numberError; }
    QString amountError() const { return m_amountError; }
    bool isAmountBlocked() const { return m_isAmountBlocked; }
    bool isSubmitting() const { return m_isSubmitting; }
    int unfocusCount() const { return m_unfocusCount; }
    bool isUnfocusTimerActive() const;
    int unfocusTimerInterval() const;
    // The unfocus delay grows by this much each time it fired (tests shorten it).
    void setUnfocusUnit(int ms) { m_unfocusUnitMs = ms; }

    bool showNumberStatus() const { return !m_numberController.text().isEmpty(); }
    bool showPrefixChip() const { return !m_provider.detectionPrefixes.isEmpty(); }
    bool showDigitsChip() const;
    QString digitsChipText() const;
    bool showAmountStatus() const { return !m_amountController.text().isEmpty() && !m_amountError.isEmpty(); }
    QString amountLabel() const;
    QString currencySign() const;
    std::optional<QString> lastRecharge() const;
    QVariant lastRechargeVariant() const;
    // "packages", "balance" or "" (no extra button).
    QString extraButton() const;
    bool showGlobalHistory() const;
    QVariantList globalHistory() const;
    KeyedListModel *globalHistoryModel() { return &m_globalHistoryModel; }
    QVariantMap look() const;
    QString logoLink() const;

    // Taps.
    Q_INVOKABLE void useLastRecharge();
    Q_INVOKABLE void pickContact() { runPickContact(); }
    Q_INVOKABLE void openPackages() { runOpenPackages(); }
    Q_INVOKABLE void checkBalance() { runCheckBalance(); }
    Q_INVOKABLE void fillFromHistory(int index);
    Q_INVOKABLE void submit() { runSubmit(); }
    // The back key once the lock, dialogs and popups have passed it; always taken.
    Q_INVOKABLE bool handleBack();

    QCoro::Task<void> runPickContact();
    QCoro::Task<void> runOpenPackages();
    QCoro::Task<void> runCheckBalance();
    // PROCEED: the checks, the confirmation, the request and its outcome.
    QCoro::Task<void> runSubmit();

    // The first failing check of PROCEED, or nothing when the form may be confirmed.
    std::optional<QString> submitProblem() const;

    void showTopToast(const QString &message);

signals:
    void changed();
    // Something read from the holders may have changed.
    void dataChanged();
    // The page moves the keyboard focus.
    void focusAmountRequested();
    void unfocusRequested();

protected:
    void contextReady() override;
    // The package fetch is scheduled: the package button follows this provider from then on.
    void started() override;

private:
    // The page's own navigator, else the root one it is pushed on.
    PageStack *pageStack() const;
    void onNumberChanged();
    void onAmountChanged();
    void onUnfocusTimeout();
    RechargeRules::SubmitCheck submitCheck() const;
    QCoro::Task<void> showSuccessDialog();

    ServiceProvider m_provider;
    TextFieldController m_numberController;
    TextFieldController m_amountController;
    TopToastPresenter m_toast;
    KeyedListModel m_globalHistoryModel;
    bool m_darkTheme = false;
    bool m_numberFocused = false;
    bool m_amountFocused = false;

    bool m_isFormatting = false;
    bool m_isPrefixValid = false;
    QString m_numberError;
    QString m_amountError;
    bool m_isAmountBlocked = false;
    bool m_isSubmitting = false;
    // From the confirmation to the outcome: taps and keys on PROCEED meanwhile do nothing.
    bool m_submitInFlight = false;
    QTimer *m_unfocusTimer = nullptr;
    int m_unfocusCount = 0;
    int m_unfocusUnitMs = 1000;
};

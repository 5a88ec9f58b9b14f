#pragma once
#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/fund_request_model.h"
#include "utils/record_list_model.h"
#include "widgets/text_field_controller.h"

class PageRefresh;

// The "Add Funds" page (shell page 9 and "/deposit"): the fund-request form with its method
// and target-bank rule, the optional receipt picture, the confirm dialog, and the six latest
// requests, refreshed silently every 4 s while page 9 is the one shown. DepositScreen.qml
// draws it.
class DepositScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TextFieldController *amountController READ amountController CONSTANT)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(QString selectedMethod READ selectedMethod NOTIFY formChanged)
    Q_PROPERTY(QStringList bankItems READ bankItems NOTIFY formChanged)
    // -1 while no bank is chosen (the drop-down shows its hint).
    Q_PROPERTY(int selectedBankIndex READ selectedBankIndex NOTIFY formChanged)
    Q_PROPERTY(bool showsReceiptBox READ showsReceiptBox NOTIFY formChanged)
    // The picked receipt as a file address; empty when none is picked.
    Q_PROPERTY(QUrl receiptImage READ receiptImage NOTIFY formChanged)
    // The SUBMIT REQUEST button is disabled and shows its spinner.
    Q_PROPERTY(bool submitBusy READ submitBusy NOTIFY busyChanged)
    Q_PROPERTY(QAbstractListModel *recentRequests READ recentRequests CONSTANT)
    Q_PROPERTY(bool hasRecentRequests READ hasRecentRequests NOTIFY recentChanged)
public:
    static constexpr int recentCount = 6;
    // The back office's own account for cash payments, compared exactly.
    static inline const QString cashBank = QStringLiteral("QUORVANTIS");
    static inline const QString cashMethod = QStringLiteral("Cash");

    explicit DepositScreenState(QObject *parent = nullptr);
    ~DepositScreenState() override;

    // The target-bank rule: the drop-down's items for a method, and the choice that stands.
    struct BankChoice {
        QStringList items;
        std::optional<QString> selected;
    };
    static BankChoice targetBank(const QString &method, const std::optional<QString> &selected,
                                 const QStringList &bankNames);
    // The chosen bank right after the method changed, before the rule runs again.
    static std::optional<QString> bankForMethod(const QString &method, const std::optional<QString> &selected);

    // The amount as typed: a finite number above zero, or the message that refuses it.
    struct AmountCheck {
        std::optional<double> amount;
        QString problem;
    };
    static AmountCheck checkAmount(const QString &text);

    // A recent-request card's texts.
    static QString referenceOf(const FundRequestModel &request);
    static QVariantMap cardOf(const FundRequestModel &request);

    TextFieldController *amountController() { return &m_amountController; }
    QStringList paymentMethods() const;
    QString selectedMethod() const { return m_selectedMethod; }
    const std::optional<QString> &selectedBank() const { return m_selectedBank; }
    QStringList bankItems() const { return m_bankItems; }
    int selectedBankIndex() const;
    bool showsReceiptBox() const { return m_selectedMethod != cashMethod; }
    const std::optional<QString> &receiptPath() const { return m_receiptPath; }
    QUrl receiptImage() const;
    bool isSubmitting() const { return m_submitting; }
    int deletesInFlight() const { return m_deletesInFlight; }
    bool submitBusy() const { return m_submitting || m_deletesInFlight > 0; }
    QAbstractListModel *recentRequests() const;
    RecordsModel<FundRequestModel> *recentModel() const { return m_recent; }
    bool hasRecentRequests() const;
    bool isRefreshTimerActive() const;

    Q_INVOKABLE void selectMethod(const QString &method);
    Q_INVOKABLE void selectBank(const QString &bank);
    // The receipt box: the gallery picker, JPEG quality 70.
    Q_INVOKABLE void pickImage();
    Q_INVOKABLE void clearReceipt();
    // SUBMIT REQUEST.
    Q_INVOKABLE void submit();
    // A card's delete icon, after its question.
    Q_INVOKABLE void deleteRequest(qint64 id);
    // A card's thumbnail: the receipt in a dialog.
    Q_INVOKABLE void openReceipt(const QString &link);

    // The tasks behind those, for tests to wait on.
    QCoro::Task<void> runPickImage();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> runDelete(qint64 id);
    QCoro::Task<void> loadBanks();

signals:
    void formChanged();
    void busyChanged();
    void recentChanged();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void onDataChanged();
    // Sets the chosen bank and lets the target-bank rule have its say; tells once.
    void chooseBank(const std::optional<QString> &bank, bool methodChanged);
    void rebuildRecent();

    TextFieldController m_amountController;
    QString m_selectedMethod = cashMethod;
    std::optional<QString> m_selectedBank = cashBank;
    QStringList m_bankNames;
    QStringList m_bankItems;
    std::optional<QString> m_receiptPath;
    RecordsModel<FundRequestModel> *m_recent = nullptr;
    PageRefresh *m_refresh;
    // Submit and delete each keep their own flag: a delete that ends must not free the button
    // while a submit is still on its way, or a second tap would send the request twice.
    bool m_submitting = false;
    bool m_confirming = false;
    int m_deletesInFlight = 0;
};

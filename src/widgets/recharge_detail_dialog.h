#pragma once
#include "app/screen_state.h"
#include "models/recharge_model.h"
#include "models/user_model.h"
#include "utils/one_shot.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>
#include <functional>

class DialogHost;

// The state behind RechargeDetailDialog.qml: one recharge, kept as it was when the dialog
// opened (the lists behind it refresh while it is open), shown as the agent's internal
// figures or as the customer's receipt.
class RechargeDetailDialogState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant recharge READ rechargeVariant WRITE setRechargeVariant NOTIFY changed)
    Q_PROPERTY(bool showInternalView READ showInternalView NOTIFY changed)
    Q_PROPERTY(bool isRaisingComplaint READ isRaisingComplaint NOTIFY changed)
    Q_PROPERTY(QVariantList internalRows READ internalRows NOTIFY changed)
    Q_PROPERTY(QVariantList receiptRows READ receiptRows NOTIFY changed)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY changed)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY changed)
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString amountPaidLabel READ amountPaidLabel NOTIFY changed)
    Q_PROPERTY(QString faceAmount READ faceAmount NOTIFY changed)

public:
    explicit RechargeDetailDialogState(QObject *parent = nullptr);

    const RechargeModel &recharge() const { return m_recharge; }
    void setRecharge(const RechargeModel &recharge);
    QVariant rechargeVariant() const { return QVariant::fromValue(m_recharge); }
    void setRechargeVariant(const QVariant &value);

    bool showInternalView() const { return m_showInternalView; }
    bool isRaisingComplaint() const { return m_isRaisingComplaint; }
    QVariantList internalRows() const;
    QVariantList receiptRows() const;
    bool isSuccess() const;
    // Still under way at the operator ("pending", "processing", "active", "started"): the
    // customer view says so rather than "Failed".
    bool isProcessing() const;
    QString status() const { return m_recharge.status; }
    // A print or share of this dialog is running. Taps on its button do nothing then, nor for
    // a second after it ends: a double tap prints or shares once.
    bool isPrinting() const { return m_print.isRunning(); }
    bool isSharing() const { return m_share.isRunning(); }
    QString statusText() const;
    QString timeText() const;
    QString amountPaidLabel() const;
    QString faceAmount() const;
    // The signed-in agent's shop, else name; "N/A" when nobody is signed in. Read afresh.
    QString agentName() const;
    static QString agentNameFor(const std::optional<UserModel> &user);

    static QString formatDateTime(const QString &stamp);

    Q_INVOKABLE void showCustomerView();
    Q_INVOKABLE void raiseComplaint();
    Q_INVOKABLE void print();
    // Captures the item (the receipt part of the customer view) and shares it as a PNG.
    Q_INVOKABLE void shareReceipt(QQuickItem *receipt);

    // The dialog's own run of the complaint, print and share steps, for callers that await them.
    QCoro::Task<void> raiseComplaintNow();
    QCoro::Task<void> printNow();
    QCoro::Task<void> shareReceiptNow(QPointer<QQuickItem> receipt);

    // Tests: what PRINT starts (the print runs until the task ends).
    using Printer = std::function<QCoro::Task<void>(RechargeModel, QString)>;
    static void setPrinter(Printer printer);

    // Opens the dialog for the recharge through the dialog host; a tap outside or the back
    // key closes it. Returns no value.
    static void open(DialogHost &host, const RechargeModel &recharge);

signals:
    void changed();
    // The dialog should close (CLOSE is the QML's own; this follows a raised complaint).
    void closeRequested();

private:
    QCoro::Task<void> shareSteps(QPointer<QQuickItem> receipt);

    RechargeModel m_recharge;
    bool m_showInternalView = true;
    bool m_isRaisingComplaint = false;
    OneShot m_print;
    OneShot m_share;
};

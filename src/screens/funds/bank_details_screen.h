#pragma once
#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

class BankModel;
class KeyedListModel;

// "Bank Accounts" (shell page 2): the accounts the agent can pay into, each with a copy
// button for its number and a mark on those that take auto-fund transfers.
// BankDetailsScreen.qml draws it.
class BankDetailsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractListModel *accounts READ accounts CONSTANT)
    // "loading", "empty" or "list" (StateView's modes).
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
public:
    explicit BankDetailsScreenState(QObject *parent = nullptr);

    // An account is listed when it has a number other than "N/A" (in any letter case).
    static bool isListed(const BankModel &bank);
    // HNB and Sampath accounts credit auto-fund transfers.
    static bool takesAutofund(const BankModel &bank);
    static QVariantMap cardOf(const BankModel &bank);

    QAbstractListModel *accounts() const;
    KeyedListModel *accountModel() const { return m_accounts; }
    QString mode() const { return m_mode; }

    // A card's copy button.
    Q_INVOKABLE void copyAccountNumber(const QString &accountNo);

signals:
    void modeChanged();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void rebuild();

    KeyedListModel *m_accounts = nullptr;
    QString m_mode = QStringLiteral("empty");
};

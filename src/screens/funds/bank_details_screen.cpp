/*
 * Filters the provider's bank accounts into keyed cards and derives the page's mode from them.
 * Rebuild runs once the context is ready and again on each change to the banks, the loading flag
 * or the answers. One fetch goes out after the first frame, and copying goes through FundsCommon
 * with a toast.
 */
#include "screens/funds/bank_details_screen.h"

#include "models/bank_model.h"
#include "providers/app_data_provider.h"
#include "screens/funds/funds_common.h"
#include "utils/detached_task.h"
#include "utils/keyed_list_model.h"

BankDetailsScreenState::BankDetailsScreenState(QObject *parent)
    : ScreenState(parent), m_accounts(new KeyedListModel(QStringLiteral("key"), this))
{
}

bool BankDetailsScreenState::isListed(const BankModel &bank)
{
    // Example: "n/a" upper-cases to "N/A" and is hidden, as is an empty number, while "0012" is
    // listed.
    return !bank.accountNo.isEmpty() && bank.accountNo.toUpper() != QLatin1String("N/A");
}

bool BankDetailsScreenState::takesAutofund(const BankModel &bank)
{
    const QString name = bank.bankLabel.toUpper();
    // The upper-cased label is searched, so "Sampath Bank" and "hnb plc" both match.
    return name.contains(QLatin1String("HNB")) || name.contains(QLatin1String("SAMPATH"));
}

QVariantMap BankDetailsScreenState::cardOf(const BankModel &bank)
{
    // The key joins label and number with a newline, so two accounts at one bank stay apart. The
    // same label and number twice give one key.
    return {{QStringLiteral("key"), bank.bankLabel + QLatin1Char('\n') + bank.accountNo},
            {QStringLiteral("bank"), bank.bankLabel},
            {QStringLiteral("holder"), bank.accountHolder},
            {QStringLiteral("accountNo"), bank.accountNo},
            {QStringLiteral("branch"), bank.branch},
            {QStringLiteral("autofund"), takesAutofund(bank)}};
}

QAbstractListModel *BankDetailsScreenState::accounts() const
{
    return m_accounts;
}

void BankDetailsScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::banksChanged, this, &BankDetailsScreenState::rebuild);
    connect(appData(), &AppDataProvider::loadingChanged, this, &BankDetailsScreenState::rebuild);
    connect(appData(), &AppDataProvider::answersChanged, this, &BankDetailsScreenState::rebuild);
    rebuild();
}

void BankDetailsScreenState::afterFirstFrame()
{
    // Once; the add-funds page fetches the same list at the shell's start.
    Tasks::detach(appData()->fetchBanks(), "fetchBanks");
}

void BankDetailsScreenState::rebuild()
{
    const QList<BankModel> &banks = appData()->bankAccounts();
    QVariantList rows;
    for (const BankModel &bank : banks) {
        if (isListed(bank))
            rows.append(cardOf(bank));
    }
    m_accounts->setRows(rows);
    // The spinner shows only while there is no list at all and its request has not answered.
    QString mode = QStringLiteral("list");
    // Loading is judged on the raw list, not the filtered rows, so a reply holding only "N/A"
    // accounts ends the spinner and shows empty.
    if (appData()->awaitsAnswer(AppDataProvider::Banks) && banks.isEmpty())
        mode = QStringLiteral("loading");
    else if (rows.isEmpty())
        mode = QStringLiteral("empty");
    // Rebuild runs on every loading and answer signal, so modeChanged fires only on a real change.
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged();
    }
}

void BankDetailsScreenState::copyAccountNumber(const QString &accountNo)
{
    if (!accountNo.isEmpty())
        FundsCommon::copyWithToast(*toasts(), accountNo, QStringLiteral("Account number copied!"));
}

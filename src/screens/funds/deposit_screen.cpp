/*
 * Runs the add-funds form and its short list of recent requests. TargetBank and bankForMethod keep
 * the bank choice consistent with the payment method, and chooseBank applies their result,
 * emitting formChanged only on a difference. The recent list shows the first recentCount entries
 * of the provider's fund history, kept fresh by a timer started after the first frame. Submit and
 * delete each ask for confirmation in a dialog first, then hand the request to the provider with a
 * ChangeAsker that carries the page's toast words.
 */
#include "screens/funds/deposit_screen.h"

#include <QPointer>

#include "app/page_refresh.h"
#include "models/fund_request_model.h"
#include "platform/image_picker.h"
#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/funds/funds_common.h"
#include "utils/amount_text.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"
#include "utils/toast_hub.h"

namespace {
// The quality handed to the image picker for a receipt taken from the gallery.
constexpr int receiptQuality = 70;

// The page's words for how a fund request and a deletion ended; the holder tells them, also
// once the page closed.
std::optional<Toast> submitWords(const ChangeReport &report)
{
    if (report.end == ChangeEnd::Done)
        return Toast::success(QStringLiteral("Fund request submitted successfully!"));
    // The reply goes through FundsCommon::messageOr, with this text as the fallback.
    return Toast::error(FundsCommon::messageOr(report.reply, QStringLiteral("Submission failed")));
}

std::optional<Toast> deleteWords(const ChangeReport &report)
{
    if (report.end == ChangeEnd::Done)
        return Toast::success(QStringLiteral("Deleted successfully"));
    return Toast::error(FundsCommon::messageOr(report.reply, QStringLiteral("Delete failed")));
}

QStringList bankNamesOf(const QList<BankModel> &banks)
{
    QStringList names;
    for (const BankModel &bank : banks)
        names.append(bank.bankLabel);
    return names;
}
} // namespace

DepositScreenState::DepositScreenState(QObject *parent)
    : ScreenState(parent)
    , m_recent(new RecordsModel<FundRequestModel>([](const FundRequestModel &r) { return QString::number(r.id); },
                                                  &DepositScreenState::cardOf, this))
    , m_refresh(new PageRefresh(this, ShellPage::AddFunds, [this] {
        HistoryQuery query;
        // The timer's fetch is marked silent; the first load after the first frame sends a default
        // query.
        query.silent = true;
        Tasks::detach(appData()->fetchFundHistory(query), "fetchFundHistory");
    }))
{
}

// The refresh is a child: it stops with the page.
DepositScreenState::~DepositScreenState() = default;

// ---- rules ---------------------------------------------------------------------------------

DepositScreenState::BankChoice DepositScreenState::targetBank(const QString &method,
                                                              const std::optional<QString> &selected,
                                                              const QStringList &bankNames)
{
    // Cash goes only to the office's own account; every other method to any other account.
    const bool cash = method == cashMethod;
    BankChoice choice;
    for (const QString &name : bankNames) {
        if ((name == cashBank) == cash)
            choice.items.append(name);
    }
    choice.selected = selected;
    // Example: names ["A", cashBank, "B"], method cashMethod and "A" selected give items
    // [cashBank]. "A" is not among them, so cashBank is taken. With "CDM", items are ["A", "B"]
    // and "A" stays. When no name fits, nothing is selected.
    if (!selected || !choice.items.contains(*selected)) {
        if (choice.items.isEmpty())
            choice.selected.reset();
        else
            choice.selected = choice.items.first();
    }
    return choice;
}

std::optional<QString> DepositScreenState::bankForMethod(const QString &method,
                                                         const std::optional<QString> &selected)
{
    if (method == cashMethod)
        return cashBank;
    // Leaving cash drops the office account, so targetBank falls back to the first other account.
    if (selected == cashBank)
        return std::nullopt;
    return selected;
}

DepositScreenState::AmountCheck DepositScreenState::checkAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QStringLiteral("Please enter an amount")};
    // Our own grammar: no thousands separators, no "NaN" or "Infinity".
    const std::optional<double> amount = AmountText::read(trimmed);
    // The second test also rejects zero and negative amounts, so "0" and "-5" both fail.
    if (!amount || !(*amount > 0))
        return {std::nullopt, QStringLiteral("Please enter a valid amount")};
    return {amount, {}};
}

QString DepositScreenState::referenceOf(const FundRequestModel &request)
{
    // An empty reference message counts as none, and request 42 then reads "#42".
    if (request.referenceMessage && !request.referenceMessage->isEmpty())
        return *request.referenceMessage;
    return QStringLiteral("#") + QString::number(request.id);
}

QVariantMap DepositScreenState::cardOf(const FundRequestModel &r)
{
    const QString thumbnail = r.receiptImageLink.value_or(QString());
    QVariantMap card{
        {QStringLiteral("key"), QString::number(r.id)},
        {QStringLiteral("id"), r.id},
        {QStringLiteral("amount"), NumberText::rupees(r.amount)},
        {QStringLiteral("status"), r.status},
        {QStringLiteral("methodLine"), r.method.value_or(QString()) + QStringLiteral(" - ") + r.bankLabel.value_or(QString())},
        // The server's wall-clock time, not converted to local time.
        {QStringLiteral("time"), TimeStamp::serverWallClock(r.createdTime)},
        {QStringLiteral("reference"), QStringLiteral("REF: ") + referenceOf(r)},
        {QStringLiteral("hasBalance"), r.openingBalance.has_value()},
        {QStringLiteral("balanceLine"), QString()},
        // Only the exact word: "Pending" is not deletable.
        {QStringLiteral("deletable"), r.status == QLatin1String("pending")},
        {QStringLiteral("thumbnail"), thumbnail},
    };
    // The balance line is filled only when there is an opening balance; a missing closing balance
    // then reads as 0.
    if (r.openingBalance)
        card[QStringLiteral("balanceLine")] = QStringLiteral("Bal: ") + NumberText::rupees(*r.openingBalance)
                                              + QStringLiteral(" -> ") + NumberText::rupees(r.closingBalance.value_or(0));
    return card;
}

// ---- what the page shows -------------------------------------------------------------------

QStringList DepositScreenState::paymentMethods() const
{
    return {cashMethod, QStringLiteral("Bank Transfer"), QStringLiteral("Online Transfer"), QStringLiteral("CDM")};
}

int DepositScreenState::selectedBankIndex() const
{
    // Gives -1 when nothing is selected. ChooseBank only stores a selection taken from
    // targetBank's items, so a stored bank is found.
    return m_selectedBank ? int(m_bankItems.indexOf(*m_selectedBank)) : -1;
}

QUrl DepositScreenState::receiptImage() const
{
    return m_receiptPath ? QUrl::fromLocalFile(*m_receiptPath) : QUrl();
}

QAbstractListModel *DepositScreenState::recentRequests() const
{
    return m_recent;
}

bool DepositScreenState::hasRecentRequests() const
{
    return m_recent->count() > 0;
}

bool DepositScreenState::isRefreshTimerActive() const
{
    return m_refresh->isActive();
}

void DepositScreenState::contextReady()
{
    connect(appData(), &AppDataProvider::banksChanged, this, &DepositScreenState::onDataChanged);
    connect(appData(), &AppDataProvider::fundsChanged, this, &DepositScreenState::rebuildRecent);
    // The names are read here once, so the first chooseBank has a list before any banksChanged
    // arrives.
    m_bankNames = bankNamesOf(appData()->bankAccounts());
    chooseBank(m_selectedBank, false);
    rebuildRecent();
}

void DepositScreenState::onDataChanged()
{
    // The rule runs again only when the bank list changed.
    if (QStringList names = bankNamesOf(appData()->bankAccounts()); names != m_bankNames) {
        m_bankNames = std::move(names);
        chooseBank(m_selectedBank, false);
    }
}

void DepositScreenState::chooseBank(const std::optional<QString> &bank, bool methodChanged)
{
    const BankChoice choice = targetBank(m_selectedMethod, bank, m_bankNames);
    // A method change always emits, because the method itself is part of the form even when the
    // bank stays the same.
    if (!methodChanged && choice.items == m_bankItems && choice.selected == m_selectedBank)
        return;
    m_bankItems = choice.items;
    m_selectedBank = choice.selected;
    emit formChanged();
}

void DepositScreenState::rebuildRecent()
{
    const bool had = hasRecentRequests();
    // Keeps at most recentCount entries; a shorter history is taken whole.
    m_recent->setRecords(appData()->fundHistory().mid(0, recentCount));
    // RecentChanged marks only the flip between empty and filled.
    if (had != hasRecentRequests())
        emit recentChanged();
}

// ---- loads and the refresh -----------------------------------------------------------------

void DepositScreenState::afterFirstFrame()
{
    // Side by side, none awaited.
    Tasks::detach(appData()->fetchFundHistory(), "fetchFundHistory");
    Tasks::detach(loadBanks(), "fetchBanks");
    // The timer starts only after the first loads are sent, so its first tick does not race them.
    m_refresh->start(context()->refreshIntervals().deposit);
}

QCoro::Task<void> DepositScreenState::loadBanks()
{
    QPointer<DepositScreenState> self(this);
    co_await appData()->fetchBanks();
    if (!self)
        co_return;
    // The first list under "Cash" selects the office's own account again.
    if (m_selectedMethod == cashMethod)
        chooseBank(cashBank, false);
}

// ---- the form ------------------------------------------------------------------------------

void DepositScreenState::selectMethod(const QString &method)
{
    // Names outside the four methods are ignored.
    if (!paymentMethods().contains(method))
        return;
    m_selectedMethod = method;
    // The picked receipt stays, also when its box is hidden.
    chooseBank(bankForMethod(method, m_selectedBank), true);
}

void DepositScreenState::selectBank(const QString &bank)
{
    // A bank outside the current items is ignored.
    if (m_bankItems.contains(bank))
        chooseBank(bank, false);
}

void DepositScreenState::pickImage()
{
    Tasks::detach(runPickImage(), "pickImage");
}

QCoro::Task<void> DepositScreenState::runPickImage()
{
    QPointer<DepositScreenState> self(this);
    const ImageResult result = co_await context()->imagePicker()->pickImage(ImageSource::Gallery, receiptQuality);
    if (!self)
        co_return;
    // With neither a path nor an error, nothing changes.
    if (result.path) {
        m_receiptPath = result.path;
        emit formChanged();
    } else if (!result.error.isEmpty()) {
        toasts()->showError(result.error);
    }
}

void DepositScreenState::clearReceipt()
{
    if (!m_receiptPath)
        return;
    m_receiptPath.reset();
    emit formChanged();
}

void DepositScreenState::submit()
{
    Tasks::detach(runSubmit(), "submitFundRequest");
}

QCoro::Task<void> DepositScreenState::runSubmit()
{
    // One confirmation and one request at a time.
    if (m_confirming || submitBusy())
        co_return;
    // The amount is checked before any dialog, so a bad amount only shows a toast.
    const AmountCheck check = checkAmount(m_amountController.text());
    if (!check.amount) {
        toasts()->showError(check.problem);
        co_return;
    }
    QPointer<DepositScreenState> self(this);
    const double amount = *check.amount;
    // What the dialog shows is what goes.
    const QString method = m_selectedMethod;
    // Method and bank are copied here, so a change on the form while the dialog is open does not
    // alter what is sent.
    const std::optional<QString> bank = m_selectedBank;
    const QVariantMap properties{
        {QStringLiteral("amount"), amount},
        {QStringLiteral("amountText"), NumberText::money(amount)},
        {QStringLiteral("method"), method},
        {QStringLiteral("bank"), bank.value_or(QString())},
    };
    // Blocks a second submit while the dialog is open.
    m_confirming = true;
    // A tap outside does not close it; the back key does, which is no confirmation.
    const QVariant answer = co_await dialogs()->show(QStringLiteral("FundRequestConfirmDialog"), properties, false, true);
    if (!self)
        co_return;
    m_confirming = false;
    // Only a real boolean true confirms; anything else, the back key included, ends here.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;

    // The provider is held through a QPointer, since it may be gone once the request returns.
    QPointer<AppDataProvider> data(appData());
    m_submitting = true;
    emit busyChanged();
    // The receipt is copied before the await, for the same reason as the method and the bank.
    const std::optional<QString> receipt = m_receiptPath;
    // The page may close while the request is out: the holder tells the outcome either way.
    ChangeAsker asker{this, context()->toasts(), submitWords};
    QCoro::Task<ApiReply> submitting = data->submitFundRequest(amount, method, bank, receipt, std::move(asker));
    const ApiReply reply = co_await std::move(submitting);
    if (!self)
        co_return;
    m_submitting = false;
    emit busyChanged();
    // On success the amount and receipt are cleared and the history is fetched again. On failure
    // the form keeps what was typed.
    if (reply.success()) {
        m_amountController.clear();
        m_receiptPath.reset();
        emit formChanged();
        if (data)
            Tasks::detach(data->fetchFundHistory(), "fetchFundHistory");
    }
}

void DepositScreenState::deleteRequest(qint64 id)
{
    Tasks::detach(runDelete(id), "deleteFundRequest");
}

QCoro::Task<void> DepositScreenState::runDelete(qint64 id)
{
    QPointer<DepositScreenState> self(this);
    // Unlike the submit dialog, this one closes on a tap outside.
    const QVariant answer = co_await dialogs()->show(QStringLiteral("FundDeleteDialog"), {}, true, true);
    if (!self)
        co_return;
    if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    QPointer<AppDataProvider> data(appData());
    // A counter, not a flag, because several deletes may be out at once.
    ++m_deletesInFlight;
    emit busyChanged();
    ChangeAsker asker{this, context()->toasts(), deleteWords};
    QCoro::Task<ApiReply> deleting = data->deleteFundRequest(id, std::move(asker));
    // The reply is not read here; the asker's words tell the outcome.
    co_await std::move(deleting);
    if (!self)
        co_return;
    --m_deletesInFlight;
    emit busyChanged();
}

void DepositScreenState::openReceipt(const QString &link)
{
    // A card without a receipt link opens nothing.
    if (link.isEmpty())
        return;
    Tasks::detach(dialogs()->show(QStringLiteral("FundReceiptDialog"), {{QStringLiteral("link"), link}}, true, true),
                  "FundReceiptDialog");
}

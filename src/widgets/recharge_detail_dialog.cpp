/*
 * Backs the recharge detail dialog: it holds one RechargeModel, builds the label and value rows
 * that QML shows for the internal and customer views, and runs three background actions. Raising a
 * complaint, printing and sharing each run as a detached coroutine started by a Q_INVOKABLE. Each
 * marks its progress in state that QML reads through changed(). A QPointer to the dialog lets each
 * one skip its updates when the dialog is destroyed while it waits, and printing and sharing are
 * each gated by their own OneShot.
 */
#include "recharge_detail_dialog.h"

#include "platform/share_sheet.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "models/recharge_outcome.h"
#include "providers/shell_page.h"
#include "services/printing/ui/receipt_print_service.h"
#include "utils/detached_task.h"
#include "utils/dialog_host.h"
#include "utils/number_text.h"
#include "utils/time_stamp.h"
#include "utils/toast_hub.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QQuickItem>
#include <QQuickItemGrabResult>

#include <exception>

namespace {
// A process-wide print hook for tests; while it is empty, PRINT goes to ReceiptPrintService.
RechargeDetailDialogState::Printer printerOverride;

QString money(const std::optional<double> &value)
{
    // A missing amount is formatted as 0 rather than N/A.
    return NumberText::rupees(value.value_or(0));
}

QVariantMap detailRow(const QString &label, const QString &value, bool isRed = false, bool isBlue = false,
                      bool isBoldValue = false, bool isSmall = false)
{
    // The keys are the names the QML rows read; the flags choose red, blue, bold and small text.
    return {{QStringLiteral("label"), label},   {QStringLiteral("value"), value},
            {QStringLiteral("isRed"), isRed},   {QStringLiteral("isBlue"), isBlue},
            {QStringLiteral("isBoldValue"), isBoldValue}, {QStringLiteral("isSmall"), isSmall}};
}

QVariantMap receiptRow(const QString &label, const QString &value, bool isBold = false)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("isBold"), isBold}};
}

// The dialog's words for a raised complaint: while it is shown the chat opens instead, and a
// refusal says nothing; a dialog closed meanwhile leaves the toast.
std::optional<Toast> complaintWords(const ChangeReport &report)
{
    if (report.end == ChangeEnd::Done && report.pageGone)
        return Toast::success(QStringLiteral("Complaint raised: follow it under Complaints."));
    return std::nullopt;
}
} // namespace

RechargeDetailDialogState::RechargeDetailDialogState(QObject *parent) : ScreenState(parent) {}

void RechargeDetailDialogState::setPrinter(Printer printer)
{
    printerOverride = std::move(printer);
}

void RechargeDetailDialogState::open(DialogHost &host, const RechargeModel &recharge)
{
    // The recharge goes to the dialog as a QVariant property value; setRechargeVariant is the
    // write side of the recharge property.
    host.open(QStringLiteral("RechargeDetailDialog"),
                                {{QStringLiteral("recharge"), QVariant::fromValue(recharge)}});
}

void RechargeDetailDialogState::setRecharge(const RechargeModel &recharge)
{
    m_recharge = recharge;
    emit changed();
}

void RechargeDetailDialogState::setRechargeVariant(const QVariant &value)
{
    // A value of any other type is ignored, and the previous recharge stays.
    if (value.canConvert<RechargeModel>())
        setRecharge(value.value<RechargeModel>());
}

QString RechargeDetailDialogState::formatDateTime(const QString &stamp)
{
    return TimeStamp::serverWallClock(stamp);
}

bool RechargeDetailDialogState::isSuccess() const
{
    return RechargeOutcomes::of(m_recharge.status) == RechargeOutcome::Success;
}

bool RechargeDetailDialogState::isProcessing() const
{
    return RechargeOutcomes::of(m_recharge.status) == RechargeOutcome::Processing;
}

QString RechargeDetailDialogState::statusText() const
{
    // Any status that is neither success nor processing reads as Failed; the Failed case is listed
    // only so that every outcome is covered.
    switch (RechargeOutcomes::of(m_recharge.status)) {
    case RechargeOutcome::Success:
        return QStringLiteral("Successful");
    case RechargeOutcome::Processing:
        return QStringLiteral("Processing");
    case RechargeOutcome::Failed:
        break;
    }
    return QStringLiteral("Failed");
}

QString RechargeDetailDialogState::timeText() const
{
    return formatDateTime(m_recharge.createdTime);
}

QString RechargeDetailDialogState::amountPaidLabel() const
{
    return QStringLiteral("Amount Paid (") + m_recharge.currency.toUpper() + QLatin1Char(')');
}

QString RechargeDetailDialogState::faceAmount() const
{
    // Only INR, in any case, gets the rupee sign; every other currency, LKR included, gets "Rs.".
    const QString sign = m_recharge.currency.toUpper() == QLatin1String("INR") ? QStringLiteral("₹") : QStringLiteral("Rs.");
    return sign + QLatin1Char(' ') + NumberText::fixed(m_recharge.amount, 2);
}

QString RechargeDetailDialogState::agentName() const
{
    // Without a screen context there is no auth provider to ask, so the name falls back to N/A.
    AuthProvider *a = context() ? auth() : nullptr;
    return agentNameFor(a ? a->user() : std::nullopt);
}

QString RechargeDetailDialogState::agentNameFor(const std::optional<UserModel> &user)
{
    if (!user)
        return QStringLiteral("N/A");
    // A shop that is present but empty falls back to the user's name.
    if (user->shop && !user->shop->isEmpty())
        return *user->shop;
    return user->name;
}

QVariantList RechargeDetailDialogState::internalRows() const
{
    const RechargeModel &r = m_recharge;
    const QString na = QStringLiteral("N/A");
    return {
        detailRow(QStringLiteral("Number:"), r.phoneNo, false, false, true),
        detailRow(QStringLiteral("Amount (") + r.currency.toUpper() + QStringLiteral("):"), faceAmount(), false, false, true),
        detailRow(QStringLiteral("Paid (LKR):"), money(r.netDebit), false, false, true),
        detailRow(QStringLiteral("Commission :"), money(r.commissionEarned), true, false, true),
        detailRow(QStringLiteral("Job ID:"), QLatin1Char('#') + QString::number(r.id), false, false, true),
        detailRow(QStringLiteral("PROVIDER:"), r.providerDisplayName().toUpper(), false, true, true),
        detailRow(QStringLiteral("Balance Before:"), money(r.openingBalance)),
        detailRow(QStringLiteral("Balance After:"), money(r.closingBalance), false, false, true),
        detailRow(QStringLiteral("Time:"), timeText()),
        detailRow(QStringLiteral("Txn ID:"), r.referenceNumber.value_or(na), false, false, true),
        detailRow(QStringLiteral("Detail/Trans ID:"), r.operatorTransactionDetail.value_or(na), false, false, false, true),
    };
}

QVariantList RechargeDetailDialogState::receiptRows() const
{
    const RechargeModel &r = m_recharge;
    const QString na = QStringLiteral("N/A");
    return {
        receiptRow(QStringLiteral("Target Number"), r.phoneNo, true),
        receiptRow(QStringLiteral("Provider"), r.providerDisplayName(), true),
        receiptRow(QStringLiteral("Reference ID"), QLatin1Char('#') + r.referenceNumber.value_or(na), true),
        receiptRow(QStringLiteral("Transaction ID"), r.operatorTransactionDetail.value_or(na)),
        receiptRow(QStringLiteral("Agent"), agentName()),
    };
}

void RechargeDetailDialogState::showCustomerView()
{
    // The switch goes one way; nothing here returns to the internal view.
    if (!m_showInternalView)
        return;
    m_showInternalView = false;
    emit changed();
}

void RechargeDetailDialogState::raiseComplaint()
{
    // A tap while a complaint is under way is dropped before a second task is made.
    if (m_isRaisingComplaint)
        return;
    Tasks::detach(raiseComplaintNow(), "raiseComplaint");
}

QCoro::Task<void> RechargeDetailDialogState::raiseComplaintNow()
{
    // Checked again for callers that await raiseComplaintNow directly.
    if (m_isRaisingComplaint)
        co_return;
    // The dialog or the data provider may be destroyed while createComplaint waits; these pointers
    // turn null if that happens.
    QPointer<RechargeDetailDialogState> self(this);
    QPointer<AppDataProvider> data(appData());
    m_isRaisingComplaint = true;
    emit changed();
    QString failure;
    try {
        std::optional<ComplaintModel> complaint;
        if (data) {
            // complaintWords supplies the toast for a complaint that is finished after the dialog
            // has closed.
            ChangeAsker asker{this, context()->toasts(), complaintWords};
            QCoro::Task<std::optional<ComplaintModel>> raising = data->createComplaint(m_recharge.id, std::move(asker));
            complaint = co_await std::move(raising);
        }
        // No complaint leaves the dialog open. A created one becomes the active complaint, the
        // shell moves to the complaint chat, and the dialog asks to close.
        if (self && data && complaint) {
            data->setActiveComplaint(*complaint);
            data->setTabIndex(ShellPage::ComplaintChat);
            emit closeRequested();
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // Errors end as a toast rather than leaving the task. The busy flag is reset whether or not
    // the raise failed, as long as the dialog still exists.
    if (!failure.isEmpty() && self)
        toasts()->showError(QStringLiteral("Error raising complaint: ") + failure);
    if (self) {
        m_isRaisingComplaint = false;
        emit changed();
    }
}

void RechargeDetailDialogState::print()
{
    // One print per tap: the second tap of a double tap, during the print or just after it,
    // would send a second receipt to the printer.
    if (!m_print.isOpen())
        return;
    Tasks::detach(printNow(), "printReceipt");
}

QCoro::Task<void> RechargeDetailDialogState::printNow()
{
    // When begin() refuses, the task ends here without touching any state.
    if (!m_print.begin())
        co_return;
    QPointer<RechargeDetailDialogState> self(this);
    // Read before the wait, so the receipt names whoever was signed in at the tap.
    const QString agent = agentName();
    emit changed();
    // Built in its own statement: GCC 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<void> run = printerOverride ? printerOverride(m_recharge, agent)
                                            : ReceiptPrintService::printReceipt(context()->storage(), m_recharge, agent);
    // The failure is held so the OneShot can be ended and changed() emitted before the exception
    // goes on to whoever awaits this task.
    std::exception_ptr failure;
    try {
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        // Without this end, isPrinting would stay true and later taps would be refused.
        m_print.end();
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void RechargeDetailDialogState::shareReceipt(QQuickItem *receipt)
{
    // As with printing, a tap while a share runs or has just ended starts nothing.
    if (!m_share.isOpen())
        return;
    Tasks::detach(shareReceiptNow(receipt), "shareReceipt");
}

QCoro::Task<void> RechargeDetailDialogState::shareReceiptNow(QPointer<QQuickItem> receipt)
{
    if (!m_share.begin())
        co_return;
    QPointer<RechargeDetailDialogState> self(this);
    emit changed();
    std::exception_ptr failure;
    try {
        // shareSteps does the work; this wrapper only keeps the share gate and the order of
        // errors, as printNow does.
        co_await shareSteps(receipt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_share.end();
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> RechargeDetailDialogState::shareSteps(QPointer<QQuickItem> receipt)
{
    QPointer<RechargeDetailDialogState> self(this);
    // Copied, so the file name and text stay this recharge's even if the dialog changes while the
    // capture waits.
    const RechargeModel recharge = m_recharge;
    // Looked up now: the dialog may close while the picture is taken.
    ShareSheet *sheet = context()->shareSheet();
    if (!receipt)
        co_return;
    // A capture that cannot start or brings no picture ends the share without a word.
    const QSharedPointer<QQuickItemGrabResult> grab = receipt->grabToImage();
    if (!grab)
        co_return;
    // Waits for the capture; the shared pointer keeps the grab result alive across the wait.
    co_await qCoro(grab.data(), &QQuickItemGrabResult::ready);
    const QImage image = grab->image();
    if (image.isNull())
        co_return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure or empty output ends the share without a word, like a failed capture.
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        co_return;
    QString error;
    // Example: a recharge with id 512 is written as receipt_512.png.
    const QString path = ShareSheet::writeSharedFile(
        QStringLiteral("receipt_") + QString::number(recharge.id) + QStringLiteral(".png"), png, &error);
    if (path.isEmpty()) {
        if (self)
            toasts()->showError(QStringLiteral("Error sharing receipt: ") + error);
        co_return;
    }
    const QStringList files{path};
    const QString text = QStringLiteral("Recharge Receipt - ") + recharge.phoneNo;
    // A returned error string is shown as a toast; no value means the sheet took the file.
    const std::optional<QString> shareError = co_await sheet->shareFiles(files, text);
    if (shareError && self)
        toasts()->showError(QStringLiteral("Error sharing receipt: ") + *shareError);
}

/*
 * Backs the complaint list page by mirroring the data holder's complaints into keyed rows, rebuilt
 * whenever the holder's complaints, loading flag or answers change. A silent fetch fills the rows
 * after the first frame, and a pull runs a foreground fetch that `m_refreshing` guards against
 * overlap. A tapped row makes its complaint the holder's active one before switching the shell to
 * the chat page. listState keeps no state of its own: it reads the holder on each call.
 */
#include "screens/complaints/complaint_list_screen.h"

#include "models/complaint_model.h"
#include "providers/app_data_provider.h"
#include "providers/shell_page.h"
#include "screens/complaints/complaint_texts.h"
#include "theme/status_table.h"
#include "utils/detached_task.h"

#include <QPointer>

ComplaintListScreenState::ComplaintListScreenState(QObject *parent)
    : ScreenState(parent), m_rows(QStringLiteral("key"))
{
}

void ComplaintListScreenState::contextReady()
{
    // All three holder signals end in the same full rebuild, since any of them can change the rows
    // or the list state.
    for (auto topic : {&AppDataProvider::complaintsChanged, &AppDataProvider::loadingChanged, &AppDataProvider::answersChanged})
        connect(appData(), topic, this, &ComplaintListScreenState::rebuild);
    // Builds rows from what the holder already has, so the page is not blank before the first
    // signal arrives.
    rebuild();
}

void ComplaintListScreenState::afterFirstFrame()
{
    // Silent: the rows fill without a spinner.
    Tasks::detach(appData()->fetchComplaints(true), "fetchComplaints");
}

QString ComplaintListScreenState::listState() const
{
    const AppDataProvider *data = appData();
    // A missing holder counts as "list", so the view never shows a spinner it cannot clear.
    if (!data || !data->complaints().isEmpty())
        return QStringLiteral("list");
    // With no complaints, the state is "loading" only while the Complaints request is still open,
    // and "empty" after it answers.
    return data->awaitsAnswer(AppDataProvider::Complaints) ? QStringLiteral("loading") : QStringLiteral("empty");
}

QVariantMap ComplaintListScreenState::rowOf(const ComplaintModel &complaint, const QDateTime &now)
{
    const bool hasMessage = !complaint.lastMessage.isEmpty();
    return {{QStringLiteral("key"), complaint.id},
            {QStringLiteral("phone"), complaint.phoneNo},
            {QStringLiteral("time"), ComplaintTexts::lastMessageTime(complaint.lastMessageStamp, now)},
            {QStringLiteral("line"), ComplaintTexts::operatorAndAmount(complaint)},
            {QStringLiteral("status"), complaint.status.toUpper()},
            {QStringLiteral("statusColor"), StatusTable::complaint(complaint.status).name(QColor::HexArgb)},
            {QStringLiteral("message"), hasMessage ? complaint.lastMessage : QStringLiteral("No messages yet")},
            {QStringLiteral("hasMessage"), hasMessage}};
}

void ComplaintListScreenState::rebuild()
{
    // One `now` serves every row, so all rows are measured against the same day even if midnight
    // passes during the loop.
    const QDateTime now = ComplaintTexts::now();
    QVariantList rows;
    for (const ComplaintModel &complaint : appData()->complaints())
        rows.append(rowOf(complaint, now));
    m_rows.setRows(rows);
    emit changed();
}

void ComplaintListScreenState::refresh()
{
    // A pull while one is already running is dropped rather than queued.
    if (m_refreshing)
        return;
    Tasks::detach(runRefresh(), "refreshComplaints");
}

QCoro::Task<void> ComplaintListScreenState::runRefresh()
{
    // Both pointers clear if their object is destroyed while the fetch is awaited, so the checks
    // below never touch freed members.
    QPointer<ComplaintListScreenState> self(this);
    QPointer<AppDataProvider> data(appData());
    if (!data)
        co_return;
    m_refreshing = true;
    emit changed();
    co_await data->fetchComplaints(false);
    // If the state is gone there is nothing left to reset.
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
}

void ComplaintListScreenState::open(qint64 complaintId)
{
    AppDataProvider *data = appData();
    // A linear search by id; an id that is no longer in the list does nothing, and the page stays
    // where it is.
    for (const ComplaintModel &complaint : data->complaints()) {
        if (complaint.id != complaintId)
            continue;
        // A copy: making it active may drop the previous one from the list being read.
        const ComplaintModel chosen = complaint;
        // The complaint becomes active before the tab changes, so the chat page already has it
        // when it shows.
        data->setActiveComplaint(chosen);
        data->setTabIndex(ShellPage::ComplaintChat);
        return;
    }
}

void ComplaintListScreenState::goBack()
{
    appData()->setTabIndex(ShellPage::Home);
}

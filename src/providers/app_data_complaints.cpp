// The complaints side of the holder: the list, each complaint's chat with its optimistic
// sends, and the clean-up of empty complaints.
#include "providers/app_data_fetch.h"

#include <algorithm>

using namespace AppDataFetch;

QCoro::Task<> AppDataProvider::fetchComplaints(bool silent)
{
    Rule rule{
        .request = Endpoints::listComplaints(),
        .loading = loadingFor(silent),
        .notify = Notify::AtEnd,
        .errorLine = QStringLiteral("Error fetching complaints: "),
        .cacheName = QStringLiteral("complaints"),
        .cacheWrite = CacheWrite::Detached,
    };
    Slot<QList<ComplaintModel>> slot = listOf(m_complaints, "ComplaintModel", Complaints);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchComplaintMessages(qint64 complaintId)
{
    Rule rule{
        .request = Endpoints::complaintMessages(complaintId),
        .notify = Notify::AtEnd,
        .errorLine = QStringLiteral("Error fetching complaint messages: "),
        .answers = ComplaintThread,
        .answersFor = complaintId,
    };
    Slot<QList<ComplaintMessageModel>> slot;
    slot.topic = Complaints;
    slot.read = [](const ApiReply &reply) {
        return readList<ComplaintMessageModel>(reply.data(), "ComplaintMessageModel");
    };
    // Local messages not yet confirmed go with the old list.
    slot.keep = [this, complaintId](QList<ComplaintMessageModel> &&messages) {
        m_complaintMessages.insert(complaintId, std::move(messages));
        return true;
    };
    co_await fetch(std::move(rule), std::move(slot));
}

QList<ComplaintMessageModel> AppDataProvider::getComplaintMessages(qint64 complaintId) const
{
    return m_complaintMessages.value(complaintId);
}

QCoro::Task<std::optional<ComplaintModel>> AppDataProvider::createComplaint(qint64 jobId, ChangeAsker asker)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    setLoading(true);
    QCoro::Task<ApiReply> sending =
        sendChange(Endpoints::createComplaint(jobId), ChangeCheck::complaints, Touched::Complaints);
    const ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return std::nullopt;
    m_isLoading = false;
    std::optional<ComplaintModel> created;
    if (const Json *data = reply.data(); reply.success() && data) {
        created = ComplaintModel::fromJson(*data);
        if (!created) {
            debugLine(QStringLiteral("Error creating complaint: data is not a readable complaint"));
        } else if (!created->hasFiniteAmounts()) {
            debugLine(QStringLiteral("Error creating complaint: an amount is not a finite number"));
            created.reset();
        }
    }
    // A complaint raised for the previous agent is neither listed nor handed to the caller,
    // which would open its chat.
    if (session != m_session)
        created.reset();
    if (created) {
        const qsizetype at = std::find_if(m_complaints.cbegin(), m_complaints.cend(),
                                          [&](const ComplaintModel &c) { return c.id == created->id; })
                             - m_complaints.cbegin();
        if (at < m_complaints.size())
            m_complaints[at] = *created;
        else
            m_complaints.prepend(*created);
        mark(Complaints);
    }
    mark(LoadingFlag);
    notify();
    tellEnd(asker, reply, session);
    co_return created;
}

void AppDataProvider::setActiveComplaint(const ComplaintModel &complaint)
{
    if (m_activeComplaint && m_activeComplaint->id != complaint.id)
        // Its local part is done before this goes on; only the delete request is left running.
        Tasks::detach(cleanupActiveComplaintIfEmpty(), "cleanupActiveComplaintIfEmpty");
    if (m_activeComplaint != complaint)
        mark(Complaints);
    m_activeComplaint = complaint;
    notify();
}

QCoro::Task<SendOutcome> AppDataProvider::sendComplaintMessage(qint64 complaintId, QString text,
                                                               std::optional<QString> filePath, ChangeAsker asker)
{
    const bool withFile = filePath && !filePath->isEmpty();
    if (text.trimmed().isEmpty() && !withFile)
        co_return SendOutcome{.end = ChangeEnd::NotDone, .failure = QStringLiteral("Nothing to send")};
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const QString shown = text.isEmpty() && withFile ? QStringLiteral("File attachment") : text;
    const QString stamp = localStamp();

    // The reply step finds the message by this id, so no two sends may share one.
    const qint64 localId = std::max(now().toMSecsSinceEpoch(), m_lastLocalMessageId + 1);
    m_lastLocalMessageId = localId;
    ComplaintMessageModel local;
    local.id = localId;
    local.role = QStringLiteral("user");
    local.message = shown;
    local.createdTime = stamp;
    if (withFile) {
        local.fileLink = QStringLiteral("local");
        local.attachmentKind = QStringLiteral("image");
    }
    m_complaintMessages[complaintId].append(local);

    const auto listed = std::find_if(m_complaints.begin(), m_complaints.end(),
                                     [complaintId](const ComplaintModel &c) { return c.id == complaintId; });
    if (listed != m_complaints.end()) {
        if (listed->status == QLatin1String("closed"))
            listed->status = QStringLiteral("open");
        listed->updatedTime = stamp;
        listed->lastMessageStamp = stamp;
        listed->lastMessage = shown;
        // Newest first, the time stamps compared as text.
        std::stable_sort(m_complaints.begin(), m_complaints.end(),
                         [](const ComplaintModel &a, const ComplaintModel &b) { return a.updatedTime > b.updatedTime; });
    }
    mark(Complaints);
    notify();

    // Built apart from the co_await: GCC 12 miscompiles a conditional operator inside one.
    ApiRequest request;
    if (withFile)
        request = Endpoints::sendComplaintMessageWithFile(complaintId, text, *filePath);
    else
        request = Endpoints::sendComplaintMessage(complaintId, text);
    // A message the server may have stored shows in the thread, fetched at once.
    QCoro::Task<ApiReply> sending =
        sendChange(std::move(request), ChangeCheck::chat, Touched::ComplaintThread, complaintId);
    const ApiReply reply = co_await std::move(sending);
    if (!self)
        co_return SendOutcome{.end = ChangeEnd::NotDone, .failure = QStringLiteral("The app was closing")};
    std::optional<ComplaintMessageModel> confirmed;
    if (const Json *data = reply.data(); reply.success() && data) {
        confirmed = ComplaintMessageModel::fromJson(*data);
        if (!confirmed)
            debugLine(QStringLiteral("Error sending complaint message: data is not a readable message"));
    }
    // After a sign-out the thread is gone; nothing of it comes back.
    if (session == m_session) {
        const auto thread = m_complaintMessages.find(complaintId);
        if (thread != m_complaintMessages.end()) {
            const auto it = std::find_if(thread->begin(), thread->end(),
                                         [localId](const ComplaintMessageModel &m) { return m.id == localId; });
            if (it != thread->end()) {
                if (confirmed)
                    *it = *confirmed;
                else
                    thread->erase(it);
                mark(Complaints);
            }
        }
    }
    notify();
    // A reply that says success but cannot be read still means the server has the message.
    const ChangeEnd end = changeEndOf(reply);
    const QString failure = end == ChangeEnd::NotDone ? sendFailure(reply) : QString();
    tellEnd(asker, reply, session, failure);
    co_return SendOutcome{.end = end, .failure = failure};
}

QCoro::Task<> AppDataProvider::cleanupActiveComplaintIfEmpty()
{
    if (!m_activeComplaint)
        co_return;
    const qint64 id = m_activeComplaint->id;
    const auto messages = m_complaintMessages.constFind(id);
    if (messages == m_complaintMessages.constEnd())
        co_return;
    for (const ComplaintMessageModel &message : *messages)
        if (message.role == QLatin1String("user"))
            co_return;
    debugLine(QStringLiteral("DEBUG: Complaint #") + QString::number(id)
              + QStringLiteral(" is empty (no user messages). Cleaning up/deleting."));
    m_complaints.removeIf([id](const ComplaintModel &c) { return c.id == id; });
    m_complaintMessages.remove(id);
    m_activeComplaint.reset();
    mark(Complaints);
    notify();
    co_await deleteEmptyComplaint(id);
}

QCoro::Task<> AppDataProvider::deleteEmptyComplaint(qint64 complaintId)
{
    // Best effort: a complaint that stays on the server comes back with the next list.
    co_await send(Endpoints::deleteComplaint(complaintId));
}

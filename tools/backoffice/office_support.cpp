// Complaints with their support chat, and the assistant.
#include "office_common.h"
#include "office_pictures.h"
#include "office_state.h"

#include <QSet>

#include <algorithm>

namespace {

std::string str(const QString &s) { return s.toStdString(); }

OfficeComplaint *complaint(OfficeState &state, std::optional<qint64> id)
{
    for (auto &c : state.complaints)
        if (id && c.id == *id)
            return &c;
    return nullptr;
}

QString fileKind(const QString &contentType)
{
    if (contentType.startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    if (contentType.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audio");
    return QStringLiteral("document");
}

ServerReply listComplaints(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    std::vector<const OfficeComplaint *> sorted;
    for (const auto &c : state.complaints)
        sorted.push_back(&c);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto *a, auto *b) { return a->updated > b->updated; });
    Json list = Json::array();
    for (const auto *c : sorted)
        list.push_back(state.complaintJson(*c));
    return BackOffice::ok(std::move(list));
}

ServerReply complaintMessages(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    bool ok = false;
    const qint64 id = call.query("complaint_id").value_or(QString()).toLongLong(&ok);
    OfficeComplaint *c = ok ? complaint(state, id) : nullptr;
    if (!c)
        return BackOffice::fail(QStringLiteral("Complaint not found"), 404);
    if (c->replyDue) {
        // Support answers the agent's message by the next poll.
        c->replyDue = false;
        c->messages.push_back({state.nextMessageId++, QStringLiteral("support"),
                               QStringLiteral("Thank you. We are checking this with the operator and will update you shortly."),
                               QDateTime::currentDateTime(), {}, {}});
        c->updated = c->messages.back().created;
    }
    Json list = Json::array();
    for (const auto &m : c->messages)
        list.push_back(state.complaintMessageJson(m, officeBase(bo)));
    return BackOffice::ok(std::move(list));
}

ServerReply createComplaint(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const auto jobId = officeInteger(officeValue(call, "job_id"));
    const OfficeRecharge *r = jobId ? state.recharge(*jobId) : nullptr;
    if (!r)
        return BackOffice::fail(QStringLiteral("Recharge not found"));
    for (const auto &c : state.complaints)
        if (c.jobId == r->id)
            return BackOffice::ok(state.complaintJson(c),
                            QStringLiteral("A complaint is already open for this recharge"));
    OfficeComplaint c;
    c.id = state.nextComplaintId++;
    c.jobId = r->id;
    c.status = QStringLiteral("open");
    c.created = QDateTime::currentDateTime();
    c.updated = c.created;
    c.phone = r->phone;
    c.amount = r->amount;
    c.provider = r->provider;
    c.transactionTime = r->created;
    c.messages.push_back({state.nextMessageId++, QStringLiteral("support"),
                          QStringLiteral("Hello! We received your complaint about the recharge of Rs. %1 to %2. Please tell us what went wrong.")
                              .arg(OfficeState::money(r->amount), r->phone),
                          c.created, {}, {}});
    state.complaints.insert(state.complaints.begin(), c);
    return BackOffice::ok(state.complaintJson(c), QStringLiteral("Complaint created"));
}

ServerReply sendComplaintMessage(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    OfficeComplaint *c = complaint(state, officeInteger(officeValue(call, "complaint_id")));
    if (!c)
        return BackOffice::fail(QStringLiteral("Complaint not found"));
    const QString text = officeText(officeValue(call, "message")).value_or(QString()).trimmed();
    const auto file = officeFile(call);
    if (call.isMultipart() && (!file || file->field != QLatin1String("file")))
        return BackOffice::fail(QStringLiteral("The attachment could not be read"));
    if (text.isEmpty() && !file)
        return BackOffice::fail(QStringLiteral("Please type a message"));

    OfficeComplaintMessage m;
    m.id = state.nextMessageId++;
    m.role = QStringLiteral("user");
    m.message = text;
    m.created = QDateTime::currentDateTime();
    if (file) {
        if (file->bytes.isEmpty())
            return BackOffice::fail(QStringLiteral("The attachment is empty"));
        m.fileUrl = officeStoreUpload(bo, *file);
        if (m.fileUrl.isEmpty())
            return BackOffice::fail(QStringLiteral("The attachment could not be stored"), 500);
        m.fileType = fileKind(file->contentType);
    }
    c->messages.push_back(m);
    c->updated = m.created;
    if (c->status == QLatin1String("closed") || c->status == QLatin1String("resolved"))
        c->status = QStringLiteral("open");
    c->replyDue = true;
    return BackOffice::ok(state.complaintMessageJson(m, officeBase(bo)), QStringLiteral("Message sent"));
}

ServerReply deleteComplaint(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const auto id = officeInteger(officeValue(call, "complaint_id"));
    const auto before = state.complaints.size();
    std::erase_if(state.complaints, [&](const OfficeComplaint &c) { return id && c.id == *id; });
    if (state.complaints.size() == before)
        return BackOffice::fail(QStringLiteral("Complaint not found"));
    return officeDone(QStringLiteral("Complaint deleted"));
}

// ---- the assistant's sample conversation ----
// The sample agent's chat opens with an earlier exchange, so the page shows both kinds of
// message and the assistant's *bold* marks. Added once per agent, on its first chat call.
struct AssistantSamples {
    QSet<QString> seeded;
};

OfficeState &assistantState(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    if (!bo.state<AssistantSamples>().seeded.contains(*call.agent)) {
        bo.state<AssistantSamples>().seeded.insert(*call.agent);
        const QDateTime asked = state.chat.empty() ? QDateTime::currentDateTime().addDays(-2)
                                                   : state.chat.back().created.addSecs(300);
        state.chat.push_back({QStringLiteral("user"), QStringLiteral("How do I top up my balance?"), asked});
        state.chat.push_back({QStringLiteral("bot"),
                              QStringLiteral("Send a *fund request* from Add Funds, or pay by bank transfer with "
                                             "your *auto-fund code* as the reference.\nTransfers are credited "
                                             "within *30 minutes* during banking hours."),
                              asked.addSecs(4)});
    }
    return state;
}
// ---- end of the assistant's sample conversation ----

ServerReply chatHistory(BackOffice &bo, const Call &call)
{
    OfficeState &state = assistantState(bo, call);
    Json list = Json::array();
    for (const auto &m : state.chat)
        list.push_back({{"role", str(m.role)}, {"message", str(m.message)},
                        {"created_at", str(OfficeState::stamp(m.created))}});
    return BackOffice::ok(std::move(list));
}

ServerReply chatSend(BackOffice &bo, const Call &call)
{
    OfficeState &state = assistantState(bo, call);
    const QString text = officeText(officeValue(call, "message")).value_or(QString()).trimmed();
    if (text.isEmpty())
        return BackOffice::fail(QStringLiteral("Please type a message"));
    const QDateTime now = QDateTime::currentDateTime();
    state.chat.push_back({QStringLiteral("user"), text, now});
    const QString lower = text.toLower();

    Json reply = Json::object();
    reply["success"] = true;
    if (lower.contains(QLatin1String("status")) || lower.contains(QLatin1String("recharge"))
        || lower.contains(QLatin1String("check"))) {
        // Looking a job up takes the assistant a while: the answer arrives as a queued job.
        const OfficeRecharge *last = nullptr;
        for (const auto &r : state.recharges)
            if (r.ownAgent) {
                last = &r;
                break;
            }
        OfficeJob job;
        job.id = state.nextAssistantJob++;
        job.kind = OfficeJob::Kind::Assistant;
        job.started = now;
        job.status = QStringLiteral("processing");
        job.answer = last ? QStringLiteral("Your last recharge of Rs. %1 to %2 (%3) is *%4*.")
                                .arg(OfficeState::money(last->amount), last->phone,
                                     last->providerName, last->status.toUpper())
                          : QStringLiteral("You have not made any recharges yet.");
        state.jobs[job.id] = job;
        reply["message"] = "Your request is being processed";
        reply["queued_job_id"] = job.id;
        return officeReply(reply);
    }
    QString answer;
    const char *key = "bot_message";
    if (lower.contains(QLatin1String("balance"))) {
        answer = QStringLiteral("Your current balance is Rs. *%1*.").arg(OfficeState::money(state.balance));
    } else if (lower.contains(QLatin1String("fund"))) {
        const auto pending = std::count_if(state.funds.begin(), state.funds.end(), [](const auto &f) {
            return f.status == QLatin1String("pending");
        });
        answer = QStringLiteral("You have *%1* pending fund request(s). Requests are usually credited within 30 minutes during banking hours.")
                     .arg(pending);
        key = "reply"; // the app reads several answer keys; this one too
    } else {
        answer = QStringLiteral("I can help with your balance, the status of a recharge and fund requests. What would you like to know?");
    }
    state.chat.push_back({QStringLiteral("bot"), answer, QDateTime::currentDateTime()});
    reply[key] = str(answer);
    return officeReply(reply);
}

// Recharge jobs and queued assistant answers share one job table.
ServerReply jobStatus(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    bool ok = false;
    const qint64 id = call.query("job_id").value_or(QString()).toLongLong(&ok);
    const OfficeJob *job = ok ? state.pollJob(id) : nullptr;
    if (!job)
        return BackOffice::fail(QStringLiteral("Job not found"), 404);
    officeSyncProfile(bo, *call.agent);
    Json reply = Json::object();
    reply["success"] = true;
    reply["job_id"] = job->id;
    reply["status"] = job->status.toUpper().toStdString();
    reply["is_final"] = job->final;
    return officeReply(reply);
}

ServerReply chatClear(BackOffice &bo, const Call &call)
{
    OfficeState &state = assistantState(bo, call);
    state.chat.clear();
    return officeDone(QStringLiteral("Chat history cleared"));
}

} // namespace

BACKOFFICE_ENDPOINTS(addSupportEndpoints)
{
    bo.addEndpoint("list_complaints", Method::Get, TokenRule::Required, listComplaints);
    bo.addEndpoint("complaint_messages", Method::Get, TokenRule::Required, complaintMessages);
    bo.addEndpoint("create_complaint", Method::Post, TokenRule::Required, createComplaint);
    bo.addEndpoint("send_complaint_message", Method::Post, TokenRule::Required, sendComplaintMessage);
    bo.addEndpoint("delete_complaint", Method::Post, TokenRule::Required, deleteComplaint);
    bo.addEndpoint("ai_handler", Method::Get, TokenRule::Required, [](BackOffice &bo, const Call &call) {
        const QString action = call.query("action").value_or(QString());
        if (action == QLatin1String("job_status"))
            return jobStatus(bo, call);
        if (action == QLatin1String("clear"))
            return chatClear(bo, call);
        return chatHistory(bo, call);
    });
    bo.addEndpoint("ai_handler", Method::Post, TokenRule::Required, chatSend);
}

// Complaints with their support chat, and the assistant.
#include "office_common.h"
#include "office_pictures.h"
#include "office_state.h"

#include <QSet>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <set>

namespace {

// Converts a QString to std::string for building the Json values in chatHistory and chatSend.
std::string str(const QString &s) { return s.toStdString(); }

// ---- sample complaints ----
// Beside the two complaints every agent starts with: one under way whose chat holds every
// kind of attachment over three days, one refunded, and one nobody has written in yet.

struct SupportSamples {
    // Keyed by agent. An insert whose second value is true marks the agent's first call, and that
    // is what starts seeding in supportState.
    std::set<QString> seeded; // agents whose samples are in place
};

// A photo of a phone screen with an operator's error, as an agent would send one.
QByteArray samplePhoto()
{
    // Draws on a 480 by 360 canvas: a gradient background, a dark rounded phone body, a lighter
    // screen set 12 pixels inside it, then a red circle with a white cross above grey bars.
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient desk(0, 0, 480, 360);
    desk.setColorAt(0, QColor("#5d4037"));
    desk.setColorAt(1, QColor("#3e2723"));
    p.fillRect(image.rect(), desk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#212121"));
    p.drawRoundedRect(QRectF(150, 20, 180, 320), 22, 22);
    p.setBrush(QColor("#eceff1"));
    p.drawRoundedRect(QRectF(162, 44, 156, 272), 8, 8);
    p.setBrush(QColor("#ef5350"));
    p.drawEllipse(QPointF(240, 130), 30, 30);
    // Each stroke of the cross reaches 14 pixels from the circle's centre at 240,130, so the cross
    // sits inside the 30-pixel radius.
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(226, 116), QPointF(254, 144));
    p.drawLine(QPointF(254, 116), QPointF(226, 144));
    // Lines of text as grey bars: the back office may run without fonts.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#616161"));
    p.drawRoundedRect(QRectF(190, 184, 100, 12), 6, 6);
    p.setBrush(QColor("#9e9e9e"));
    p.drawRoundedRect(QRectF(178, 212, 124, 8), 4, 4);
    p.drawRoundedRect(QRectF(196, 230, 88, 8), 4, 4);
    // Painting is ended before the image is encoded, so the painter no longer works on it.
    p.end();
    return officePng(image);
}

// A short silent recording (16-bit mono WAV).
QByteArray sampleSound(int milliseconds)
{
    // The rate is 8000 samples a second of 16-bit mono, so 1500 ms gives 12000 samples and 24000
    // data bytes.
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    const quint32 data = samples * 2;
    QByteArray out;
    // Both helpers append the least significant byte first, which is the little-endian order of
    // the RIFF header fields.
    auto u32 = [&out](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)); out.append(char(v >> 8)); };
    out.append("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // data, e.g. 24036 for 1500 ms.
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    // Format 1 is PCM, then one channel.
    u16(1);
    u16(1);
    // The byte rate is the rate times 2 bytes per frame. Block align 2 and 16 bits per sample
    // follow.
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(data);
    // All-zero samples make the recording silent.
    out.append(QByteArray(int(data), '\0'));
    return out;
}

// A one-page operator report.
QByteArray sampleReport()
{
    // The page's content stream: one line of 14-point text placed with the PDF text operators.
    const QByteArray text = "BT /F1 14 Tf 50 780 Td (Operator report: reload not credited) Tj ET";
    // Objects are numbered from 1 in list order, so the references 2 0 R, 4 0 R and 5 0 R inside
    // these dictionaries depend on this exact order.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before the object is appended, because the xref
        // table lists these positions.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, since entry 0 is the head of the free
    // list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each offset is zero-padded to 10 digits, e.g. the first object at 9 becomes 0000000009, as
    // the fixed-width xref entries need.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the byte offset of the xref keyword, which was recorded before the table
    // was written.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Adds three complaints on recharges chosen from the agent's own successful history. It returns
// without any change when too few rows are old enough.
void seedSampleComplaints(BackOffice &bo, OfficeState &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // The agent's own successful recharges without a complaint, newest first.
    std::vector<const OfficeRecharge *> free;
    // Skips other agents' records, records that did not succeed, and any recharge that already has
    // a complaint, so seeding never adds a second complaint to one job.
    for (const auto &r : state.recharges) {
        if (!r.ownAgent || r.status != QLatin1String("success"))
            continue;
        if (std::none_of(state.complaints.begin(), state.complaints.end(),
                         [&](const OfficeComplaint &c) { return c.jobId == r.id; }))
            free.push_back(&r);
    }
    // Finds the first entry dated at least the given number of days back. Any row 3 days back is
    // also 2 days back, so fresh is never later in the list than underWay.
    const auto olderThan = [&](int days) {
        return std::find_if(free.begin(), free.end(),
                            [&](const OfficeRecharge *r) { return r->created.date() <= today.addDays(-days); });
    };
    // Not the newest rows: those are the ones an agent raises complaints on.
    const auto fresh = olderThan(2);
    const auto underWay = olderThan(3);
    // Needs fresh and underWay to be different rows, plus one row after underWay for the refunded
    // sample. E.g. when every old row is 3 or more days back, fresh equals underWay and nothing is
    // seeded.
    if (fresh == free.end() || fresh == underWay || underWay == free.end() || std::next(underWay) == free.end())
        return;
    // The chatted and refunded samples are adjacent entries in the list.
    const OfficeRecharge &chatted = **underWay;
    const OfficeRecharge &refunded = **std::next(underWay);

    // Copies the recharge's phone, amount, provider and time into a complaint with a new id. Its
    // updated time starts equal to created, and say moves it forward.
    auto complaintOn = [&](const OfficeRecharge &r, const QString &status, const QDateTime &created) {
        OfficeComplaint c;
        c.id = state.nextComplaintId++;
        c.jobId = r.id;
        c.status = status;
        c.created = created;
        c.updated = created;
        c.phone = r.phone;
        c.amount = r.amount;
        c.provider = r.provider;
        c.transactionTime = r.created;
        return c;
    };
    // Appends one message with a new id. An attachment is stored through officeSampleFile only
    // when a file name is given, and c.updated follows the latest message.
    auto say = [&](OfficeComplaint &c, const char *role, const QString &text, const QDateTime &when,
                   const QString &fileName = {}, const char *contentType = nullptr, const char *kind = nullptr,
                   const QByteArray &bytes = {}) {
        OfficeComplaintMessage m{state.nextMessageId++, QString::fromLatin1(role), text, when, {}, {}};
        if (!fileName.isEmpty()) {
            m.fileUrl = officeSampleFile(bo, fileName, contentType, bytes);
            m.fileType = QString::fromLatin1(kind);
        }
        c.messages.push_back(m);
        c.updated = when;
    };

    // Three days of one conversation; today's messages stay on today's date.
    const QDateTime dayBefore(today.addDays(-2), QTime(10, 5));
    const QDateTime yesterday(today.addDays(-1), QTime(9, 40));
    // Before 01:00, "minutes ago" times could fall on yesterday. In that case today's messages are
    // placed at 00:01, 00:02 and 00:03 instead, which keeps them on today and in order.
    const bool earlyHours = now.time() < QTime(1, 0);
    auto todayAt = [&](int minutesAgo, int minuteOfDay) {
        return earlyHours ? QDateTime(today, QTime(0, minuteOfDay)) : now.addSecs(-60 * minutesAgo);
    };
    // The complaint is dated five minutes before support's first message.
    OfficeComplaint c = complaintOn(chatted, QStringLiteral("processing"), dayBefore.addSecs(-300));
    say(c, "support", QStringLiteral("Hello! Please tell us what went wrong with this recharge."), dayBefore);
    say(c, "user", QStringLiteral("The customer got an error on the phone. Here is a photo of the screen."),
        dayBefore.addSecs(420), QStringLiteral("screen_photo.png"), "image/png", "image", samplePhoto());
    say(c, "support", QStringLiteral("Thank you. Could you send us the customer's voice note about it?"), yesterday);
    // Empty text with an attachment makes a message that is only a voice note.
    say(c, "user", QString(), yesterday.addSecs(1320), QStringLiteral("customer_voice_note.wav"), "audio/wav",
        "voice", sampleSound(1500));
    say(c, "support", QStringLiteral("We checked with the operator. Their report is attached."), todayAt(40, 1),
        QStringLiteral("report_2025_march_final_version.pdf"), "application/pdf", "document", sampleReport());
    say(c, "user", QStringLiteral("The customer also sent this recording."), todayAt(25, 2),
        QStringLiteral("call_recording.wav"), "audio/wav", "audio", sampleSound(2500));
    say(c, "support", QStringLiteral("The operator is refunding the amount to your balance now."), todayAt(10, 3));
    // The chatted complaint goes to the front and the refunded one to the back. listComplaints
    // sorts by updated time in any case.
    state.complaints.insert(state.complaints.begin(), c);

    const QDateTime longAgo(today.addDays(-4), QTime(11, 30));
    // Dated four days back. Its last message comes 5400 seconds, or 90 minutes, after the
    // complaint was opened.
    OfficeComplaint done = complaintOn(refunded, QStringLiteral("refunded"), longAgo);
    say(done, "support", QStringLiteral("Hello! Please tell us what went wrong with this recharge."), longAgo);
    say(done, "user", QStringLiteral("The amount was debited twice."), longAgo.addSecs(300));
    say(done, "support", QStringLiteral("The second debit was refunded to your balance."), longAgo.addSecs(5400));
    state.complaints.push_back(done);

    // Raised a moment ago; nobody has written yet.
    state.complaints.push_back(complaintOn(**fresh, QStringLiteral("in_progress"), now.addSecs(-300)));
}

// The agent's live state, with the sample complaints in place from the first call on.
OfficeState &supportState(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    // The set takes the agent only when call.agent has a value, and insert reports whether the
    // agent is new. Samples are therefore attempted once per agent per run, and a call that found
    // too few recharges is not retried.
    if (call.agent && bo.state<SupportSamples>().seeded.insert(*call.agent).second)
        seedSampleComplaints(bo, state);
    return state;
}

// ---- end of sample complaints ----

OfficeComplaint *complaint(OfficeState &state, std::optional<qint64> id)
{
    // An empty id matches nothing, so callers can pass a failed parse straight in.
    for (auto &c : state.complaints)
        if (id && c.id == *id)
            return &c;
    return nullptr;
}

// Maps a MIME type to image, audio or document. Anything else, including an empty type, counts as
// a document.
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
    OfficeState &state = supportState(bo, call);
    // Pointers are sorted rather than the complaints themselves, so the stored order is left as
    // inserted. stable_sort keeps that order among equal update times.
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
    OfficeState &state = supportState(bo, call);
    bool ok = false;
    // A missing or non-numeric complaint_id leaves ok false and is answered as not found with
    // status 404.
    const qint64 id = call.query("complaint_id").value_or(QString()).toLongLong(&ok);
    OfficeComplaint *c = ok ? complaint(state, id) : nullptr;
    if (!c)
        return BackOffice::fail(QStringLiteral("Complaint not found"), 404);
    // The canned support answer is added when the messages are read. Several agent messages sent
    // before one poll still get a single reply, because the flag is cleared here.
    if (c->replyDue) {
        // Support answers the agent's message by the next poll.
        c->replyDue = false;
        c->messages.push_back({state.nextMessageId++, QStringLiteral("support"),
                               QStringLiteral("Thank you. We are checking this with the operator and will update you shortly."),
                               QDateTime::currentDateTime(), {}, {}});
        // Moving updated forward lifts this complaint to the top of listComplaints.
        c->updated = c->messages.back().created;
    }
    Json list = Json::array();
    for (const auto &m : c->messages)
        list.push_back(state.complaintMessageJson(m, officeBase(bo)));
    return BackOffice::ok(std::move(list));
}

ServerReply createComplaint(BackOffice &bo, const Call &call)
{
    OfficeState &state = supportState(bo, call);
    // job_id must parse as an integer and name a recharge that state.recharge finds.
    const auto jobId = officeInteger(officeValue(call, "job_id"));
    const OfficeRecharge *r = jobId ? state.recharge(*jobId) : nullptr;
    if (!r)
        return BackOffice::fail(QStringLiteral("Recharge not found"));
    // A second complaint on the same recharge is answered with the existing complaint and a
    // success reply, not an error.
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
    // Every new complaint opens with a support greeting that quotes the recharge amount and
    // number.
    c.messages.push_back({state.nextMessageId++, QStringLiteral("support"),
                          QStringLiteral("Hello! We received your complaint about the recharge of Rs. %1 to %2. Please tell us what went wrong.")
                              .arg(OfficeState::money(r->amount), r->phone),
                          c.created, {}, {}});
    // Placed at the front, where the newest complaints go.
    state.complaints.insert(state.complaints.begin(), c);
    return BackOffice::ok(state.complaintJson(c), QStringLiteral("Complaint created"));
}

ServerReply sendComplaintMessage(BackOffice &bo, const Call &call)
{
    OfficeState &state = supportState(bo, call);
    OfficeComplaint *c = complaint(state, officeInteger(officeValue(call, "complaint_id")));
    if (!c)
        return BackOffice::fail(QStringLiteral("Complaint not found"));
    // The text is trimmed, so whitespace alone counts as empty.
    const QString text = officeText(officeValue(call, "message")).value_or(QString()).trimmed();
    const auto file = officeFile(call);
    // A multipart call must carry its upload under the field named file. A multipart call with no
    // file at all fails here too, even when it has text.
    if (call.isMultipart() && (!file || file->field != QLatin1String("file")))
        return BackOffice::fail(QStringLiteral("The attachment could not be read"));
    if (text.isEmpty() && !file)
        return BackOffice::fail(QStringLiteral("Please type a message"));

    // The message id is drawn before the attachment checks, so a rejected attachment still uses up
    // an id.
    OfficeComplaintMessage m;
    m.id = state.nextMessageId++;
    m.role = QStringLiteral("user");
    m.message = text;
    m.created = QDateTime::currentDateTime();
    // An empty upload or a failed store returns before anything is pushed, which leaves the
    // complaint unchanged.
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
    // A new message reopens a closed or resolved complaint. Other statuses stay as they are.
    if (c->status == QLatin1String("closed") || c->status == QLatin1String("resolved"))
        c->status = QStringLiteral("open");
    // Arms the support reply that complaintMessages adds on the next poll.
    c->replyDue = true;
    return BackOffice::ok(state.complaintMessageJson(m, officeBase(bo)), QStringLiteral("Message sent"));
}

ServerReply deleteComplaint(BackOffice &bo, const Call &call)
{
    OfficeState &state = supportState(bo, call);
    const auto id = officeInteger(officeValue(call, "complaint_id"));
    const auto before = state.complaints.size();
    // Comparing sizes shows whether anything was removed. An empty id removes nothing and is
    // reported as not found.
    std::erase_if(state.complaints, [&](const OfficeComplaint &c) { return id && c.id == *id; });
    if (state.complaints.size() == before)
        return BackOffice::fail(QStringLiteral("Complaint not found"));
    return officeDone(QStringLiteral("Complaint deleted"));
}

// ---- the assistant's sample conversation ----
// The sample agent's chat opens with an earlier exchange, so the page shows both kinds of
// message and the assistant's *bold* marks. Added once per agent, on its first chat call.
struct AssistantSamples {
    // Records which agents already have the sample exchange. The check runs on every chat call.
    QSet<QString> seeded;
};

OfficeState &assistantState(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    if (!bo.state<AssistantSamples>().seeded.contains(*call.agent)) {
        bo.state<AssistantSamples>().seeded.insert(*call.agent);
        // At the greeting's time, never in the future: the chat stays in time order.
        const QDateTime now = QDateTime::currentDateTime();
        // With an existing chat, the question takes the last message's time. With none, it is
        // dated two days back.
        const QDateTime asked = state.chat.empty() ? now.addDays(-2) : state.chat.back().created;
        state.chat.push_back({QStringLiteral("user"), QStringLiteral("How do I top up my balance?"), asked});
        // The answer is dated four seconds after the question, e.g. 10:00:00 then 10:00:04, unless
        // that would pass the current time.
        state.chat.push_back({QStringLiteral("bot"),
                              QStringLiteral("Send a *fund request* from Add Funds, or pay by bank transfer with "
                                             "your *auto-fund code* as the reference.\nTransfers are credited "
                                             "within *30 minutes* during banking hours."),
                              std::min(asked.addSecs(4), now)});
    }
    return state;
}
// ---- end of the assistant's sample conversation ----

ServerReply chatHistory(BackOffice &bo, const Call &call)
{
    // Goes through assistantState, so the very first history call already shows the sample
    // exchange.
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
    // Keywords are matched on a lowercased copy. status, recharge and check win over balance and
    // fund, so "recharge balance" is queued as a status lookup.
    const QString lower = text.toLower();

    Json reply = Json::object();
    reply["success"] = true;
    if (lower.contains(QLatin1String("status")) || lower.contains(QLatin1String("recharge"))
        || lower.contains(QLatin1String("check"))) {
        // Looking a job up takes the assistant a while: the answer arrives as a queued job.
        const OfficeRecharge *last = nullptr;
        // recharges is newest first, so the first own record is the latest one. Other agents'
        // records are skipped.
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
        // The answer is fixed now from the record's current status, e.g. PROCESSING when the
        // recharge has not settled yet. It is kept in the job and not added to the chat here.
        job.answer = last ? QStringLiteral("Your last recharge of Rs. %1 to %2 (%3) is *%4*.")
                                .arg(OfficeState::money(last->amount), last->phone,
                                     last->providerName, last->status.toUpper())
                          : QStringLiteral("You have not made any recharges yet.");
        // The job starts with no polls and not final. pollJob decides when it settles.
        state.jobs[job.id] = job;
        reply["message"] = "Your request is being processed";
        // The app polls the job_status action with this id.
        reply["queued_job_id"] = job.id;
        return officeReply(reply);
    }
    QString answer;
    const char *key = "bot_message";
    if (lower.contains(QLatin1String("balance"))) {
        answer = QStringLiteral("Your current balance is Rs. *%1*.").arg(OfficeState::money(state.balance));
    } else if (lower.contains(QLatin1String("fund"))) {
        // Only pending requests are counted; approved and rejected ones are not.
        const auto pending = std::count_if(state.funds.begin(), state.funds.end(), [](const auto &f) {
            return f.status == QLatin1String("pending");
        });
        answer = QStringLiteral("You have *%1* pending fund request(s). Requests are usually credited within 30 minutes during banking hours.")
                     .arg(pending);
        key = "reply"; // the app reads several answer keys; this one too
    } else {
        answer = QStringLiteral("I can help with your balance, the status of a recharge and fund requests. What would you like to know?");
    }
    // The answer is recorded in the chat before it is returned, so chatHistory shows both sides of
    // the exchange.
    state.chat.push_back({QStringLiteral("bot"), answer, QDateTime::currentDateTime()});
    reply[key] = str(answer);
    return officeReply(reply);
}

// Recharge jobs and queued assistant answers share one job table.
ServerReply jobStatus(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    bool ok = false;
    // A non-numeric id and an id pollJob does not know both get a 404.
    const qint64 id = call.query("job_id").value_or(QString()).toLongLong(&ok);
    const OfficeJob *job = ok ? state.pollJob(id) : nullptr;
    if (!job)
        return BackOffice::fail(QStringLiteral("Job not found"), 404);
    // Reached only for a known job, after pollJob has run.
    officeSyncProfile(bo, *call.agent);
    Json reply = Json::object();
    reply["success"] = true;
    reply["job_id"] = job->id;
    // The status is sent upper-cased, e.g. processing becomes PROCESSING.
    reply["status"] = job->status.toUpper().toStdString();
    reply["is_final"] = job->final;
    return officeReply(reply);
}

ServerReply chatClear(BackOffice &bo, const Call &call)
{
    // Clearing leaves the agent in the seeded set, so the sample exchange does not come back after
    // a clear.
    OfficeState &state = assistantState(bo, call);
    state.chat.clear();
    return officeDone(QStringLiteral("Chat history cleared"));
}

} // namespace

BACKOFFICE_ENDPOINTS(addSupportEndpoints)
{
    // Every route here requires a token.
    bo.addEndpoint("list_complaints", Method::Get, TokenRule::Required, listComplaints);
    bo.addEndpoint("complaint_messages", Method::Get, TokenRule::Required, complaintMessages);
    bo.addEndpoint("create_complaint", Method::Post, TokenRule::Required, createComplaint);
    bo.addEndpoint("send_complaint_message", Method::Post, TokenRule::Required, sendComplaintMessage);
    bo.addEndpoint("delete_complaint", Method::Post, TokenRule::Required, deleteComplaint);
    // One GET route serves three actions: job_status, clear, and anything else, including no
    // action at all, which returns the chat history.
    bo.addEndpoint("ai_handler", Method::Get, TokenRule::Required, [](BackOffice &bo, const Call &call) {
        const QString action = call.query("action").value_or(QString());
        if (action == QLatin1String("job_status"))
            return jobStatus(bo, call);
        if (action == QLatin1String("clear"))
            return chatClear(bo, call);
        return chatHistory(bo, call);
    });
    // Registered under the same name as the GET route above, with the POST method, to send a chat
    // message.
    bo.addEndpoint("ai_handler", Method::Post, TokenRule::Required, chatSend);
}

/*
 * Keeps one agent's simulated account: balance, recharges, fund requests, statement lines, jobs,
 * complaints and assistant chat. The constructor replays ten days of history through the same
 * calls live traffic uses: startRecharge for the debit, finishJob for the outcome and
 * addStatementLine for every balance change. It then shifts all balances so the replay ends at the
 * profile's balance. A live recharge opens a job under its own id, and finishJob writes the
 * outcome once pollJob has counted enough polls or settleJobs sees enough seconds pass. The Json
 * helpers render rows with amounts as two-decimal strings, empty values as null and stored file
 * paths behind the caller's base address.
 */
#include "office_state.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Polls and seconds after which a job reports its final status.
constexpr int rechargePolls = 3;
// pollJob settles a job by poll count and settleJobs by elapsed seconds, so a recharge is final on
// its third poll or 8 seconds after it started, whichever comes first.
constexpr int rechargeSeconds = 8;
constexpr int assistantPolls = 2;
constexpr int assistantSeconds = 5;

// Empty text becomes JSON null rather than "".
Json textOrNull(const QString &value)
{
    return value.isEmpty() ? Json(nullptr) : Json(value.toStdString());
}

Json moneyOrNull(const std::optional<double> &value)
{
    return value ? Json(OfficeState::money(*value).toStdString()) : Json(nullptr);
}

// Rounds to cents, so 5.254 gives 5.25; every balance and debit goes through it.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// count decimal digits, each 0 to 9, so leading zeros can occur.
QString randomDigits(int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return out;
}

} // namespace

QString OfficeState::stamp(const QDateTime &when)
{
    // An invalid time gives an empty string, which textOrNull then turns into null.
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Two decimals, no grouping: 1500 gives "1500.00".
QString OfficeState::money(double amount) { return QString::number(amount, 'f', 2); }

namespace {
// A JSON number is used as is, and a numeric string such as "1500.50" is parsed. A missing key, a
// profile that is not an object, or text like "abc" gives the fallback.
double profileNumber(const Json &profile, const char *key, double fallback)
{
    const auto it = profile.is_object() ? profile.find(key) : profile.end();
    if (it == profile.end())
        return fallback;
    if (it->is_number())
        return it->get<double>();
    bool ok = false;
    const double v = it->is_string() ? QString::fromStdString(it->get<std::string>()).toDouble(&ok) : 0;
    return ok ? v : fallback;
}

// Only string values count; anything else reads as empty.
QString profileString(const Json &profile, const char *key)
{
    const auto it = profile.is_object() ? profile.find(key) : profile.end();
    return it != profile.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
}
} // namespace

OfficeState::OfficeState(const Json &profile)
    : phone(profileString(profile, "phone_number"))
    , autofundCode(profileString(profile, "autofund_code"))
{
    // The replay starts from a zero balance, so every balance has to be shifted afterwards.
    seed();
    // Shift the replayed history so it ends where the profile stands.
    const double offset = round2(profileNumber(profile, "balance_amount", 25000) - balance);
    balance = round2(balance + offset);
    for (auto &r : recharges) {
        if (r.balanceBefore)
            *r.balanceBefore = round2(*r.balanceBefore + offset);
        if (r.balanceAfter)
            *r.balanceAfter = round2(*r.balanceAfter + offset);
    }
    for (auto &f : funds) {
        if (f.balanceBefore)
            *f.balanceBefore = round2(*f.balanceBefore + offset);
        if (f.balanceAfter)
            *f.balanceAfter = round2(*f.balanceAfter + offset);
    }
    for (auto &line : statement) {
        line.before = round2(line.before + offset);
        line.after = round2(line.after + offset);
    }
    // Totals come from the profile when it has them, otherwise from the replay.
    purchased = profileNumber(profile, "total_purchased", purchased);
    utilized = profileNumber(profile, "total_utilized", utilized);
    usedBase = profileNumber(profile, "used", 0);
    // Set after the replay, so usedToday counts only recharges made from here on, and the archive
    // of older rows is placed before this time.
    liveFrom = QDateTime::currentDateTime();
}

// Codes match in any case, so "dia" finds DIA. The pointer points into the static table and stays
// valid for the program's life; an unknown code gives null.
const OfficeProvider *OfficeState::provider(const QString &code)
{
    for (const auto &p : officeProviders())
        if (p.code.compare(code, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Other agents' rows are never returned, even when the id matches.
OfficeRecharge *OfficeState::recharge(qint64 id)
{
    for (auto &r : recharges)
        if (r.id == id && r.ownAgent)
            return &r;
    return nullptr;
}

// Records the balance before and after, moves the balance itself rounded to cents, and puts the
// line first so the statement reads newest first.
void OfficeState::addStatementLine(double amount, const QString &type, const QString &reference,
                                   const QString &description, const QDateTime &when)
{
    OfficeStatementLine line;
    line.amount = amount;
    line.before = balance;
    balance = round2(balance + amount);
    line.after = balance;
    line.type = type;
    line.reference = reference;
    line.description = description;
    line.created = when;
    statement.insert(statement.begin(), line);
}

OfficeRecharge &OfficeState::startRecharge(const QString &number, double amount,
                                           const OfficeProvider &p)
{
    OfficeRecharge r;
    r.id = nextRechargeId++;
    r.phone = number;
    r.amount = amount;
    // Flat providers take their value as is; percentage ones take that share. DIA at 3.0 on 500
    // gives 15.00 and a net debit of 485.00; DTV, flat 25, on 2990 gives 2965.00.
    r.commission = round2(p.commissionType == QLatin1String("flat")
                              ? p.commissionValue
                              : amount * p.commissionValue / 100.0);
    r.netDebit = round2(amount - r.commission);
    r.provider = p.code;
    r.providerName = p.name;
    r.status = QStringLiteral("processing");
    r.created = QDateTime::currentDateTime();
    // The before and after figures bracket the statement debit, so the row shows the same move as
    // the statement.
    r.balanceBefore = balance;
    addStatementLine(-r.netDebit, QStringLiteral("recharge"), QStringLiteral("JOB-%1").arg(r.id),
                     QStringLiteral("%1 recharge to %2").arg(p.name, number), r.created);
    r.balanceAfter = balance;
    utilized = round2(utilized + r.netDebit);
    // New recharges go first, and the returned reference is this front row.
    recharges.insert(recharges.begin(), r);

    // The job shares the recharge id, which is how finishJob finds the row again.
    OfficeJob job;
    job.id = r.id;
    job.kind = OfficeJob::Kind::Recharge;
    job.started = r.created;
    job.status = r.status;
    jobs[job.id] = job;
    return recharges.front();
}

void OfficeState::finishJob(OfficeJob &job)
{
    // Marked final first, so neither pollJob nor settleJobs finishes it again.
    job.final = true;
    if (job.kind == OfficeJob::Kind::Assistant) {
        job.status = QStringLiteral("completed");
        // An assistant job's answer is posted to the chat as the bot at the moment it finishes.
        chat.push_back({QStringLiteral("bot"), job.answer, QDateTime::currentDateTime()});
        return;
    }
    OfficeRecharge *r = recharge(job.id);
    // A job whose recharge is not found, or belongs to another agent, fails without touching the
    // balance.
    if (!r) {
        job.status = QStringLiteral("failed");
        return;
    }
    r->processed = QDateTime::currentDateTime();
    // A number ending in 0000 stands for one the operator refuses, so failures can be tried.
    if (r->phone.endsWith(QLatin1String("0000"))) {
        // The net debit comes back as a refund line with the same JOB reference, and utilized
        // returns to what it was before the recharge.
        r->status = QStringLiteral("failed");
        r->providerDetail = QStringLiteral("Operator rejected: invalid subscriber");
        addStatementLine(r->netDebit, QStringLiteral("refund"), QStringLiteral("JOB-%1").arg(r->id),
                         QStringLiteral("Refund of failed recharge to %1").arg(r->phone),
                         r->processed);
        utilized = round2(utilized - r->netDebit);
    } else {
        r->status = QStringLiteral("success");
        // Success gets a reference built from the id, and a provider reference made of the
        // upper-case code followed by ten random digits.
        r->refNo = QStringLiteral("TVX%1").arg(r->id);
        r->providerRef = r->provider.toUpper() + randomDigits(10);
        r->providerDetail = QStringLiteral("Recharge successful");
    }
    job.status = r->status;
}

void OfficeState::settleJobs()
{
    // Finishes every open job older than its kind's limit: 8 seconds for recharges and 5 for
    // assistant answers.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto &[id, job] : jobs) {
        if (job.final)
            continue;
        const int limit = job.kind == OfficeJob::Kind::Recharge ? rechargeSeconds : assistantSeconds;
        if (job.started.secsTo(now) >= limit)
            finishJob(job);
    }
}

// Each poll of an open job counts, so a recharge becomes final on its third poll and an assistant
// job on its second. Final jobs are returned without counting, and unknown ids give null.
const OfficeJob *OfficeState::pollJob(qint64 id)
{
    const auto it = jobs.find(id);
    if (it == jobs.end())
        return nullptr;
    OfficeJob &job = it->second;
    if (!job.final) {
        ++job.polls;
        const int limit = job.kind == OfficeJob::Kind::Recharge ? rechargePolls : assistantPolls;
        if (job.polls >= limit)
            finishJob(job);
    }
    return &job;
}

// Adds to the profile's base the net debit of this agent's recharges since liveFrom that have not
// failed, so processing rows count and refunded failures do not.
double OfficeState::usedToday() const
{
    double used = usedBase;
    for (const auto &r : recharges)
        if (r.ownAgent && r.status != QLatin1String("failed") && r.created >= liveFrom)
            used += r.netDebit;
    return round2(used);
}

// processed_at stays null until the job finishes; ref_no and provider_ref_id stay null unless it
// succeeded.
Json OfficeState::rechargeJson(const OfficeRecharge &r) const
{
    Json j = Json::object();
    j["id"] = r.id;
    j["phone_number"] = r.phone.toStdString();
    j["amount"] = money(r.amount).toStdString();
    j["net_debit_amount"] = money(r.netDebit).toStdString();
    j["commission_applied"] = money(r.commission).toStdString();
    j["ref_no"] = textOrNull(r.refNo);
    j["provider_ref_id"] = textOrNull(r.providerRef);
    j["provider_trans_detail"] = textOrNull(r.providerDetail);
    j["provider"] = r.provider.toStdString();
    j["provider_name"] = r.providerName.toStdString();
    j["status"] = r.status.toStdString();
    j["created_at"] = stamp(r.created).toStdString();
    j["processed_at"] = textOrNull(stamp(r.processed));
    j["balance_before"] = moneyOrNull(r.balanceBefore);
    j["balance_after"] = moneyOrNull(r.balanceAfter);
    j["currency"] = "LKR";
    return j;
}

// Fund rows carry the agent's own phone, and a stored receipt path becomes an address with base in
// front.
Json OfficeState::fundJson(const OfficeFundRequest &f, const QString &base) const
{
    Json j = Json::object();
    j["id"] = f.id;
    j["phone_number"] = phone.toStdString();
    j["amount"] = money(f.amount).toStdString();
    j["method"] = f.method.toStdString();
    j["bank_name"] = textOrNull(f.bank);
    j["status"] = f.status.toStdString();
    j["admin_note"] = textOrNull(f.adminNote);
    j["reference_msg"] = textOrNull(f.reference);
    j["receipt_image"] = textOrNull(f.receiptFile);
    j["receipt_image_url"] = f.receiptUrl.isEmpty() ? Json(nullptr)
                                                    : Json((base + f.receiptUrl).toStdString());
    j["balance_before"] = moneyOrNull(f.balanceBefore);
    j["balance_after"] = moneyOrNull(f.balanceAfter);
    j["created_at"] = stamp(f.created).toStdString();
    return j;
}

Json OfficeState::complaintJson(const OfficeComplaint &c) const
{
    Json j = Json::object();
    j["id"] = c.id;
    j["job_id"] = c.jobId;
    j["status"] = c.status.toStdString();
    j["created_at"] = stamp(c.created).toStdString();
    j["updated_at"] = stamp(c.updated).toStdString();
    j["phone_number"] = c.phone.toStdString();
    j["amount"] = money(c.amount).toStdString();
    j["provider"] = c.provider.toStdString();
    j["transaction_date"] = stamp(c.transactionTime).toStdString();
    // With no messages, last_message and its time are empty strings, not null.
    const OfficeComplaintMessage *last = c.messages.empty() ? nullptr : &c.messages.back();
    j["last_message"] = last ? last->message.toStdString() : std::string();
    j["last_message_time"] = last ? stamp(last->created).toStdString() : std::string();
    return j;
}

Json OfficeState::complaintMessageJson(const OfficeComplaintMessage &m, const QString &base) const
{
    Json j = Json::object();
    j["id"] = m.id;
    j["role"] = m.role.toStdString();
    j["message"] = m.message.toStdString();
    j["created_at"] = stamp(m.created).toStdString();
    // As with receipts, a stored path becomes an address with base in front, and no path gives
    // null.
    j["file_url"] = m.fileUrl.isEmpty() ? Json(nullptr) : Json((base + m.fileUrl).toStdString());
    j["file_type"] = textOrNull(m.fileType);
    return j;
}

Json OfficeState::providerJson(const OfficeProvider &p, const QString &base)
{
    // Picture addresses use the lower-case code, matching the lower-case names the picture handler
    // accepts; the dark icon uses the "-dark" suffix that handler strips.
    const QString icon = base + QStringLiteral("/images/providers/%1.png").arg(p.code.toLower());
    const QString iconDark = base + QStringLiteral("/images/providers/%1-dark.png").arg(p.code.toLower());
    const QString header = base + QStringLiteral("/images/headers/%1.png").arg(p.code.toLower());
    Json j = Json::object();
    j["provider_id"] = p.code.toStdString();
    j["provider_name"] = p.name.toStdString();
    j["category"] = p.category.toStdString();
    j["match_lenth"] = QString::number(p.matchLength).toStdString();
    j["image_url"] = icon.toStdString();
    j["image_url_dark"] = iconDark.toStdString();
    j["recharge_image_url"] = header.toStdString();
    j["recharge_image_url_dark"] = nullptr;
    j["color_code"] = p.color.toStdString();
    j["detection_prefixes"] = p.prefixes.toStdString();
    j["currency"] = "LKR";
    j["number_placeholder"] = p.numberHint.toStdString();
    j["amount_placeholder"] = p.amountHint.toStdString();
    j["min_amount"] = p.minAmount ? Json(money(*p.minAmount).toStdString()) : Json(nullptr);
    j["max_amount"] = p.maxAmount ? Json(money(*p.maxAmount).toStdString()) : Json(nullptr);
    j["blocked_amounts"] = p.blocked.toStdString();
    // Sent as 1 or 0.
    j["is_down"] = p.isDown ? 1 : 0;
    return j;
}

const std::vector<OfficeProvider> &officeProviders()
{
    // Built once, on the first call; every later call returns the same vector, so pointers into it
    // stay valid.
    static const std::vector<OfficeProvider> all = [] {
        std::vector<OfficeProvider> list;
        // Arguments follow the field order: code, name, category, number length, colour, prefixes,
        // number and amount hints, minimum, maximum, blocked amounts, down flag, commission type
        // and value.
        auto add = [&list](QString code, QString name, QString category, int length, QString color,
                          QString prefixes, QString numberHint, QString amountHint,
                          std::optional<double> min, std::optional<double> max, QString blocked,
                          bool down, QString kind, double value) {
            list.push_back({code, name, category, length, color, prefixes, numberHint,
                                 amountHint, min, max, blocked, down, kind, value});
        };
        const QString mobile = QStringLiteral("Prepaid Mobile");
        add("MOB", "Mobitel", mobile, 10, "#00a651", "70,71", "07X XXX XXXX",
            "Rs. 20 - 10,000", 20.0, 10000.0, "", false, "percentage", 3.5);
        add("DIA", "Dialog", mobile, 10, "#e2231a", "74,76,77", "07X XXX XXXX",
            "Rs. 20 - 10,000", 20.0, 10000.0, "49, 99", false, "percentage", 3.0);
        add("HUT", "Hutch", mobile, 10, "#f26522", "72,78", "07X XXX XXXX",
            "Rs. 10 - 5,000", 10.0, 5000.0, "", false, "percentage", 4.0);
        // Marked down, so recharge() refuses every AIR request.
        add("AIR", "Airtel", mobile, 10, "#ed1c24", "75", "075 XXX XXXX", "Rs. 10 - 5,000",
            10.0, 5000.0, "", true, "percentage", 4.0);
        const QString landline = QStringLiteral("Landline");
        add("SLT", "SLT", landline, 10, "#0072bc", "11,21,31,33,34,35,36,37,38,41,81,91",
            "0XX XXX XXXX", "Rs. 100 - 25,000", 100.0, 25000.0, "", false, "percentage", 2.0);
        add("LB", "Lanka Bell", landline, 10, "#662d91", "11,25,47,57,63,65", "0XX XXX XXXX",
            "Rs. 100 - 20,000", 100.0, 20000.0, "", false, "percentage", 2.5);
        const QString tv = QStringLiteral("DTH/TV");
        // The TV and bill providers take a flat commission per recharge instead of a share.
        add("DTV", "Dialog TV", tv, 8, "#c4161c", "", "DTV account number", "Rs. 300 - 15,000",
            300.0, 15000.0, "", false, "flat", 25);
        add("PEO", "PEO TV", tv, 10, "#1b75bc", "", "PEO TV account number", "Rs. 300 - 15,000",
            300.0, 15000.0, "", false, "flat", 20);
        const QString utility = QStringLiteral("Utility Bills");
        add("CEB", "Ceylon Electricity Board", utility, 10, "#ffc20e", "", "Electricity account number",
            "Bill amount", 100.0, 100000.0, "", false, "flat", 10);
        add("NWSDB", "Water Board", utility, 10, "#00aeef", "", "Water account number", "Bill amount",
            100.0, 100000.0, "", false, "flat", 10);
        return list;
    }();
    return all;
}

void OfficeState::seed()
{
    // Ten days of history, replayed in order so balances and the statement agree.
    const QDateTime now = QDateTime::currentDateTime();
    balance = 0;
    // Targets count from midnight on the first of the current month.
    targetStart = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    targetBase = 98250;

    // Only approved requests move the balance and add to purchased; pending and rejected ones are
    // listed with no balance figures.
    auto fund = [&](int daysAgo, int hour, double amount, QString method, QString bank,
                    QString status, QString note, QString reference) {
        OfficeFundRequest f;
        f.id = nextFundId++;
        f.amount = amount;
        f.method = method;
        f.bank = bank;
        f.status = status;
        f.adminNote = note;
        f.reference = reference;
        // Keeps the current minutes and seconds and sets the hour: at 14:37, hour 9 ten days back
        // gives 09:37 on that day.
        f.created = now.addDays(-daysAgo).addSecs((hour - now.time().hour()) * 3600);
        if (status == QLatin1String("approved")) {
            f.balanceBefore = balance;
            addStatementLine(amount, QStringLiteral("fund"), QStringLiteral("FR-%1").arg(f.id),
                             QStringLiteral("Fund request approved (%1)").arg(method), f.created);
            f.balanceAfter = balance;
            purchased += amount;
        }
        // Each request goes first, so with the calls made oldest first the list ends up newest
        // first.
        funds.insert(funds.begin(), f);
    };
    // A number ending in 0000 is one the operator refuses.
    auto past = [&](int daysAgo, int hour, QString number, double amount, QString code) {
        const OfficeProvider *p = provider(code);
        // Goes through the live path, so the debit, statement line and job are made the same way;
        // only the times are moved back afterwards.
        OfficeRecharge &r = startRecharge(number, amount, *p);
        r.created = now.addDays(-daysAgo).addSecs((hour - now.time().hour()) * 3600);
        // startRecharge stamped its statement line with the current time; this moves it back with
        // the recharge.
        statement.front().created = r.created;
        OfficeJob &job = jobs[r.id];
        job.started = r.created;
        // Settled at once, so a number ending in 0000 is refused and refunded inside the replay.
        finishJob(job);
        r.processed = r.created.addSecs(6);
        // The newest line is the refund for a refused number, otherwise the debit, and it takes
        // the processing time.
        if (!statement.empty())
            statement.front().created = r.processed;
    };

    // Calls run oldest first. The order sets every balance before and after, so reordering them
    // changes the whole history.
    fund(10, 9, 25000, "Bank Transfer", "Bank of Ceylon", "approved", "Approved", "BOC ref 55120");
    fund(9, 16, 2000, "CDM", "Bank of Ceylon", "rejected", "Duplicate request", "CDM slip 0017");
    past(9, 10, "0771234501", 500, "DIA");
    past(9, 11, "0712345678", 1000, "MOB");
    past(8, 15, "0781122334", 200, "HUT");
    past(7, 9, "0112698450", 2450, "SLT");
    fund(7, 12, 3000, "Bank Transfer", "People's Bank", "rejected", "Slip unreadable", "");
    fund(5, 16, 10000, "Cash", "QUORVANTIS", "rejected", "Cash not received at the branch", "");
    past(5, 17, "0707654321", 150, "MOB");
    past(4, 10, "12345678", 2990, "DTV");
    past(3, 12, "0779876543", 750, "DIA");
    fund(3, 15, 7500, "Online Transfer", "Commercial Bank", "pending", "", "");
    fund(2, 11, 15000, "Online Transfer", "Commercial Bank", "approved", "Credited",
         "ComBank online 8841");
    past(2, 14, "0723344556", 100, "HUT");
    past(1, 18, "0714455667", 500, "MOB");
    // Among home's five latest rows: refused by the operator and refunded.
    past(0, now.time().hour() - 2, "0761230000", 300, "DIA");
    past(0, std::max(0, now.time().hour() - 1), "0775566778", 1200, "DIA");
    fund(0, std::max(0, now.time().hour() - 1), 5000, "CDM", "Sampath Bank", "pending", "",
         "CDM slip 0042");
    // The latest request came with a photo of its deposit slip.
    funds.front().receiptFile = QStringLiteral("cdm-slip-0042.png");
    funds.front().receiptUrl = QStringLiteral("/images/receipts/cdm-slip-0042.png");

    // Records of other agents, found only by the global number search.
    auto other = [&](int daysAgo, QString number, double amount, QString code) {
        const OfficeProvider *p = provider(code);
        OfficeRecharge r;
        r.id = nextRechargeId++;
        r.phone = number;
        r.amount = amount;
        r.provider = p->code;
        r.providerName = p->name;
        r.status = QStringLiteral("success");
        r.created = now.addDays(-daysAgo);
        r.processed = r.created.addSecs(5);
        r.ownAgent = false;
        recharges.push_back(r);
    };
    other(3, "0771239988", 400, "DIA");
    other(5, "0771237766", 1000, "DIA");
    other(6, "0712340011", 250, "MOB");
    other(8, "0785551234", 500, "HUT");

    // A closed complaint on the failed recharge, and an open one.
    for (const auto &r : recharges) {
        if (!r.ownAgent || complaints.size() == 2)
            continue;
        if (r.status == QLatin1String("failed") || r.provider == QLatin1String("DTV")) {
            OfficeComplaint c;
            c.id = nextComplaintId++;
            c.jobId = r.id;
            c.phone = r.phone;
            c.amount = r.amount;
            c.provider = r.provider;
            c.transactionTime = r.created;
            // The complaint opens 30 minutes after the recharge. Its messages follow at 0, 60 and
            // 900 seconds, and updated takes the last one's time.
            c.created = r.created.addSecs(1800);
            const bool failed = r.status == QLatin1String("failed");
            c.status = failed ? QStringLiteral("closed") : QStringLiteral("open");
            c.messages.push_back({nextMessageId++, QStringLiteral("support"),
                                  QStringLiteral("Hello! Please tell us what went wrong with this recharge."),
                                  c.created, {}, {}});
            c.messages.push_back({nextMessageId++, QStringLiteral("user"),
                                  failed ? QStringLiteral("The customer did not receive the reload.")
                                         : QStringLiteral("The TV account still shows the old package."),
                                  c.created.addSecs(60), {}, {}});
            c.messages.push_back({nextMessageId++, QStringLiteral("support"),
                                  failed ? QStringLiteral("The operator rejected the number. The full amount was refunded to your balance.")
                                         : QStringLiteral("We have asked Dialog TV to refresh the account. It may take up to 2 hours."),
                                  c.created.addSecs(900), {}, {}});
            c.updated = c.messages.back().created;
            complaints.push_back(c);
        }
    }

    // A single greeting two days back starts the assistant chat.
    chat.push_back({QStringLiteral("bot"),
                    QStringLiteral("Ayubowan! I am the Tovix assistant. Ask me about your balance, "
                                   "a recharge status or fund requests."),
                    now.addDays(-2)});
}

// Recharges and the histories (job status polls are answered by ai_handler).
#include "office_common.h"
#include "office_state.h"

#include <cmath>
#include <map>
#include <set>

namespace {

// Optional from and to bounds; valid turns false when a given date does not parse.
struct DateRange {
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool valid = true;

    bool contains(const QDateTime &when) const
    {
        // Compares dates only, so both bounds take in their whole day.
        return (!from || when.date() >= *from) && (!to || when.date() <= *to);
    }
};

DateRange dateRange(const Call &call)
{
    DateRange range;
    // A missing or empty field leaves its bound open; anything not written yyyy-MM-dd marks the
    // range invalid.
    auto read = [&](const char *key, std::optional<QDate> &out) {
        const auto text = officeText(officeValue(call, key));
        if (!text || text->isEmpty())
            return;
        const QDate d = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            out = d;
        else
            range.valid = false;
    };
    read("from_date", range.from);
    read("to_date", range.to);
    return range;
}

// ---- sample rows of the history page ----------------------------------------------------
// The replayed history ends with every job final. Two of the agent's recharges stay where
// the operator left them, so the history shows the waiting pill and the pulsing badge on
// every run: one still pending, one started. Neither has a job, so nothing settles them, and
// the operator has not reported the balances yet.
struct HistorySamples {
    // Remembers which states already have the samples, so each state gets them once.
    std::set<const OfficeState *> seeded;
};

void addHistorySamples(BackOffice &bo, OfficeState &state)
{
    if (!bo.state<HistorySamples>().seeded.insert(&state).second)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    auto add = [&](const char *number, double amount, const char *code, const char *status, int hoursAgo) {
        const OfficeProvider *p = OfficeState::provider(QString::fromLatin1(code));
        OfficeRecharge r;
        r.id = state.nextRechargeId++;
        r.phone = QString::fromLatin1(number);
        r.amount = amount;
        // Percentage commission: 300 at 4.0 gives 1200, divided by 100 that is 12.00, so the net
        // debit is 288.
        r.commission = std::round(amount * p->commissionValue) / 100.0;
        r.netDebit = amount - r.commission;
        r.provider = p->code;
        r.providerName = p->name;
        r.status = QString::fromLatin1(status);
        r.created = now.addSecs(-hoursAgo * 3600);
        // Inserts before the first older row, keeping recharges newest first.
        auto at = state.recharges.begin();
        while (at != state.recharges.end() && at->created > r.created)
            ++at;
        state.recharges.insert(at, r);
    };
    // These rows add no job, no statement line and no balance change.
    add("0752233445", 300, "AIR", "pending", 3);
    add("0718899001", 1500, "MOB", "started", 5);
}

// Older settled recharges below the ten days, made once per agent so that every call lists
// the same rows: a long history for the cache and the pages.
struct HistoryArchive {
    // One array of JSON rows per state, which only ever grows.
    std::map<const OfficeState *, Json> rows;
};

const Json &archivedRows(BackOffice &bo, const OfficeState &state, int count)
{
    Json &rows = bo.state<HistoryArchive>().rows[&state];
    if (!rows.is_array())
        rows = Json::array();
    static const char *const codes[] = {"DIA", "MOB", "HUT", "AIR"};
    // Rows start eleven days before liveFrom, older than the seeded ten days.
    const QDateTime before = state.liveFrom.addDays(-11);
    // Only rows past the current size are made, each from its index alone. Earlier rows never
    // change, and a larger count just extends the list.
    for (int i = int(rows.size()); i < count; ++i) {
        const OfficeProvider *p = OfficeState::provider(QLatin1String(codes[i % 4]));
        OfficeRecharge r;
        r.id = 900000 - i;
        // Index 1 gives 10007919 and so "0710007919"; index 0 gives "0710000000".
        r.phone = QStringLiteral("07%1").arg(10000000 + (i * 7919) % 90000000, 8, 10, QLatin1Char('0'));
        // Amounts cycle 100, 150, up to 1050 every twenty rows; indexes 7, 32, 57 and so on are
        // marked failed.
        r.amount = 100 + (i % 20) * 50;
        r.commission = std::round(r.amount * p->commissionValue) / 100.0;
        r.netDebit = r.amount - r.commission;
        r.refNo = QStringLiteral("ARC%1").arg(i);
        r.provider = p->code;
        r.providerName = p->name;
        r.status = i % 25 == 7 ? QStringLiteral("failed") : QStringLiteral("success");
        // Each row is 15 minutes older than the one before and settled 6 seconds after it was
        // made.
        r.created = before.addSecs(-qint64(i) * 900);
        r.processed = r.created.addSecs(6);
        rows.push_back(state.rechargeJson(r));
    }
    return rows;
}

ServerReply recharge(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const QString number = officeText(officeValue(call, "number")).value_or(QString()).trimmed();
    const QString code = officeText(officeValue(call, "provider_code")).value_or(QString());
    const auto amount = officeNumber(officeValue(call, "amount"));
    const OfficeProvider *p = OfficeState::provider(code);
    if (!p)
        return BackOffice::fail(QStringLiteral("Invalid provider"));
    if (p->isDown)
        return BackOffice::fail(QStringLiteral("%1 service is temporarily unavailable. Please try again later.").arg(p->name));
    // True only for a non-empty string of digits; "077 123 4567" fails on the spaces.
    bool digits = !number.isEmpty();
    for (const QChar c : number)
        digits = digits && c.isDigit();
    // The length must equal the provider's matchLength: 10 for the mobiles and 8 for DTV.
    if (!digits || number.size() != p->matchLength)
        return BackOffice::fail(QStringLiteral("Please enter a valid %1-digit %2 number").arg(p->matchLength).arg(p->name));
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return BackOffice::fail(QStringLiteral("Please enter a valid amount"));
    // Either bound may be absent; the message then shows 0.00 in its place.
    if ((p->minAmount && *amount < *p->minAmount) || (p->maxAmount && *amount > *p->maxAmount))
        return BackOffice::fail(QStringLiteral("Amount must be between Rs. %1 and Rs. %2")
                              .arg(OfficeState::money(p->minAmount.value_or(0)),
                                   OfficeState::money(p->maxAmount.value_or(0))));
    // A list such as "49, 99" blocks exactly 49 and 99; pieces that don't parse are skipped.
    for (const QString &piece : p->blocked.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double blocked = piece.trimmed().toDouble(&ok);
        if (ok && blocked == *amount)
            return BackOffice::fail(QStringLiteral("Rs. %1 is not allowed for %2").arg(OfficeState::money(*amount), p->name));
    }
    // Compared with the full amount, though only the net debit is taken.
    if (*amount > state.balance)
        return BackOffice::fail(QStringLiteral("Insufficient balance. Please add funds to continue."));

    // Debits the net amount, writes the statement line and opens a job under the recharge id.
    const OfficeRecharge &r = state.startRecharge(number, *amount, *p);
    officeSyncProfile(bo, *call.agent);
    Json data = Json::object();
    data["jobId"] = r.id;
    // The reply always says processing; the outcome comes later through the job with this id.
    data["status"] = "processing";
    data["balance"] = OfficeState::money(state.balance).toStdString();
    return BackOffice::ok(std::move(data), QStringLiteral("Recharge request accepted"));
}

ServerReply history(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const QString type = officeText(officeValue(call, "type")).value_or(QString());
    const QString search = officeText(officeValue(call, "search")).value_or(QString()).trimmed();
    Json list = Json::array();

    // The global search runs over every row, other agents' too. It matches the provider code in
    // any case and stops at ten.
    if (officeInteger(officeValue(call, "global")) == 1) {
        // Numbers other agents topped up, for the recharge form's suggestions.
        const QString code = officeText(officeValue(call, "provider")).value_or(QString());
        // Fewer than five characters of search are refused.
        if (search.size() < 5)
            return BackOffice::fail(QStringLiteral("Type at least 5 digits to search"));
        for (const auto &r : state.recharges) {
            if (list.size() >= 10)
                break;
            if (r.phone.contains(search) && r.provider.compare(code, Qt::CaseInsensitive) == 0)
                list.push_back(state.rechargeJson(r));
        }
        return BackOffice::ok(std::move(list));
    }

    // Dates are checked only for the two per-agent lists.
    const DateRange range = dateRange(call);
    if (!range.valid)
        return BackOffice::fail(QStringLiteral("Dates must be written as yyyy-MM-dd"));
    if (type == QLatin1String("recharge")) {
        // Samples are added on the first recharge-history call, before the list is built.
        addHistorySamples(bo, state);
        // The history page searches numbers, job ids and references.
        for (const auto &r : state.recharges) {
            // Only this agent's rows within the range.
            if (!r.ownAgent || !range.contains(r.created))
                continue;
            if (!search.isEmpty() && !r.phone.contains(search) && !r.refNo.contains(search, Qt::CaseInsensitive)
                && !QString::number(r.id).contains(search))
                continue;
            list.push_back(state.rechargeJson(r));
        }
        // Short lists are padded from the archive up to historyRows, but only when nothing is
        // searched or date-limited, so filtered lists never show archived rows. With historyRows
        // 200 and 18 live rows, 182 archived rows are added.
        const int missing = bo.options().historyRows - int(list.size());
        if (missing > 0 && search.isEmpty() && !range.from && !range.to) {
            const Json &archive = archivedRows(bo, state, missing);
            // archivedRows has grown to at least missing rows, so its first missing rows are all
            // there.
            list.insert(list.end(), archive.begin(), archive.begin() + missing);
        }
        return BackOffice::ok(std::move(list));
    }
    if (type == QLatin1String("fund")) {
        for (const auto &f : state.funds) {
            if (!range.contains(f.created))
                continue;
            // A search contained in the agent's own phone number matches every fund request, since
            // each row carries that same phone.
            if (!search.isEmpty() && !state.phone.contains(search) && !f.method.contains(search, Qt::CaseInsensitive)
                && !f.bank.contains(search, Qt::CaseInsensitive)
                && !f.reference.contains(search, Qt::CaseInsensitive)
                && !QString::number(f.id).contains(search))
                continue;
            // fundJson puts officeBase in front of receipt addresses.
            list.push_back(state.fundJson(f, officeBase(bo)));
        }
        return BackOffice::ok(std::move(list));
    }
    return BackOffice::fail(QStringLiteral("Unknown history type"));
}

} // namespace

BACKOFFICE_ENDPOINTS(addRechargeEndpoints)
{
    bo.addEndpoint("recharge", Method::Post, TokenRule::Required, recharge);
    bo.addEndpoint("history", Method::Post, TokenRule::Required, history);
}

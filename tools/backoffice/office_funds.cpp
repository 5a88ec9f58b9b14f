// Fund requests, bank accounts, earnings, the commission scheme and the statement.
#include "office_common.h"
#include "office_pictures.h"
#include "office_state.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

std::string str(const QString &s) { return s.toStdString(); }

// Amounts in rupees below this are refused.
constexpr double minimumFund = 100;

ServerReply fundRequest(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const auto amount = officeNumber(officeValue(call, "amount"));
    const QString method = officeText(officeValue(call, "method")).value_or(QString()).trimmed();
    const QString bank = officeText(officeValue(call, "bank_name")).value_or(QString()).trimmed();
    // The checks run in this order. A missing, non-numeric, infinite or non-positive amount is
    // invalid, and 99.99 fails the minimum. A blank method is checked only after the amount
    // passes.
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return BackOffice::fail(QStringLiteral("Please enter a valid amount"));
    if (*amount < minimumFund)
        return BackOffice::fail(QStringLiteral("The minimum fund request is Rs. %1").arg(OfficeState::money(minimumFund)));
    if (method.isEmpty())
        return BackOffice::fail(QStringLiteral("Please choose a payment method"));

    OfficeFundRequest f;
    // The id is taken before the upload is checked, so a request whose picture fails still uses up
    // a number.
    f.id = state.nextFundId++;
    // Rounded to cents: 150.456 becomes round(15045.6) / 100 = 150.46.
    f.amount = std::round(*amount * 100) / 100;
    f.method = method;
    f.bank = bank;
    f.status = QStringLiteral("pending");
    f.created = QDateTime::currentDateTime();
    // Only multipart requests carry a receipt. A JSON request is stored without one. A multipart
    // request must bring a non-empty file in the "image" field.
    if (call.isMultipart()) {
        const auto file = officeFile(call);
        if (!file || file->field != QLatin1String("image") || file->bytes.isEmpty())
            return BackOffice::fail(QStringLiteral("The receipt picture could not be read"));
        f.receiptUrl = officeStoreUpload(bo, *file);
        if (f.receiptUrl.isEmpty())
            return BackOffice::fail(QStringLiteral("The receipt picture could not be stored"), 500);
        // The stored file's name is the last path segment of its URL.
        f.receiptFile = f.receiptUrl.section(u'/', -1);
    }
    // Inserted at the front, so the list stays newest first.
    state.funds.insert(state.funds.begin(), f);
    return BackOffice::ok(state.fundJson(f, officeBase(bo)),
                    QStringLiteral("Fund request submitted. It will be credited after verification."));
}

ServerReply deleteFundRequest(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const auto id = officeInteger(officeValue(call, "id"));
    const auto it = std::find_if(state.funds.begin(), state.funds.end(),
                                 [&](const OfficeFundRequest &f) { return id && f.id == *id; });
    if (it == state.funds.end())
        return BackOffice::fail(QStringLiteral("Fund request not found"));
    // Only a pending request can be deleted.
    if (it->status != QLatin1String("pending"))
        return BackOffice::fail(QStringLiteral("Only pending requests can be deleted"));
    state.funds.erase(it);
    return officeDone(QStringLiteral("Fund request deleted"));
}

ServerReply bankList(BackOffice &, const Call &)
{
    // The list is fixed; the caller and its agent are ignored.
    Json list = Json::array();
    auto add = [&](const char *bank, const char *holder, const char *account, const char *branch) {
        list.push_back({{"bank_name", bank}, {"account_name", holder},
                        {"account_number", account}, {"branch", branch}});
    };
    add("QUORVANTIS", "Tovix Cash Counter", "CASH-001", "Head Office, Colombo 02");
    add("Bank of Ceylon", "Tovix (Pvt) Ltd", "0074512396", "Union Place");
    add("Commercial Bank", "Tovix (Pvt) Ltd", "1000456782", "Kollupitiya");
    add("Sampath Bank", "Tovix (Pvt) Ltd", "002910045871", "Bambalapitiya");
    add("People's Bank", "Tovix (Pvt) Ltd", "041200150098765", "Wellawatte");
    // An auto-fund bank, and an account still being opened: no number yet, so not listed.
    add("HNB", "Tovix (Pvt) Ltd", "250010034567", "Colpetty");
    add("Seylan Bank", "Tovix (Pvt) Ltd", "N/A", "Dehiwala");
    return BackOffice::ok(std::move(list));
}

ServerReply earnings(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    const QString period = officeText(officeValue(call, "period")).value_or(QString());
    const auto fromText = officeText(officeValue(call, "from_date"));
    const auto toText = officeText(officeValue(call, "to_date"));
    const QDate today = QDate::currentDate();
    QDate from;
    QDate to = today;
    // A named period wins. A custom range is used only when no period is given and both dates are
    // present. Any other period value, or a missing date, is refused.
    if (period == QLatin1String("today")) {
        from = today;
    } else if (period == QLatin1String("month")) {
        // On the 15th of a month, "month" covers the 1st up to today, both days included.
        from = QDate(today.year(), today.month(), 1);
    } else if (period == QLatin1String("lifetime")) {
        from = QDate(2000, 1, 1);
    } else if (period.isEmpty() && fromText && toText) {
        from = QDate::fromString(*fromText, QStringLiteral("yyyy-MM-dd"));
        to = QDate::fromString(*toText, QStringLiteral("yyyy-MM-dd"));
        // A range whose start comes after its end is not refused; it just matches no recharges and
        // gives a total of 0.
        if (!from.isValid() || !to.isValid())
            return BackOffice::fail(QStringLiteral("Dates must be written as yyyy-MM-dd"));
    } else {
        return BackOffice::fail(QStringLiteral("Choose a period or a date range"));
    }

    double total = 0;
    Json rows = Json::array();
    // Only the agent's own successful recharges whose day falls within from..to count, and their
    // commissions are summed into the total.
    for (const auto &r : state.recharges) {
        if (!r.ownAgent || r.status != QLatin1String("success") || r.created.date() < from
            || r.created.date() > to)
            continue;
        total += r.commission;
        rows.push_back({{"id", r.id},
                        {"created_at", str(OfficeState::stamp(r.created))},
                        {"phone_number", str(r.phone)},
                        {"provider_name", str(r.providerName)},
                        {"recharge_amount", str(OfficeState::money(r.amount))},
                        {"profit", str(OfficeState::money(r.commission))}});
    }
    Json data = Json::object();
    data["total_earnings"] = str(OfficeState::money(total));
    data["transactions"] = std::move(rows);
    return BackOffice::ok(std::move(data));
}

// ---- sample rows of the scheme and statement pages ------------------------------------------
// Every rate of the catalogue earns. The scheme also lists a bill-payment service that the
// catalogue does not carry, with a fixed extra charge: a red card shown only under ALL, with
// no logo. The statement gets one balance review that moved nothing and came without a
// description or a reference, so the page shows its red equal-balance line, "Balance
// Adjustment" and an empty "Ref: " on every run.
struct StatementSamples {
    std::set<const OfficeState *> seeded;
};

void addStatementSamples(BackOffice &bo, OfficeState &state)
{
    // Seeding needs at least two lines and happens once per OfficeState, tracked by its address.
    // The set is only touched when there are enough lines, so a short statement is tried again on
    // a later call.
    if (state.statement.size() < 2 || !bo.state<StatementSamples>().seeded.insert(&state).second)
        return;
    const OfficeStatementLine &newer = state.statement.at(0);
    const OfficeStatementLine &older = state.statement.at(1);
    OfficeStatementLine review;
    // Before and after are equal, so the line moves nothing. Its reference and description stay
    // empty.
    review.before = older.after;
    review.after = older.after;
    review.type = QStringLiteral("adjustment");
    // The review's time is the midpoint: lines at 10:00 and 10:10 give 10:05.
    review.created = older.created.addSecs(older.created.secsTo(newer.created) / 2);
    // It goes between the two newest lines, so the statement stays in time order, newest first.
    state.statement.insert(state.statement.begin() + 1, review);
}

ServerReply commissions(BackOffice &, const Call &)
{
    Json list = Json::array();
    auto add = [&list](const QString &name, const QString &code, const QString &kind, double value) {
        list.push_back({{"provider_name", str(name)},
                        {"provider_code", str(code)},
                        {"commission_type", str(kind)},
                        {"value", str(OfficeState::money(value))}});
    };
    // One row per catalogue provider, plus one extra fixed-charge row that matches no provider.
    for (const auto &p : officeProviders())
        add(p.name, p.code, p.commissionType, p.commissionValue);
    add(QStringLiteral("Quick Bill Pay"), QStringLiteral("QBP"), QStringLiteral("Fixed Charge"), 5);
    return BackOffice::ok(std::move(list));
}

ServerReply transactions(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    addStatementSamples(bo, state);
    Json list = Json::array();
    for (const auto &t : state.statement) {
        Json line{{"amount", str(OfficeState::money(t.amount))},
                  {"balance_before", str(OfficeState::money(t.before))},
                  {"balance_after", str(OfficeState::money(t.after))},
                  {"type", str(t.type)},
                  {"reference", str(t.reference)}};
        // The key is left out entirely when there is no description, rather than sent as an empty
        // string.
        if (!t.description.isEmpty())
            line["description"] = str(t.description);
        line["created_at"] = str(OfficeState::stamp(t.created));
        list.push_back(std::move(line));
    }
    return BackOffice::ok(std::move(list));
}

} // namespace

BACKOFFICE_ENDPOINTS(addFundEndpoints)
{
    // A single POST endpoint serves both actions: ?action=delete routes to deletion, and anything
    // else creates a request. Every endpoint here requires a token, which officeState relies on to
    // find the agent.
    bo.addEndpoint("fund_request", Method::Post, TokenRule::Required, [](BackOffice &bo, const Call &call) {
        return call.query("action") == QStringLiteral("delete") ? deleteFundRequest(bo, call)
                                                                : fundRequest(bo, call);
    });
    bo.addEndpoint("bank_list", Method::Get, TokenRule::Required, bankList);
    bo.addEndpoint("earnings", Method::Post, TokenRule::Required, earnings);
    bo.addEndpoint("commissions", Method::Get, TokenRule::Required, commissions);
    bo.addEndpoint("transactions", Method::Get, TokenRule::Required, transactions);
}

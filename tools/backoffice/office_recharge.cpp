// Recharges and the histories (job status polls are answered by ai_handler).
#include "office_common.h"
#include "office_state.h"

#include <cmath>

namespace {

struct DateRange {
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool valid = true;

    bool contains(const QDateTime &when) const
    {
        return (!from || when.date() >= *from) && (!to || when.date() <= *to);
    }
};

DateRange dateRange(const Call &call)
{
    DateRange range;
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
    bool digits = !number.isEmpty();
    for (const QChar c : number)
        digits = digits && c.isDigit();
    if (!digits || number.size() != p->matchLength)
        return BackOffice::fail(QStringLiteral("Please enter a valid %1-digit %2 number").arg(p->matchLength).arg(p->name));
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return BackOffice::fail(QStringLiteral("Please enter a valid amount"));
    if ((p->minAmount && *amount < *p->minAmount) || (p->maxAmount && *amount > *p->maxAmount))
        return BackOffice::fail(QStringLiteral("Amount must be between Rs. %1 and Rs. %2")
                              .arg(OfficeState::money(p->minAmount.value_or(0)),
                                   OfficeState::money(p->maxAmount.value_or(0))));
    for (const QString &piece : p->blocked.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double blocked = piece.trimmed().toDouble(&ok);
        if (ok && blocked == *amount)
            return BackOffice::fail(QStringLiteral("Rs. %1 is not allowed for %2").arg(OfficeState::money(*amount), p->name));
    }
    if (*amount > state.balance)
        return BackOffice::fail(QStringLiteral("Insufficient balance. Please add funds to continue."));

    const OfficeRecharge &r = state.startRecharge(number, *amount, *p);
    officeSyncProfile(bo, *call.agent);
    Json data = Json::object();
    data["jobId"] = r.id;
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

    if (officeInteger(officeValue(call, "global")) == 1) {
        // Numbers other agents topped up, for the recharge form's suggestions.
        const QString code = officeText(officeValue(call, "provider")).value_or(QString());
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

    const DateRange range = dateRange(call);
    if (!range.valid)
        return BackOffice::fail(QStringLiteral("Dates must be written as yyyy-MM-dd"));
    if (type == QLatin1String("recharge")) {
        for (const auto &r : state.recharges) {
            if (!r.ownAgent || !range.contains(r.created))
                continue;
            if (!search.isEmpty() && !r.phone.contains(search) && !r.refNo.contains(search, Qt::CaseInsensitive))
                continue;
            list.push_back(state.rechargeJson(r));
        }
        return BackOffice::ok(std::move(list));
    }
    if (type == QLatin1String("fund")) {
        for (const auto &f : state.funds) {
            if (!range.contains(f.created))
                continue;
            if (!search.isEmpty() && !f.method.contains(search, Qt::CaseInsensitive)
                && !f.bank.contains(search, Qt::CaseInsensitive)
                && !f.reference.contains(search, Qt::CaseInsensitive)
                && QString::number(f.id) != search)
                continue;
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

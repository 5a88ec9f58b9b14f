/*
 * Reads request values, the uploaded file and loosely typed numbers out of a Call, and keeps one
 * OfficeState per agent alongside the BackOffice. officeState looks the agent up in a book held in
 * bo's state and seeds a new entry from the agent's profile on first use. It then settles due jobs
 * and calls officeSyncProfile, which copies the state's balance and totals back into that profile.
 * The reply helpers wrap ServerReply::json so endpoints answer in one shape.
 */
#include "office_common.h"

#include "office_state.h"

#include <QRegularExpression>

#include <map>

Json officeValue(const Call &call, const char *key)
{
    // A multipart call is answered from its text parts alone (parts without a file name), even
    // when the JSON body also holds the key; a body that does not parse as multipart gives null.
    if (call.isMultipart()) {
        const auto parts = call.multipart();
        if (parts)
            for (const MultipartPart &part : *parts)
                if (!part.fileName && part.name == key)
                    return Json(part.data.toStdString());
        return nullptr;
    }
    // A JSON body that is not an object, such as an array, yields null for every key.
    if (call.body.is_object()) {
        const auto it = call.body.find(key);
        if (it != call.body.end())
            return *it;
    }
    return nullptr;
}

std::optional<OfficeFile> officeFile(const Call &call)
{
    if (!call.isMultipart())
        return std::nullopt;
    const auto parts = call.multipart();
    if (!parts)
        return std::nullopt;
    // The first part that carries a file name wins, whatever its field name; callers check the
    // field themselves. The content type is lowercased so comparisons need not care about case.
    for (const MultipartPart &part : *parts)
        if (part.fileName)
            return OfficeFile{QString::fromUtf8(part.name), QString::fromUtf8(*part.fileName),
                              QString::fromLatin1(part.contentType).toLower(), part.data};
    return std::nullopt;
}

std::optional<QString> officeText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Integers are printed exactly through qint64; other numbers go through the JSON dump, so 2.5
    // becomes "2.5". Null, objects and arrays give nothing.
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

std::optional<double> officeNumber(const Json &value)
{
    // Accepts forms such as "12", " 3.5 ", ".5", "+2." and "1e3", but not "1,000", "0x10", "inf"
    // or "nan". A boolean becomes "true" or "false" and so never matches.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const auto text = officeText(value);
    if (!text || !plain.match(*text).hasMatch())
        return std::nullopt;
    return text->trimmed().toDouble();
}

std::optional<qint64> officeInteger(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    // Texts such as " 42 " read after trimming. A float such as 3.0 dumps as "3.0", which does not
    // read as an integer, so it gives nothing.
    const auto text = officeText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

namespace {
// One OfficeState per agent name, kept for as long as bo's state keeps this book.
struct OfficeBook {
    std::map<QString, OfficeState> agents;
};
} // namespace

OfficeState &officeState(BackOffice &bo, const Call &call)
{
    // A call without an agent shares the entry stored under the empty name.
    const QString agent = call.agent.value_or(QString());
    auto &book = bo.state<OfficeBook>().agents;
    auto it = book.find(agent);
    if (it == book.end()) {
        const Agent *a = bo.agent(agent);
        // A new entry is seeded from the agent's profile, or from an empty object when bo knows no
        // such agent.
        it = book.try_emplace(agent, a ? a->profile : Json::object()).first;
    }
    // Jobs old enough finish even when nobody polls them.
    it->second.settleJobs();
    // The sync runs on every lookup, so the profile shows the figures as they stand after
    // settling.
    officeSyncProfile(bo, agent);
    return it->second;
}

void officeSyncProfile(BackOffice &bo, const QString &agent)
{
    Agent *a = bo.agent(agent);
    auto &book = bo.state<OfficeBook>().agents;
    const auto it = book.find(agent);
    // Nothing is written when the agent is unknown, when it has no state yet, or when its profile
    // is not an object.
    if (!a || it == book.end() || !a->profile.is_object())
        return;
    const OfficeState &s = it->second;
    Json &p = a->profile;
    p["balance_amount"] = OfficeState::money(s.balance).toStdString();
    p["total_purchased"] = OfficeState::money(s.purchased).toStdString();
    p["total_utilized"] = OfficeState::money(s.utilized).toStdString();
    p["used"] = OfficeState::money(s.usedToday()).toStdString();
    // An empty code leaves any earlier autofund_code in the profile untouched.
    if (!s.autofundCode.isEmpty())
        p["autofund_code"] = s.autofundCode.toStdString();
}

QString officeBase(BackOffice &bo) { return bo.baseUrl(); }

ServerReply officeReply(const Json &body, int status) { return ServerReply::json(body, status); }

ServerReply officeDone(const QString &message)
{
    return officeReply({{"success", true}, {"message", message.toStdString()}});
}

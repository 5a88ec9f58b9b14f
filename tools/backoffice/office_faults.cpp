/*
 * Decides, for each back-office call, which injected fault applies, and turns the handler's reply
 * into the faulty one. officeFaultFor reads the fault file again on every call, for /api/index.php
 * alone, and returns the first line that matches the endpoint and method. applyOfficeFault then
 * either answers without running the handler or runs it and alters, delays or cuts its reply. The
 * tiny kind builds its body piece by piece through tinyRecordsReply, so its whole size is never
 * held at once. The maintenance kind falls through to the plain handler here, since the caller
 * owns that reply.
 */
#include "office_faults.h"

#include <QFile>
#include <QRandomGenerator>

#include "utils/json.h"

// Made as it is sent: a reply past the client's limit is refused by its announced length, so
// its 70 MB are never made, and one within the limit costs no copy of itself.
ServerReply tinyRecordsReply(int records, bool announced)
{
    static const QByteArray opening = R"({"success":true,"data":[)";
    static const QByteArray closing = "]}";
    constexpr int perPiece = 8192;
    // Each record is {"id":} and its digits, the records but the first a comma before them.
    qsizetype length = opening.size() + closing.size() + qMax(0, records - 1);
    // Each pass counts the ids that have one more digit. For 12 records, ids 1 to 9 take 8 bytes
    // each (72) and ids 10 to 12 take 9 each (27); with the 24-byte opening, the 2-byte closing
    // and 11 commas, the length is 136.
    for (qint64 from = 1, digits = 1; from <= records; from *= 10, ++digits)
        length += (qMin<qint64>(records, from * 10 - 1) - from + 1) * (7 + digits);
    // Pieces of 8192 records each, with at least one, so zero records still send the opening and
    // closing: {"success":true,"data":[]}.
    const qsizetype pieces = qMax<qsizetype>(1, (records + perPiece - 1) / perPiece);
    ServerReply::Streamed body;
    body.length = length;
    body.piece = [records, pieces](qsizetype index) {
        // Indexes past the last piece get an empty array.
        if (index >= pieces)
            return QByteArray();
        QByteArray piece = index == 0 ? opening : QByteArray();
        const qint64 first = index * perPiece + 1;
        const qint64 last = qMin<qint64>(records, first + perPiece - 1);
        // The reserve assumes about 18 bytes per record, which is enough for the comma, the braces
        // and ids of up to 10 digits.
        piece.reserve(piece.size() + (last - first + 1) * 18 + closing.size());
        for (qint64 id = first; id <= last; ++id) {
            // Only id 1 goes without a leading comma, so the records join correctly across piece
            // boundaries.
            piece += id == 1 ? "{\"id\":" : ",{\"id\":";
            piece += QByteArray::number(id);
            piece += '}';
        }
        if (index == pieces - 1)
            piece += closing;
        return piece;
    };
    body.announced = announced;
    return ServerReply::stream(std::move(body), "application/json");
}

std::optional<OfficeFaultLine> officeFaultFor(const QString &faultFile, const ServerRequest &request)
{
    // Any other path, or no fault file, means no fault. A file that cannot be opened also means no
    // fault.
    if (faultFile.isEmpty() || request.path() != "/api/index.php")
        return std::nullopt;
    QFile file(faultFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString endpoint = request.queryValue("endpoint").value_or(QString());
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() collapses runs of blanks, so a blank line splits into a single word and is
        // skipped.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        // "ai_handler:POST": the endpoint's requests of that method alone.
        const QList<QByteArray> target = words[0].split(':');
        // A target with more than one colon never matches. The method is compared byte for byte,
        // so "post" does not match "POST".
        if (target.size() > 2 || (target[0] != "*" && QString::fromUtf8(target[0]) != endpoint)
            || (target.size() == 2 && target[1] != request.method))
            continue;
        if (words[1] == "slow" || words[1] == "chaos") {
            const bool slow = words[1] == "slow";
            bool ok = false;
            const int delayMs = words.size() == 3 ? words[2].toInt(&ok) : 0;
            // A bad or negative third word, or more than three words, makes the line not match,
            // and the search goes on with the next line.
            if (words.size() == 2 || (ok && delayMs >= 0))
                return OfficeFaultLine{slow ? OfficeFault::Slow : OfficeFault::Chaos,
                                       ok ? delayMs : (slow ? 3000 : 35000)};
            continue;
        }
        // drop with a bad third word is skipped; drop with no third word falls through to the
        // table below and closes at once.
        if (words[1] == "drop" && words.size() == 3) {
            bool ok = false;
            const int delayMs = words[2].toInt(&ok);
            if (ok && delayMs >= 0)
                return OfficeFaultLine{OfficeFault::Drop, delayMs};
            continue;
        }
        if (words[1] == "many" || words[1] == "tiny") {
            bool ok = false;
            // Any other word count leaves ok false, so the line is skipped. A fourth word is only
            // a filter on the body's "type".
            const int records = words.size() == 3 || words.size() == 4 ? words[2].toInt(&ok) : 0;
            // A fourth word keeps the fault to requests whose body names that type
            // ("history many 50000 recharge": the recharges alone).
            if (words.size() == 4) {
                // A body that is not a JSON object, or whose "type" is not that exact string,
                // skips the line.
                const Json body = Json::parse(request.body.toStdString(), nullptr, false);
                const auto type = body.is_object() ? body.find("type") : body.end();
                if (!body.is_object() || type == body.end() || !type->is_string()
                    || type->get<std::string>() != words[3].toStdString())
                    continue;
            }
            if (ok && records >= 0)
                return OfficeFaultLine{words[1] == "many" ? OfficeFault::Many : OfficeFault::Tiny, 0, records};
            continue;
        }
        // From here each kind takes exactly two words. An unknown kind moves on to the next line
        // rather than ending the search.
        if (words.size() != 2)
            continue;
        static const QList<std::pair<QByteArray, OfficeFault>> kinds{
            {"html", OfficeFault::Html},   {"truncated", OfficeFault::Truncated},
            {"endless", OfficeFault::Endless}, {"hang", OfficeFault::Hang},
            {"drop", OfficeFault::Drop},   {"reset", OfficeFault::Reset},
            {"empty", OfficeFault::Empty}, {"fail", OfficeFault::Fail},
            {"maintenance", OfficeFault::Maintenance},
        };
        for (const auto &[word, kind] : kinds)
            if (words[1] == word)
                return OfficeFaultLine{kind};
    }
    return std::nullopt;
}

ServerReply applyOfficeFault(const OfficeFaultLine &fault, const std::function<ServerReply()> &handle)
{
    switch (fault.kind) {
    case OfficeFault::Html:
        return ServerReply::text("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                                 "<body><h1>Bad Gateway</h1></body></html>",
                                 "text/html; charset=UTF-8");
    case OfficeFault::Truncated: {
        ServerReply reply = handle();
        // Halving the bytes cuts the JSON in the middle, so the client sees a body that does not
        // parse.
        reply.body.truncate(reply.body.size() / 2);
        return reply;
    }
    case OfficeFault::Endless: {
        ServerReply reply = ServerReply::text("{\"success\": true, \"data\": [", "application/json");
        reply.endless = true;
        return reply;
    }
    case OfficeFault::Hang: {
        ServerReply reply = handle();
        // A delay of 24 hours stands for a reply that never comes; the handler has still run.
        reply.delayMs = 24 * 60 * 60 * 1000;
        return reply;
    }
    case OfficeFault::Drop:
        // The handler's reply is thrown away, but its effects on the state remain.
        handle();
        return ServerReply::hangUp().withDelay(fault.delayMs);
    case OfficeFault::Reset:
        return handle().cutByReset();
    case OfficeFault::Chaos: {
        ServerReply reply = handle();
        // Nine outcomes with three faulty ones: each call has a one-in-three chance of being hung
        // up, reset or delayed.
        switch (QRandomGenerator::global()->bounded(9)) {
        case 0: return ServerReply::hangUp();
        case 1: return reply.cutByReset();
        case 2: return reply.withDelay(fault.delayMs);
        default: return reply;
        }
    }
    case OfficeFault::Slow: {
        ServerReply reply = handle();
        reply.delayMs = fault.delayMs;
        return reply;
    }
    case OfficeFault::Empty: {
        ServerReply reply = handle();
        Json body = Json::parse(reply.body.toStdString(), nullptr, false);
        // Bodies that are not JSON objects, or that have no "data", pass through unchanged.
        if (!body.is_object() || !body.contains("data"))
            return reply;
        Json &data = body["data"];
        if (data.is_array()) {
            data = Json::array();
        } else if (data.is_object()) {
            for (auto &item : data.items()) {
                if (item.value().is_array())
                    item.value() = Json::array();
            }
        } else {
            data = nullptr;
        }
        reply.body = QByteArray::fromStdString(body.dump());
        return reply;
    }
    case OfficeFault::Fail:
        return ServerReply::text("{\"success\": false, \"message\": \"Sample failure\"}", "application/json");
    case OfficeFault::Many: {
        ServerReply reply = handle();
        Json body = Json::parse(reply.body.toStdString(), nullptr, false);
        // Without a non-empty list to copy from, the reply is left as it is.
        if (!body.is_object() || !body.contains("data") || !body["data"].is_array() || body["data"].empty())
            return reply;
        // The copy is taken before the list is cleared. For 5 records, sample rows 0 to 4 are
        // reused, then row 0 again for i = 5, each with the id 1000000 + i. A count of 0 leaves an
        // empty list.
        const Json sample = body["data"];
        Json &data = body["data"];
        data = Json::array();
        for (int i = 0; i < fault.records; ++i) {
            Json record = sample[size_t(i) % sample.size()];
            if (record.is_object() && record.contains("id"))
                record["id"] = 1000000 + i;
            data.push_back(std::move(record));
        }
        reply.body = QByteArray::fromStdString(body.dump());
        return reply;
    }
    case OfficeFault::Tiny:
        return tinyRecordsReply(fault.records);
    // Maintenance is handled by the caller; here the call just runs the handler.
    case OfficeFault::Maintenance:
        break;
    }
    return handle();
}

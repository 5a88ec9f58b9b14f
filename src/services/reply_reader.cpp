/*
 * Turns an HTTP response into an ApiReply. decodeBody picks a charset from the Content-Type and
 * yields UTF-8 bytes, or nothing when the bytes are invalid in that charset. decode then parses
 * those bytes as JSON without throwing, and read sorts the result by status. A 200 must carry a
 * JSON object, or it becomes a format failure. Any other status keeps the server's object, or
 * builds a failure map that quotes the head of the body. A 403 whose failure text mentions
 * disabled or maintenance is marked as maintenance and may carry a support number.
 */
#include "services/reply_reader.h"

#include <QList>

namespace ReplyReader {

namespace {
// A failure text quotes no more than 100 characters of a body that is not JSON, and 100
// characters never take more than 400 bytes of UTF-8.
constexpr qsizetype quotedBytes = 400;
} // namespace

// Cuts by bytes, not characters: 400 bytes is enough for the 100 characters that read() quotes.
// The parsed JSON is left untouched.
void Decoded::keepHead()
{
    if (text && text->size() > quotedBytes)
        *text = text->first(quotedBytes);
}

Json failureMap(const QString &message)
{
    Json reply = Json::object();
    reply["success"] = false;
    reply["message"] = message.toStdString();
    return reply;
}

ApiReply failure(const QString &message, ApiReply::Failure kind, int status)
{
    return ApiReply(failureMap(message), kind, status);
}

// A string gives its bare contents without quotes. Numbers, booleans, arrays and objects give
// their compact dump, with invalid UTF-8 replaced instead of throwing. Example: 42 gives "42", and
// "abc" gives abc.
std::optional<QString> textForm(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<QByteArray> decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    // Example: `application/json; Charset="UTF-8"` gives the media type application/json and the
    // charset utf-8, once the quotes are dropped and the text is lowered.
    const QList<QByteArray> params = contentType.split(';');
    const QByteArray mediaType = params.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray p = params[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq < 0 || p.left(eq).trimmed().toLower() != "charset")
            continue;
        // When several charset parameters appear, each overwrites the last, so the final one wins.
        charset = p.mid(eq + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        charset = charset.toLower();
    }

    enum class Set { Utf8, Latin1, Ascii };
    Set set = Set::Latin1;
    // Without a charset only application/json is read as UTF-8, so text/html with no charset falls
    // to Latin-1.
    if (charset.isEmpty()) {
        set = mediaType == "application/json" ? Set::Utf8 : Set::Latin1;
    } else {
        static const QList<QByteArray> utf8 = {"utf-8", "utf8", "csutf8"};
        static const QList<QByteArray> ascii = {"us-ascii", "ascii", "us", "iso646-us", "ansi_x3.4-1968",
                                                "ansi_x3.4-1986", "iso-ir-6", "iso_646.irv:1991", "ibm367",
                                                "cp367", "csascii"};
        if (utf8.contains(charset))
            set = Set::Utf8;
        else if (ascii.contains(charset))
            set = Set::Ascii;
        // Latin-1 under any of its names, and every other set, is read as Latin-1.
    }

    switch (set) {
    case Set::Utf8:
        // Strict: overlong forms, surrogates and cut-off sequences are all invalid.
        if (!body.isValidUtf8())
            return std::nullopt;
        return body;
    case Set::Ascii:
        // Qt has no US-ASCII decoder; the bytes up to 0x7F are the same text in UTF-8.
        for (const char c : body) {
            if (uchar(c) > 0x7F)
                return std::nullopt;
        }
        return body;
    case Set::Latin1:
        break;
    }
    // Latin-1 maps every byte to a character, so this path cannot fail. Bytes 0x80 and up become
    // two-byte UTF-8 sequences.
    return QString::fromLatin1(body).toUtf8();
}

Decoded decode(const Http::Response &response)
{
    Decoded out;
    out.text = decodeBody(response.body, response.contentType);
    // Set to discarded first, so a body that failed to decode looks the same to read() as one that
    // failed to parse.
    out.parsed = Json::value_t::discarded;
    if (out.text)
        out.parsed = Json::parse(out.text->constBegin(), out.text->constEnd(), nullptr, false);
    return out;
}

Read read(int status, Decoded decoded)
{
    using Failure = ApiReply::Failure;
    const std::optional<QByteArray> &text = decoded.text;
    Json &parsed = decoded.parsed;
    Read out;

    if (status == 200) {
        // On 200, text that did not decode or did not parse gets formatError. Valid JSON that is
        // not an object, such as an array or a number, gets a separate format failure.
        if (!text || parsed.is_discarded())
            out.reply = failure(formatError, Failure::Format);
        else if (!parsed.is_object())
            out.reply = failure(QStringLiteral("Invalid response format"), Failure::Format);
        else
            out.reply = ApiReply(std::move(parsed));
        return out;
    }

    // A non-200 body that is not valid text leaves reply empty, so the caller supplies its own
    // failure text.
    if (!text)
        return out;
    Json reply;
    QString failureText;
    if (parsed.is_object()) {
        reply = std::move(parsed);
        const auto message = reply.find("message");
        // A string message is used as it is, and a number or object is dumped. A null or absent
        // message becomes Server Error.
        const std::optional<QString> messageText = message == reply.end() ? std::nullopt : textForm(*message);
        failureText = messageText.value_or(QStringLiteral("Server Error"));
    } else {
        // Example: status 502 with an HTML page gives "Server Error 502: " followed by the page's
        // first 100 characters.
        const QString head = QString::fromUtf8(text->left(quotedBytes));
        qsizetype cut = qMin<qsizetype>(head.size(), 100);
        // Never leave half of a surrogate pair at the end.
        if (cut == 100 && head.size() > 100 && head.at(99).isHighSurrogate())
            cut = 99;
        failureText = QStringLiteral("Server Error %1: %2").arg(status).arg(head.left(cut));
        reply = failureMap(failureText);
    }

    Failure kind = Failure::HttpStatus;
    // Only a 403 can mean maintenance, and only when the failure text contains disabled or
    // maintenance in any case. That text is either the server's message or the one built above.
    if (status == 403) {
        const QString lower = failureText.toLower();
        if (lower.contains(QLatin1String("disabled")) || lower.contains(QLatin1String("maintenance"))) {
            const auto data = reply.find("data");
            if (data != reply.end() && data->is_object()) {
                const auto number = data->find("whatsapp_support");
                // Through textForm, a numeric support value gives its digits and a null gives
                // nothing.
                if (number != data->end())
                    out.supportNumber = textForm(*number);
            }
            out.maintenance = true;
            kind = Failure::Maintenance;
        }
    }
    out.reply = ApiReply(std::move(reply), kind, status);
    return out;
}

} // namespace ReplyReader

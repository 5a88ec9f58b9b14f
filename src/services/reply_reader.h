#pragma once
// Reads a back-office response into a reply: the charset, the JSON and the failure texts.
// Pure and free of coroutines, so the worker thread and the record fuzzer use it as it is.
#include <QByteArray>
#include <QString>

#include <optional>

#include "services/api_reply.h"
#include "services/http_exchange.h"
#include "utils/json.h"

namespace ReplyReader {

inline const QString formatError = QStringLiteral("Format Error: Server returned non-JSON response.");

// The body's text and its JSON (discarded when it is none).
struct Decoded {
    std::optional<QByteArray> text;
    Json parsed;
    // Once parsed, read() looks at no more of the text than its head: the rest is let go of
    // (a long body on the thread that parsed it, not on the window's).
    void keepHead();
};

// The body's text in the charset its Content-Type names, as UTF-8; nothing when the bytes
// are not valid in that charset.
std::optional<QByteArray> decodeBody(const QByteArray &body, const QByteArray &contentType);
Decoded decode(const Http::Response &response);

struct Read {
    // Nothing when a reply with a status other than 200 is not valid text in its charset:
    // each operation turns that into its own failure text.
    std::optional<ApiReply> reply;
    // A maintenance refusal: the app goes to the maintenance page.
    bool maintenance = false;
    // The support number such a refusal named, if it named one.
    std::optional<QString> supportNumber;
};
Read read(int status, Decoded decoded);
inline Read read(const Http::Response &response) { return read(response.status, decode(response)); }

// A reply map the client makes itself: exactly `success` false and `message`.
Json failureMap(const QString &message);
ApiReply failure(const QString &message, ApiReply::Failure kind, int status = 0);
// The text form of a JSON value, as the agent would read it; nothing for null.
std::optional<QString> textForm(const Json &value);

} // namespace ReplyReader

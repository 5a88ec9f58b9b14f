#pragma once
// What one HTTP exchange gave the back-office client, whichever transport carried it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

#include "services/api_reply.h"

namespace Http {

// Whether the transport may send a request again on its own. Qt's HTTP layer does so, for
// any method, when a connection closes before the reply begins.
enum class Delivery {
    MayRepeat,  // a read: a second copy changes nothing
    AtMostOnce, // a change on the server: a fresh connection, no retry
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Response {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// A response, or the kind of failure that kept one from arriving whole.
struct Exchange {
    std::optional<Response> response;
    QString failure;
    ApiReply::Failure kind = ApiReply::Failure::Network;
    // The request may have reached the server although no whole reply came back: the
    // connection was up and the request was being written (or was written) when it failed.
    bool mayHaveArrived = false;
    // The body was longer than the request's limit and was refused as it arrived.
    bool tooLarge = false;
};

// A POST carried on a connection of its own, sent at most once.
struct OnceRequest {
    QByteArray url; // fully encoded
    HeaderList headers;
    QByteArray body;
    // From sending to the last body byte; nothing: no limit.
    std::optional<std::chrono::milliseconds> deadline;
    qint64 bodyLimit = 0;
};

} // namespace Http

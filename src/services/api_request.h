#pragma once
// One request to the back office, as the endpoint catalogue builds it and the client sends it.
#include "services/http_exchange.h"
#include "services/list_reader.h"
#include "utils/json.h"

#include <QString>

#include <utility>
#include <vector>

struct ApiRequest {
    enum class Method { Get, PostJson, Multipart };

    // Full address: base address, script path, "endpoint" and the extra query in order.
    // The client adds the credentials and the token.
    QString url;
    Method method = Method::Get;
    // Whether the stored token goes with it; uploads always carry it.
    bool withAuth = true;
    // PostJson: a change on the server is sent at most once; reads say MayRepeat.
    // GETs are reads and uploads are always sent once.
    Http::Delivery delivery = Http::Delivery::AtMostOnce;
    // PostJson: the body object, keys in wire order. Null for the other methods.
    Json body;
    // Multipart: the text fields in wire order, and the one file part.
    std::vector<std::pair<QString, QString>> fields;
    QString filePath;
    QString fileField;
    // A long list's reply: that list is read element by element as the reply is parsed,
    // under the larger limit of list replies. Empty: the reply is parsed whole.
    ReplyReader::ListRead list;
};

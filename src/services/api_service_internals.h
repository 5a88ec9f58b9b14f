/*
 * Static forwarders that let test and benchmark code call ApiService's private URL, header and
 * response steps, taking the service as the first argument.
 */
#pragma once
// Reach into ApiService's private steps; for benchmarks and tests only.
#include "services/api_service.h"

struct ApiServiceInternals {
    static std::optional<QUrl> buildUrlWithFallbacks(const ApiService &api, const QString &url,
                                                     const std::optional<QString> &token)
    {
        return api.buildUrlWithFallbacks(url, token);
    }
    static QList<QPair<QByteArray, QByteArray>> getHeaders(const ApiService &api,
                                                           const std::optional<QString> &token)
    {
        return api.getHeaders(token);
    }
    static std::optional<Json> processResponse(ApiService &api, int status, const QByteArray &contentType,
                                               const QByteArray &body)
    {
        // The three parts are packed into one response; a refused reply comes back as nothing,
        // otherwise its map is taken from the moved reply.
        std::optional<ApiReply> reply = api.processResponse({status, contentType, body});
        if (!reply)
            return std::nullopt;
        return std::move(*reply).takeMap();
    }
};

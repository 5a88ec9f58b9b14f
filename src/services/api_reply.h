#pragma once
// A back-office reply as its callers read it: the reply map exactly as the client made or
// received it, and how the client came by it. Small enough to pass by value.
#include <QString>

#include <optional>
#include <utility>

#include "models/parse_rules.h"
#include "utils/json.h"

class ApiReply {
public:
    // How the exchange went, as the client knows it when it builds the reply.
    enum class Failure {
        None,        // a status-200 JSON object, whatever its `success` says
        Network,     // nothing usable came back: no connection, an address refused, a reply
                     // that could not be read, a file that could not be uploaded
        TimeOut,     // the deadline passed before the whole reply was in
        HttpStatus,  // a status other than 200 (httpStatus() holds it)
        Maintenance, // a 403 the client diverted the app to the maintenance page on
        Format,      // a status-200 body that is not a JSON object
        NotSent,     // held back: the signed-in agent's token could not be read
    };

    ApiReply() : ApiReply(Json::object()) {}
    // A reply map alone (one handed on by a caller) has no failure kind of its own.
    explicit ApiReply(Json map, Failure failure = Failure::None, int httpStatus = 0)
        : m_map(std::move(map)), m_success(succeeded(m_map)), m_failure(failure), m_httpStatus(httpStatus)
    {
    }

    // `success` counts only when it is the boolean true.
    static bool succeeded(const Json &map)
    {
        if (!map.is_object())
            return false;
        const auto it = map.find("success");
        return it != map.end() && it->is_boolean() && it->get<bool>();
    }

    const Json &map() const { return m_map; }
    Json takeMap() && { return std::move(m_map); }

    bool success() const { return m_success; }
    // The text form of `message`; nothing when it is absent, null, an object or a list.
    // Raw JSON is never a text for the agent: a caller shows its own default instead.
    std::optional<QString> message() const
    {
        const Json *text = value("message");
        if (!text || text->is_structured())
            return std::nullopt;
        return Records::textForm(*text);
    }
    // `data` when present and not null.
    const Json *data() const { return value("data"); }
    // A top-level value when present and not null.
    const Json *value(const char *key) const { return Records::firstPresent(m_map, {key}); }

    Failure failure() const { return m_failure; }
    // The status of a reply whose failure is HttpStatus or Maintenance; 0 otherwise.
    int httpStatus() const { return m_httpStatus; }
    // No answer from the server at all: the request never completed.
    bool gotNoAnswer() const { return m_failure == Failure::Network || m_failure == Failure::TimeOut; }
    // No whole answer, yet the request may have reached the server: it was written, or
    // being written, when the connection closed, broke or timed out. Whether the server
    // carried it out is unknown.
    bool mayHaveArrived() const { return m_mayHaveArrived; }
    void setMayHaveArrived(bool arrived) { m_mayHaveArrived = arrived; }
    // A Network failure: the body was longer than the client takes for this request.
    bool tooLarge() const { return m_tooLarge; }
    void setTooLarge(bool tooLarge) { m_tooLarge = tooLarge; }

private:
    Json m_map;
    bool m_success = false;
    Failure m_failure = Failure::None;
    int m_httpStatus = 0;
    bool m_mayHaveArrived = false;
    bool m_tooLarge = false;
};

#pragma once
// Checks a real back office makes before it serves a request: the client
// credentials and the agent's sign-in token.
#include <QHash>
#include <QString>
#include <optional>

#include "test_server.h"

// Compares without leaking the place of the first difference through timing.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

struct ClientCredentials {
    QString appId;
    QString serverKey;
    QString restApiKey;

    // Each credential must come as its query item or its header (X-App-ID, X-Server-Key,
    // X-Rest-API-Key); where both come they must both match. Nothing when the request
    // passes, otherwise the 401 reply to send.
    std::optional<ServerReply> refusal(const ServerRequest &request) const;

    static ServerReply refusedReply();
};

// Sign-in tokens handed out by the back office, each belonging to one agent.
class TokenStore {
public:
    // A new random token for the agent.
    QString issue(const QString &agent);
    void revokeAgent(const QString &agent);

    // The token of a request: the "token" query item and/or "Authorization: Bearer ...";
    // when both come they must be equal. Nothing when there is none or they disagree.
    static std::optional<QString> tokenOf(const ServerRequest &request);
    // The agent the request's token belongs to; nothing when the request carries no valid token.
    std::optional<QString> agentOf(const ServerRequest &request) const;

    static ServerReply refusedReply();

private:
    QHash<QString, QString> m_agents; // token -> agent
};

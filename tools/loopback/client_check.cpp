/*
 * Checks incoming back-office requests for client credentials and agent sign-in tokens. refusal
 * runs matches once per credential; each match compares the query item and the header, whichever
 * came, against the expected value with constantTimeEquals, and refusal returns the 401 reply when
 * any credential fails. TokenStore maps random tokens to agents: tokenOf takes a token from the
 * query or from a Bearer header, and agentOf looks that token up.
 */
#include "client_check.h"

#include <QRandomGenerator>

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Starts nonzero when the lengths differ, so a prefix never equals the longer value; the loop
    // still runs over the shorter length. For "abc" against "abd" the last step ORs in 0x63 ^ 0x64
    // = 0x07, giving false.
    unsigned diff = unsigned(a.size() ^ b.size());
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        diff |= unsigned(uchar(a[i]) ^ uchar(b[i]));
    return diff == 0;
}

namespace {
bool matches(const ServerRequest &request, const QString &queryName, const QByteArray &headerName,
             const QString &expected)
{
    const std::optional<QString> fromQuery = request.queryValue(queryName);
    const bool hasHeader = request.hasHeader(headerName);
    if (!fromQuery && !hasHeader)
        return false;
    const QByteArray want = expected.toUtf8();
    // An empty expected value refuses every request, even one that sends an empty credential.
    bool ok = !want.isEmpty();
    if (fromQuery)
        ok = constantTimeEquals(fromQuery->toUtf8(), want) && ok;
    if (hasHeader)
        ok = constantTimeEquals(request.header(headerName), want) && ok;
    return ok;
}
} // namespace

std::optional<ServerReply> ClientCredentials::refusal(const ServerRequest &request) const
{
    // Bitwise & rather than && so all three credentials are compared on every request, whichever
    // fails first.
    const bool ok = matches(request, "app_id", "X-App-ID", appId)
        & matches(request, "server_key", "X-Server-Key", serverKey)
        & matches(request, "rest_api_key", "X-Rest-API-Key", restApiKey);
    if (ok)
        return std::nullopt;
    return refusedReply();
}

ServerReply ClientCredentials::refusedReply()
{
    return ServerReply::json({{"success", false}, {"message", "Invalid application credentials"}}, 401);
}

QString TokenStore::issue(const QString &agent)
{
    // Eight 32-bit words make 32 random bytes, which become 64 hex characters.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QString token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    m_agents.insert(token, agent);
    return token;
}

void TokenStore::revokeAgent(const QString &agent)
{
    // Drops every token the agent holds, not only the latest one.
    m_agents.removeIf([&agent](const auto &it) { return it.value() == agent; });
}

std::optional<QString> TokenStore::tokenOf(const ServerRequest &request)
{
    const std::optional<QString> fromQuery = request.queryValue("token");
    std::optional<QString> fromHeader;
    const QByteArray auth = request.header("Authorization");
    // The seven characters of "Bearer " are skipped; any other Authorization scheme refuses the
    // request outright, even when a good query token came with it.
    if (auth.startsWith("Bearer "))
        fromHeader = QString::fromUtf8(auth.mid(7).trimmed());
    else if (!auth.isEmpty())
        return std::nullopt;
    if (fromQuery && fromHeader && *fromQuery != *fromHeader)
        return std::nullopt;
    // An empty query token falls through to the header's token.
    if (fromQuery && !fromQuery->isEmpty())
        return fromQuery;
    if (fromHeader && !fromHeader->isEmpty())
        return fromHeader;
    return std::nullopt;
}

std::optional<QString> TokenStore::agentOf(const ServerRequest &request) const
{
    const std::optional<QString> token = tokenOf(request);
    if (!token)
        return std::nullopt;
    // A hash lookup is keyed on the token itself; compare in constant time on the hit.
    const auto it = m_agents.constFind(*token);
    if (it == m_agents.constEnd() || !constantTimeEquals(it.key().toUtf8(), token->toUtf8()))
        return std::nullopt;
    return it.value();
}

ServerReply TokenStore::refusedReply()
{
    return ServerReply::json({{"success", false}, {"message", "Unauthorized: Session Expired"}}, 401);
}

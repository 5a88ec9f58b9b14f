#pragma once
// The local back office: answers /api/index.php?endpoint=... on 127.0.0.1 with sample
// data and live state. Each *_endpoints.cpp file adds its endpoints with
// BACKOFFICE_ENDPOINTS and keeps its own state through BackOffice::state<T>().
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "loopback/client_check.h"
#include "loopback/test_server.h"
#include "utils/json.h"

class BackOffice;

// One request as an endpoint handler sees it, after the credential and token checks.
struct Call {
    const ServerRequest &request;
    QString endpoint;
    std::optional<QString> agent; // the signed-in agent, when a valid token came
    Json body;                    // the JSON body; discarded when there is none or it is not JSON

    std::optional<QString> query(const QString &name) const { return request.queryValue(name); }
    std::optional<QList<MultipartPart>> multipart() const { return parseMultipart(request); }
    bool isMultipart() const { return request.mediaType() == "multipart/form-data"; }
    // A text field of the JSON object body; nothing when absent or not text.
    std::optional<QString> text(const char *key) const;
};

enum class Method { Get, Post, Any };

enum class TokenRule {
    Required, // refused with 401 without a valid token
    Optional, // served either way; Call::agent tells who asks
    Ignored,  // sign-in calls: any token is disregarded
};

// A sample agent account.
struct Agent {
    QString username;
    QString password;
    Json profile; // the object get_profile returns as data
};

struct BackOfficeOptions {
    ClientCredentials credentials;
    QString agentUsername;
    QString agentPassword;
    QString logPath;       // empty: the request log goes to standard output
    bool quiet = false;    // no request log at all
    QString dataDir;       // where uploads are kept; empty: a folder removed with the office
    // While this file exists, every call with valid client credentials gets the 403
    // maintenance reply naming supportNumber (empty: never).
    QString maintenanceFlagPath;
    QString supportNumber = QStringLiteral("94112345678");
    // Faults to inject, one "<endpoint> <kind>" a line (office_faults.h); empty: none.
    QString faultFilePath;
    // The agent's recharge history is filled up to this many rows with older settled
    // recharges, the same on every call (a long history; 0: the ten days alone).
    int historyRows = 0;
};

class BackOffice : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ServerReply(BackOffice &, const Call &)>;

    explicit BackOffice(BackOfficeOptions options, QObject *parent = nullptr);
    ~BackOffice() override;

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.port(); }
    QString baseUrl() const { return m_server.baseUrl(); }
    TestServer &server() { return m_server; }

    void addEndpoint(const QString &endpoint, Method method, TokenRule rule, Handler handler);
    // Runs `dress` over every JSON reply of an endpoint's handlers from now on: a test's own
    // sample data (longer names, larger amounts) on top of the office's.
    using Dressing = std::function<void(Json &reply)>;
    void dressReplies(const QString &endpoint, Dressing dress);
    // Answers requests outside the API path (the pictures sample data points at), without
    // the credential checks; nothing means 404.
    using PathHandler = std::function<std::optional<ServerReply>(BackOffice &, const ServerRequest &)>;
    void setPathHandler(PathHandler handler) { m_pathHandler = std::move(handler); }

    const BackOfficeOptions &options() const { return m_options; }
    // The folder the office keeps its files in (made on first use).
    QString dataDir();
    const ClientCredentials &credentials() const { return m_options.credentials; }
    TokenStore &tokens() { return m_tokens; }
    QMap<QString, Agent> &agents() { return m_agents; }
    Agent *agent(const QString &username);

    // Per-file state, made on first use with T's default constructor.
    template <class T> T &state()
    {
        auto &slot = m_states[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    // Reply shapes every endpoint uses.
    static ServerReply ok(const Json &data, const QString &message = {});
    static ServerReply fail(const QString &message, int status = 200);
    bool inMaintenance() const;
    ServerReply maintenanceReply() const;

    // Every BACKOFFICE_ENDPOINTS function, in link order.
    static std::vector<void (*)(BackOffice &)> &registry();

private:
    ServerReply handle(const ServerRequest &request);
    void log(const ServerRequest &request, const ServerReply &reply);

    struct Route {
        Method method;
        TokenRule rule;
        Handler handler;
    };
    BackOfficeOptions m_options;
    TestServer m_server;
    TokenStore m_tokens;
    QMap<QString, Agent> m_agents;
    QHash<QString, QList<Route>> m_routes;
    PathHandler m_pathHandler;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_states;
    std::unique_ptr<QIODevice> m_log;
    std::unique_ptr<QTemporaryDir> m_ownDataDir;
};

struct EndpointFile {
    explicit EndpointFile(void (*add)(BackOffice &)) { BackOffice::registry().push_back(add); }
};

// BACKOFFICE_ENDPOINTS(addFundEndpoints) { bo.addEndpoint(...); }
#define BACKOFFICE_ENDPOINTS(name)                                  \
    static void name(BackOffice &bo);                               \
    static const EndpointFile name##Registrar(name);                \
    static void name(BackOffice &bo)

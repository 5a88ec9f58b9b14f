/*
 * Routes each HTTP request of the loopback test server to endpoint handlers registered by name,
 * wrapping them in shared checks, fault injection and a request log. The constructor installs one
 * server handler that consults the fault file and then calls handle(). handle() checks the path,
 * client credentials, maintenance flag, endpoint, HTTP method and token, in that order, before
 * running the chosen route's handler. Endpoint files register through the static registry and add
 * their routes when the constructor runs them; dressReplies can later wrap those routes to rewrite
 * their JSON.
 */
#include "backoffice.h"
#include "office_faults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

std::optional<QString> Call::text(const char *key) const
{
    // Returns nothing when the body is not a JSON object, the key is missing, or its value is not
    // a string: {"username": 5} gives nothing rather than "5".
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

BackOffice::BackOffice(BackOfficeOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    m_server.setHandler([this](const ServerRequest &request) {
        const auto fault = officeFaultFor(m_options.faultFilePath, request);
        ServerReply reply;
        // A maintenance fault replaces the reply outright and never runs handle(); any other fault
        // is handed handle() as a callback to produce the real reply.
        if (fault && fault->kind == OfficeFault::Maintenance)
            reply = maintenanceReply();
        else
            reply = fault ? applyOfficeFault(*fault, [&] { return handle(request); }) : handle(request);
        // Faulted and maintenance replies are logged too, with the status actually sent.
        log(request, reply);
        return reply;
    });
    if (!m_options.quiet) {
        if (m_options.logPath.isEmpty()) {
            // With no log path the log goes to file descriptor 1 unbuffered; if opening fails,
            // m_log stays empty and log() writes nothing.
            auto out = std::make_unique<QFile>();
            if (out->open(1, QIODevice::WriteOnly | QIODevice::Unbuffered))
                m_log = std::move(out);
        } else {
            auto out = std::make_unique<QFile>(m_options.logPath);
            if (out->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                m_log = std::move(out);
        }
    }
    // Each BACKOFFICE_ENDPOINTS function adds its routes here, after options and the log are set,
    // so functions that read options() (as the account file does for the sample agent) see them.
    for (auto add : registry())
        add(*this);
}

BackOffice::~BackOffice() = default;

QString BackOffice::dataDir()
{
    if (!m_options.dataDir.isEmpty()) {
        // mkpath also succeeds when the folder exists, so the configured folder is made again if
        // it was removed between calls.
        QDir().mkpath(m_options.dataDir);
        return m_options.dataDir;
    }
    // The temporary folder is made on first call and, being a QTemporaryDir, is removed with the
    // office.
    if (!m_ownDataDir)
        m_ownDataDir = std::make_unique<QTemporaryDir>();
    return m_ownDataDir->path();
}

std::vector<void (*)(BackOffice &)> &BackOffice::registry()
{
    // A function-local static is built on first use, so registrars running during static
    // initialisation in other files can push into it regardless of file order.
    static std::vector<void (*)(BackOffice &)> files;
    return files;
}

bool BackOffice::listen(quint16 port)
{
    return m_server.listen(port);
}

void BackOffice::addEndpoint(const QString &endpoint, Method method, TokenRule rule, Handler handler)
{
    // Several routes may share a name; handle() takes the first whose method fits, so with Get
    // then Any, GET goes to the first route and POST to the second.
    m_routes[endpoint].append({method, rule, std::move(handler)});
}

void BackOffice::dressReplies(const QString &endpoint, Dressing dress)
{
    // Only routes already added are wrapped; a later addEndpoint for the same name is not dressed.
    // Dressing twice nests, with the later dressing running on the earlier one's output.
    for (Route &route : m_routes[endpoint]) {
        route.handler = [inner = std::move(route.handler), dress](BackOffice &bo, const Call &call) {
            ServerReply reply = inner(bo, call);
            // Parsing without exceptions yields a discarded value for a non-JSON body, which is
            // not an object, so such replies pass through unchanged.
            Json body = Json::parse(reply.body.toStdString(), nullptr, false);
            if (body.is_object()) {
                dress(body);
                // Invalid UTF-8 in strings is replaced rather than thrown when dumping.
                reply.body = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
            }
            return reply;
        };
    }
}

Agent *BackOffice::agent(const QString &username)
{
    const auto it = m_agents.find(username);
    return it == m_agents.end() ? nullptr : &it.value();
}

ServerReply BackOffice::ok(const Json &data, const QString &message)
{
    Json reply = Json::object();
    reply["success"] = true;
    // An empty message leaves the key out: ok(list) gives {"success":true,"data":[...]}.
    if (!message.isEmpty())
        reply["message"] = message.toStdString();
    reply["data"] = data;
    return ServerReply::json(reply);
}

ServerReply BackOffice::fail(const QString &message, int status)
{
    // The default status 200 carries an application failure inside a successful HTTP reply, as
    // packages does for an unknown provider.
    return ServerReply::json({{"success", false}, {"message", message.toStdString()}}, status);
}

bool BackOffice::inMaintenance() const
{
    return !m_options.maintenanceFlagPath.isEmpty() && QFileInfo::exists(m_options.maintenanceFlagPath);
}

ServerReply BackOffice::maintenanceReply() const
{
    Json reply = Json::object();
    reply["success"] = false;
    reply["message"] = "System under maintenance";
    reply["data"] = {{"whatsapp_support", m_options.supportNumber.toStdString()}};
    return ServerReply::json(reply, 403);
}

ServerReply BackOffice::handle(const ServerRequest &request)
{
    // Paths other than the API bypass credentials and maintenance and go to the path handler, if
    // one is set.
    if (request.path() != "/api/index.php") {
        if (m_pathHandler)
            if (auto reply = m_pathHandler(*this, request))
                return *reply;
        return fail("Not found", 404);
    }
    // Credentials are checked before maintenance, so a caller with wrong credentials gets the
    // refusal, not the maintenance reply.
    if (auto refusal = m_options.credentials.refusal(request))
        return *refusal;
    if (inMaintenance())
        return maintenanceReply();
    const QString endpoint = request.queryValue("endpoint").value_or(QString());
    const auto routes = m_routes.constFind(endpoint);
    // An unknown name gives 404, while a known name with no route for this method gives 405.
    if (routes == m_routes.constEnd())
        return fail("Unknown endpoint", 404);

    const Route *route = nullptr;
    for (const Route &r : *routes) {
        const bool fits = r.method == Method::Any
            || (r.method == Method::Get && request.method == "GET")
            || (r.method == Method::Post && request.method == "POST");
        if (fits) {
            route = &r;
            break;
        }
    }
    if (!route)
        return fail("Method not allowed", 405);

    std::optional<QString> agent;
    if (route->rule != TokenRule::Ignored) {
        // Optional routes look up the token too, so their handlers learn the agent; a token whose
        // agent is no longer in m_agents counts as none.
        agent = m_tokens.agentOf(request);
        if (agent && !m_agents.contains(*agent))
            agent.reset();
        if (route->rule == TokenRule::Required && !agent)
            return TokenStore::refusedReply();
    }
    Call call{request, endpoint, agent, request.json()};
    try {
        // Any std::exception from a handler becomes a 500 reply, with the endpoint and the error
        // printed on stderr.
        return route->handler(*this, call);
    } catch (const std::exception &e) {
        // A handler fault answers like a real server's crash page, and the back office stays up.
        std::fprintf(stderr, "tovix_backoffice: %s failed: %s\n", qPrintable(endpoint), e.what());
        return fail("Internal server error", 500);
    }
}

void BackOffice::log(const ServerRequest &request, const ServerReply &reply)
{
    if (!m_log)
        return;
    // Each line holds the local time with milliseconds, the redacted request line, an arrow and
    // the status.
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' '
        + request.redactedLine() + " -> " + QByteArray::number(reply.status) + '\n';
    m_log->write(line);
}

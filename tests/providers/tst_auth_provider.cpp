// The sign-in state against the local back office over loopback, on the real keyring.
#include "backoffice.h"
#include "config/app_config.h"
#include "providers/auth_provider.h"
#include "services/api_service.h"
#include "services/storage_service.h"
#include "services/token_source.h"
#include "support/storage_sandbox.h"
#include "support/waits.h"

#include <QLoggingCategory>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const ClientCredentials credentials{"482913570", "k+/=Base64Key",
                                    "tvxk_0123456789abcdef0123456789abcdef01234567"};
const QString agentPassword = QStringLiteral("s3cret pass");
const QString serverName = QStringLiteral("Nimal Perera");
const QString cachedName = QStringLiteral("Cached Agent");

// Reads the stored token for the client, and can hold a request before it is sent
// until the test lets it go: the reply then arrives after whatever the test did.
class GatedTokenSource : public QObject, public TokenSource {
    Q_OBJECT
public:
    // When set before readToken runs, the read first fetches the stored token and only then parks,
    // so a token saved while parked is not the one the pending request uses; the
    // lateProfileReplyForAReplacedTokenIsDropped test relies on exactly this order.
    bool hold = false;
    // True only while a read is parked on the released signal; tests poll it with QTRY_VERIFY,
    // which spins the event loop, to know the request is held before they log out or swap the
    // token.
    bool waiting = false;

    // Every request the ApiService makes asks this method for its token, so holding here holds the
    // whole request before anything reaches the back office.
    QCoro::Task<TokenRead> readToken() override
    {
        const std::optional<QString> token = co_await StorageService::getToken();
        if (hold) {
            waiting = true;
            // Suspends the coroutine until released() is emitted; the event loop keeps running
            // meanwhile, so the test can call logout or save a token while the request waits.
            co_await qCoro(this, &GatedTokenSource::released);
            waiting = false;
        }
        // The second member is left empty; only the token read before the wait is passed on.
        co_return TokenRead{token, {}};
    }

    // Clears hold before emitting, so any read that starts after the release goes straight through
    // instead of parking again.
    void release()
    {
        hold = false;
        emit released();
    }

signals:
    void released();
};

// Counts the notifications and what isLoading was at each.
struct Notes {
    // Number of changed() notifications seen since watch was called.
    int count = 0;
    // The value isLoading() had at each notification, in order, so tests can check that the first
    // one says busy and the last one says done.
    QList<bool> loading;

    // The provider is the context object, so the connection ends with the provider; the lambda
    // reads isLoading() at the moment each notification fires.
    void watch(AuthProvider &provider)
    {
        QObject::connect(&provider, &AuthProvider::changed, &provider, [this, &provider] {
            ++count;
            loading << provider.isLoading();
        });
    }
};

// Turns an absent optional into a fixed marker text, so QCOMPARE can compare optional strings as
// plain text and print readable values when they differ; a present but empty text stays empty and
// is not confused with absence.
QString show(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("<nothing>");
}

// A profile that differs from the back office's by name, so a user with cachedName proves the
// provider fell back to the cache rather than the server reply.
Json cachedProfile()
{
    Json p = Json::object();
    p["name"] = cachedName.toStdString();
    p["phone"] = "0779999999";
    p["api_key"] = "tvx_cached_key";
    return p;
}

// The secure store the sandbox gave, with the keys written through it.
class WriteLog final : public SecureStore {
public:
    // Wraps the sandbox's secure store: reads pass through unrecorded, while each write logs its
    // key and each removal logs "remove " followed by the key before forwarding.
    explicit WriteLog(std::shared_ptr<SecureStore> inner) : m_inner(std::move(inner)) {}
    QStringList writes;
    QCoro::Task<SecureResult> read(QString key) override { return m_inner->read(key); }
    QCoro::Task<SecureResult> write(QString key, QString value) override
    {
        writes << key;
        return m_inner->write(key, value);
    }
    QCoro::Task<SecureResult> remove(QString key) override
    {
        writes << "remove " + key;
        return m_inner->remove(key);
    }

private:
    std::shared_ptr<SecureStore> m_inner;
};

// None stores no token, Valid stores one the back office issued, and Unknown stores text the back
// office does not recognise.
enum class Token { None, Valid, Unknown };
// Which profile the provider must end up holding after the start-up check: none, the one read from
// the back office, or the cached one.
enum class Who { Nobody, Server, Cached };

// One start-up check scenario: the first group sets up storage and the server, the second holds
// the expected outcome; the defaults describe a valid, remembered token answered by a working back
// office.
struct StatusCase {
    Token token = Token::Valid;
    bool rememberMe = true;
    std::optional<qint64> idleMs; // the clock reads the stored activity time plus this
    // Queued before the check, so the back office answers the profile read with this reply instead
    // of its own.
    std::optional<ServerReply> scripted;
    // Closes the server before the check, so no request reaches it and none is recorded.
    bool serverDown = false;
    // Makes the sandbox refuse preference writes during the check, so the activity time cannot be
    // stored.
    bool preferencesBroken = false;

    bool signedIn = true;
    // How many get_profile requests the back office must have recorded.
    int profileRequests = 1;
    // Whether StorageService still reports a stored sign-in afterwards.
    bool tokenKept = true;
    Who user = Who::Server;
};

// Which sign-in call a signInReplies row drives: the password login or the OTP verification.
enum class SignIn { Password, Otp };

// The profile change profileChanges performs; UploadMissingFile uploads a path that was never
// created.
enum class Change { Password, Username, OtpPhone, Upload, UploadMissingFile, Delete };

} // namespace

// QFETCH and QTest::addColumn need these types registered with the meta-type system.
Q_DECLARE_METATYPE(StatusCase)
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(SignIn)
Q_DECLARE_METATYPE(Change)

class TestAuthProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<StorageSandbox> sandbox;
    // The local back office the provider talks to over loopback; recreated for each test, so its
    // queued replies and request log never carry over.
    std::unique_ptr<BackOffice> bo;
    // Handed to the ApiService as a raw pointer, so it must outlive the service; cleanup resets
    // them in that order.
    std::unique_ptr<GatedTokenSource> tokens;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<AuthProvider> auth;

    // Queues one JSON reply with the given HTTP status; the back office sends it for the next
    // request instead of its own answer.
    void script(const Json &reply, int status = 200)
    {
        bo->server().enqueue(ServerReply::json(reply, status));
    }

    // Counts recorded requests whose endpoint query value matches; each match adds the bool as 1,
    // so a request without the query adds 0.
    int requestsTo(const QString &endpoint) const
    {
        int n = 0;
        for (const ServerRequest &r : bo->server().requests())
            n += r.queryValue("endpoint") == endpoint;
        return n;
    }

    // Scans from the newest request backwards, so it returns the latest call to the endpoint, or
    // null when there is none; the pointer refers into the server's request list.
    const ServerRequest *lastRequestTo(const QString &endpoint) const
    {
        const auto &all = bo->server().requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->queryValue("endpoint") == endpoint)
                return &*it;
        }
        return nullptr;
    }

    // A token the back office honours, stored as a sign-in would.
    QString storeValidToken()
    {
        // Asks the back office to issue a token for the demo agent, so later profile reads with it
        // are honoured.
        const QString token = bo->tokens().issue("demo");
        // QVERIFY returns from the enclosing function on failure, which would not compile in a
        // function returning QString, so it runs inside a lambda that returns void.
        [&] { QVERIFY(QCoro::waitFor(StorageService::saveToken(token)).ok()); }();
        return token;
    }

    // Writes cachedProfile through StorageService as JSON text, the same way a sign-in caches a
    // profile.
    void storeCachedProfile()
    {
        QVERIFY(QCoro::waitFor(StorageService::saveCachedProfile(
                                   QString::fromStdString(cachedProfile().dump())))
                    .ok());
    }

    // Reads the raw profile_cache entry straight from the sandbox, bypassing the provider; an
    // absent entry yields nullopt, otherwise the text is parsed as JSON.
    std::optional<Json> storedProfile() const
    {
        const auto text = sandbox->securedValue("profile_cache");
        if (!text)
            return std::nullopt;
        return Json::parse(text->toStdString(), nullptr, false);
    }

    // Signed in through the back office, with the profile read and cached.
    void signIn()
    {
        // Remember-me is on, so a later start-up check would keep this sign-in.
        QVERIFY(QCoro::waitFor(auth->login("demo", agentPassword, true)));
        QVERIFY(auth->user());
        // Clears the sign-in's requests, so later request counts see only what the test itself
        // causes.
        bo->server().clearRequests();
    }

private slots:
    // Some cases expect the holder's debug lines, which are off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tovix.*.debug=true")); }

    // Each test starts from an empty sandbox and a fresh back office, so no token, preference or
    // queued reply survives from the previous test.
    void init()
    {
        sandbox = std::make_unique<StorageSandbox>();
        BackOfficeOptions options;
        options.credentials = credentials;
        options.agentUsername = "demo";
        options.agentPassword = agentPassword;
        options.quiet = true;
        bo = std::make_unique<BackOffice>(options);
        // The base URL is known only once the server listens, which is why AppConfig is set after
        // this.
        QVERIFY(bo->listen());
        // Points the client at the loopback back office with the same credentials the back office
        // was given.
        AppConfig::set({bo->baseUrl(), credentials.appId, credentials.serverKey, credentials.restApiKey});
        tokens = std::make_unique<GatedTokenSource>();
        api = std::make_unique<ApiService>();
        // Every token read now goes through the gated source, so any test can hold a request in
        // flight.
        api->setTokenSource(tokens.get());
        // The provider gets the ApiService as a raw pointer, so it must be destroyed before the
        // service.
        auth = std::make_unique<AuthProvider>(api.get());
    }

    // Tears down in reverse order of dependency: the provider before the service it uses, the
    // service before its token source, and the sandbox last so nothing touches storage after it is
    // gone.
    void cleanup()
    {
        auth.reset();
        api.reset();
        tokens.reset();
        bo.reset();
        sandbox.reset();
    }

    void checkLoginStatus_data()
    {
        QTest::addColumn<StatusCase>("c");
        // Wraps a JSON body in a reply with the given status, 200 by default.
        auto reply = [](const Json &body, int status = 200) { return ServerReply::json(body, status); };
        // A refusal in the back office's shape, success false with a message, optionally under a
        // non-200 status.
        auto failed = [&](const char *message, int status = 200) {
            return reply({{"success", false}, {"message", message}}, status);
        };

        // Without a token nothing is asked of the server and the agent is signed out.
        QTest::newRow("no token") << StatusCase{.token = Token::None, .signedIn = false,
                                                .profileRequests = 0, .tokenKept = false,
                                                .user = Who::Nobody};
        // A valid token is still discarded when remember-me is off, with no profile read.
        QTest::newRow("remember-me off") << StatusCase{.rememberMe = false, .signedIn = false,
                                                       .profileRequests = 0, .tokenKept = false,
                                                       .user = Who::Nobody};
        // One millisecond past the idle limit signs the agent out without a profile read and
        // removes the token.
        QTest::newRow("idle 10 days and 1 ms")
            << StatusCase{.idleMs = AuthProvider::maxIdleMs + 1, .signedIn = false,
                          .profileRequests = 0, .tokenKept = false, .user = Who::Nobody};
        // Idle for exactly the limit still counts as signed in, so the comparison is inclusive at
        // the boundary.
        QTest::newRow("idle exactly 10 days") << StatusCase{.idleMs = AuthProvider::maxIdleMs};
        QTest::newRow("good profile") << StatusCase{};
        // A closed server records no request; the agent stays signed in with the cached profile.
        QTest::newRow("server unreachable")
            << StatusCase{.serverDown = true, .profileRequests = 0, .user = Who::Cached};
        // The back office refuses a token it never issued, which signs the agent out and removes
        // the token.
        QTest::newRow("401 Unauthorized from the back office")
            << StatusCase{.token = Token::Unknown, .signedIn = false, .tokenKept = false,
                          .user = Who::Nobody};
        // A 401 refusal about the application credentials signs the agent out too.
        QTest::newRow("invalid application credentials")
            << StatusCase{.scripted = failed("Invalid application credentials", 401),
                          .signedIn = false, .tokenKept = false, .user = Who::Nobody};
        QTest::newRow("account disabled")
            << StatusCase{.scripted = failed("Your account has been disabled"), .signedIn = false,
                          .tokenKept = false, .user = Who::Nobody};
        // A refusal whose message is the number 401 rather than text also signs out.
        QTest::newRow("message 401 as a number")
            << StatusCase{.scripted = reply({{"success", false}, {"message", 401}}),
                          .signedIn = false, .tokenKept = false, .user = Who::Nobody};
        // A server error page is treated as an outage: the sign-in stays and the cached profile is
        // shown.
        QTest::newRow("500 with HTML")
            << StatusCase{.scripted = ServerReply::text("<html><body><h1>Internal Server Error</h1></body></html>",
                                                        "text/html", 500),
                          .user = Who::Cached};
        // These messages are not treated as sign-out reasons: the sign-in stays with the cached
        // profile.
        QTest::newRow("expired in lower case")
            << StatusCase{.scripted = failed("session expired", 401), .user = Who::Cached};
        QTest::newRow("Disabled with a capital")
            << StatusCase{.scripted = failed("Account Disabled"), .user = Who::Cached};
        // A message that mentions both a network error and 401 is taken as offline, so the sign-in
        // stays.
        QTest::newRow("offline words win over sign-out words")
            << StatusCase{.scripted = failed("Network error: 401 Unauthorized"), .user = Who::Cached};
        QTest::newRow("timeout") << StatusCase{.scripted = failed("Timeout"), .user = Who::Cached};
        // A success with null data has no profile to show, so the cache is used.
        QTest::newRow("success with null data")
            << StatusCase{.scripted = reply({{"success", true}, {"data", nullptr}}), .user = Who::Cached};
        // The stored sign-in stays, but this check does not count the agent as signed in.
        QTest::newRow("profile does not parse")
            << StatusCase{.scripted = reply({{"success", true}, {"data", {{"name", 42}}}}),
                          .signedIn = false, .user = Who::Cached};
        // When the activity time cannot be written the check reports signed out, sends no profile
        // read, yet keeps the token and shows the cached profile.
        QTest::newRow("activity time cannot be stored")
            << StatusCase{.preferencesBroken = true, .signedIn = false, .profileRequests = 0,
                          .user = Who::Cached};
    }

    void checkLoginStatus()
    {
        QFETCH(StatusCase, c);
        // Remember-me is written before the token so every case starts from the stored choice.
        QVERIFY(QCoro::waitFor(StorageService::setRememberMe(c.rememberMe)).ok());
        if (c.token == Token::Valid)
            storeValidToken();
        else if (c.token == Token::Unknown)
            QVERIFY(QCoro::waitFor(StorageService::saveToken("not-a-token-the-office-knows")).ok());
        // The cache is written in every case, so a Cached expectation can be told apart from a
        // server profile by name.
        storeCachedProfile();
        if (c.idleMs) {
            // Relies on a stored activity time being present once the token is saved.
            const auto last = QCoro::waitFor(StorageService::getLastActive());
            QVERIFY(last);
            // Fixes the provider's clock at the stored activity time plus idleMs; for a stored
            // time of 1000 and idleMs of maxIdleMs the clock always reads 1000 + maxIdleMs.
            auth->setClock([at = *last + *c.idleMs] { return at; });
        }
        // Queued before the call so the check's own profile read receives it.
        if (c.scripted)
            bo->server().enqueue(*c.scripted);
        if (c.serverDown)
            bo->server().close();
        if (c.preferencesBroken)
            sandbox->breakPreferences(true);

        Notes notes;
        notes.watch(*auth);
        const bool result = bool(QCoro::waitFor(auth->checkLoginStatus()));
        // Preference writes are restored right after the check, so the storage reads below see the
        // real state.
        sandbox->breakPreferences(false);

        QCOMPARE(result, c.signedIn);
        QCOMPARE(auth->isAuthenticated(), c.signedIn);
        QVERIFY(!auth->isLoading());
        // At least a busy notification and a done one must have fired.
        QVERIFY(notes.count >= 2);
        QCOMPARE(notes.loading.first(), true);
        QCOMPARE(notes.loading.last(), false);
        // Counts only profile reads; the sandbox setup above sends nothing to the server.
        QCOMPARE(requestsTo("get_profile"), c.profileRequests);
        // Whether the token survived the check.
        QCOMPARE(QCoro::waitFor(StorageService::isLoggedIn()), c.tokenKept);

        switch (c.user) {
        case Who::Nobody:
            // On failure the message names the user that should not be there.
            QVERIFY2(!auth->user(), qPrintable(auth->user() ? auth->user()->name : QString()));
            break;
        case Who::Server:
            QVERIFY(auth->user());
            QCOMPARE(auth->user()->name, serverName);
            break;
        case Who::Cached:
            QVERIFY(auth->user());
            QCOMPARE(auth->user()->name, cachedName);
            break;
        }

        // The cache is read from the sandbox directly, not through the provider.
        const auto stored = storedProfile();
        // A sign-out with a token present must remove the cache along with the token; the no-token
        // case is left out, since the test wrote that cache itself.
        if (!c.tokenKept && c.token != Token::None) {
            QVERIFY(!stored); // signed out: the cached profile went with the token
        } else if (c.user == Who::Server) {
            QVERIFY(stored);
            QCOMPARE(stored->value("name", ""), serverName.toStdString());
            QCOMPARE(stored->value("api_key", Json()), bo->agent("demo")->profile["api_key"]);
        }
    }

    // The stored activity time is 1000 and the clock reads 1000 + maxIdleMs, exactly at the limit,
    // so the check passes and must then store a later activity time than the clock's reading.
    void checkLoginStatusMovesTheActivityTime()
    {
        storeValidToken();
        sandbox->setPref("last_active_time", 1000);
        auth->setClock([] { return 1000 + AuthProvider::maxIdleMs; });
        QVERIFY(QCoro::waitFor(auth->checkLoginStatus()));
        const auto last = QCoro::waitFor(StorageService::getLastActive());
        QVERIFY(last && *last > 1000 + AuthProvider::maxIdleMs);
    }

    // Remember-me is off here, which the stored choice must reflect afterwards.
    void loginThroughTheBackOffice()
    {
        Notes notes;
        notes.watch(*auth);
        QVERIFY(QCoro::waitFor(auth->login("demo", agentPassword, false)));
        QVERIFY(auth->isAuthenticated());
        QVERIFY(!auth->isLoading());
        // A successful sign-in leaves no error behind.
        QCOMPARE(show(auth->errorMessage()), show(std::nullopt));
        QCOMPARE(notes.loading.first(), true);
        QCOMPARE(notes.loading.last(), false);
        QVERIFY(auth->user());
        QCOMPARE(auth->user()->name, serverName);
        QCOMPARE(auth->user()->username, std::optional<QString>("demo"));

        // The sign-in goes without a token; the profile read that follows carries the new one.
        const ServerRequest *login = lastRequestTo("login");
        QVERIFY(login);
        // The sign-in request carries neither a token query value nor an Authorization header.
        QVERIFY(!login->queryValue("token") && !login->hasHeader("Authorization"));
        const auto token = QCoro::waitFor(StorageService::getToken());
        QVERIFY(token && !token->isEmpty());
        const ServerRequest *profile = lastRequestTo("get_profile");
        QVERIFY(profile);
        // The profile read that follows the sign-in uses the token just stored.
        QCOMPARE(profile->queryValue("token"), token);
        QCOMPARE(QCoro::waitFor(StorageService::shouldRememberMe()), false);
        // The profile read after sign-in is also written to the cache.
        QVERIFY(storedProfile());
    }

    // Starts from a remembered sign-in, then tries a wrong password.
    void failedLoginKeepsAnEarlierSignIn()
    {
        signIn();
        QVERIFY(!QCoro::waitFor(auth->login("demo", "wrong", false)));
        // The refusal text comes from the back office.
        QCOMPARE(show(auth->errorMessage()), QString("Invalid username or password"));
        QVERIFY(auth->isAuthenticated());
        QVERIFY(auth->user());
        QVERIFY(!auth->isLoading());
        // The choice is stored whatever the outcome.
        QCOMPARE(QCoro::waitFor(StorageService::shouldRememberMe()), false);

        // A sign-in that gets no answer at all.
        bo->server().close();
        // With the server closed the sign-in gets no answer; the error carries a network prefix
        // and the earlier sign-in still holds.
        QVERIFY(!QCoro::waitFor(auth->login("demo", agentPassword, true)));
        QVERIFY(show(auth->errorMessage()).startsWith("Network error: "));
        QVERIFY(auth->isAuthenticated());
        QVERIFY(!auth->isLoading());
    }

    void signInReplies_data()
    {
        QTest::addColumn<SignIn>("kind");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message"); // "" for none; a text ending in ": " is a prefix

        // A user with the two fields the OTP path checks: name and phone_number.
        const Json user = {{"name", "Kamal"}, {"phone_number", "0712345678"}};
        // Copies the good user and replaces one field, so each row varies exactly one value.
        auto withUser = [&](const char *key, const Json &value) {
            Json u = user;
            u[key] = value;
            return Json{{"success", true}, {"data", {{"token", "t-1"}, {"user", u}}}};
        };
        // The prefix the login path puts before reply-shape errors; rows ending with ": " match it
        // as a prefix.
        const QString loginError = "An unexpected error occurred: ";
        const QString otpError = "Verification error: ";

        QTest::newRow("login: good") << SignIn::Password
                                     << Json{{"success", true}, {"data", {{"token", "t-1"}, {"user", user}}}}
                                     << true << "";
        // A reply with a token but no user still signs in.
        QTest::newRow("login: no user") << SignIn::Password
                                        << Json{{"success", true}, {"data", {{"token", "t-1"}}}} << true << "";
        // A success without data fails with the login error prefix and leaves no token.
        QTest::newRow("login: no data") << SignIn::Password << Json{{"success", true}} << false << loginError;
        const QString noToken = "the reply carries no token";
        QTest::newRow("login: no token") << SignIn::Password
                                         << Json{{"success", true}, {"data", {{"user", user}}}} << false
                                         << loginError + noToken;
        // Empty text is no token: every later call would be refused.
        QTest::newRow("login: empty token") << SignIn::Password
                                            << Json{{"success", true}, {"data", {{"token", ""}, {"user", user}}}}
                                            << false << loginError + noToken;
        // A numeric token is a malformed reply, not a token.
        QTest::newRow("login: token a number") << SignIn::Password
                                               << Json{{"success", true}, {"data", {{"token", 12345}}}}
                                               << false << loginError;
        QTest::newRow("login: data a list") << SignIn::Password << Json{{"success", true}, {"data", Json::array()}}
                                            << false << loginError;
        // A user given as text instead of an object rejects the whole sign-in.
        QTest::newRow("login: user a text") << SignIn::Password
                                            << Json{{"success", true}, {"data", {{"token", "t-1"}, {"user", "Kamal"}}}}
                                            << false << loginError;
        // On the login path a number where text is expected in the user rejects the sign-in.
        QTest::newRow("login: name a number") << SignIn::Password << withUser("name", 7) << false << loginError;
        QTest::newRow("login: phone a number")
            << SignIn::Password
            << Json{{"success", true}, {"data", {{"token", "t-1"}, {"user", {{"name", "K"}, {"phone", 771234567}}}}}}
            << false << loginError;
        // With phone_number present a numeric phone does not reject the sign-in.
        QTest::newRow("login: phone_number wins over phone") << SignIn::Password << withUser("phone", 771234567)
                                                             << true << "";
        QTest::newRow("login: shop a number") << SignIn::Password << withUser("shop_name", 5) << false << loginError;
        QTest::newRow("login: autofund code a number")
            << SignIn::Password << withUser("autofund_code", 48213) << false << loginError;
        // A refusal without a message falls back to a fixed text.
        QTest::newRow("login: refused without message") << SignIn::Password << Json{{"success", false}} << false
                                                        << "Login failed";
        // success given as the text "true" is not taken as success.
        QTest::newRow("login: success as text") << SignIn::Password
                                                << Json{{"success", "true"}, {"data", {{"token", "t-1"}}}}
                                                << false << "Login failed";
        // A refusal with a numeric message is a malformed reply, so the error carries the login
        // prefix instead.
        QTest::newRow("login: message a number") << SignIn::Password << Json{{"success", false}, {"message", 42}}
                                                 << false << loginError;

        QTest::newRow("otp: good") << SignIn::Otp
                                   << Json{{"success", true}, {"data", {{"token", "t-1"}, {"user", user}}}} << true
                                   << "";
        // The OTP path rejects a missing token the same way, under its own prefix.
        QTest::newRow("otp: no token") << SignIn::Otp << Json{{"success", true}, {"data", {{"user", user}}}}
                                       << false << otpError + noToken;
        QTest::newRow("otp: empty token") << SignIn::Otp
                                          << Json{{"success", true}, {"data", {{"token", ""}, {"user", user}}}}
                                          << false << otpError + noToken;
        // A numeric name is rejected before the OTP sign-in completes.
        QTest::newRow("otp: name a number") << SignIn::Otp << withUser("name", 7) << false << otpError;
        // Only the name and the phone are checked before the sign-in; the profile record
        // itself still refuses a shop that is not text.
        QTest::newRow("otp: shop a number") << SignIn::Otp << withUser("shop_name", 5) << true << otpError;
        // An OTP refusal without a message falls back to a fixed text; with one, the server's text
        // is shown as is.
        QTest::newRow("otp: refused without message") << SignIn::Otp << Json{{"success", false}} << false
                                                      << "OTP verification failed";
        QTest::newRow("otp: refused with message")
            << SignIn::Otp << Json{{"success", false}, {"message", "Invalid OTP. Please try again."}} << false
            << "Invalid OTP. Please try again.";
    }

    // Each row queues one reply, which answers the login or verify_otp request.
    void signInReplies()
    {
        QFETCH(SignIn, kind);
        QFETCH(Json, reply);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);

        script(reply);
        const bool result = kind == SignIn::Password
            ? QCoro::waitFor(auth->login("demo", "pw", true))
            : QCoro::waitFor(auth->verifyOtp("0771234567", "123456", true));
        // The return value and isAuthenticated must agree with the row.
        QCOMPARE(result, signedIn);
        QCOMPARE(auth->isAuthenticated(), signedIn);
        QVERIFY(!auth->isLoading());
        if (message.isEmpty())
            QCOMPARE(show(auth->errorMessage()), show(std::nullopt));
        else if (message.endsWith(": "))
            QVERIFY2(show(auth->errorMessage()).startsWith(message), qPrintable(show(auth->errorMessage())));
        else
            QCOMPARE(show(auth->errorMessage()), message);
        // A refused reply leaves no token behind.
        QCOMPARE(show(QCoro::waitFor(StorageService::getToken())), signedIn ? QString("t-1") : show(std::nullopt));
        // The user is only checked when the row succeeded cleanly and its reply carried a user.
        if (signedIn && message.isEmpty() && reply["data"].contains("user")) {
            QVERIFY(auth->user());
            QCOMPARE(auth->user()->name, QString("Kamal"));
        }
    }

    // Each row checks the three fields requestOtp sets and what the call returns.
    void requestOtp_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("otpMessage");
        QTest::addColumn<QString>("otpSentTo");
        QTest::addColumn<QString>("error");

        // The marker for an absent value, compared as text.
        const QString none = show(std::nullopt);
        // A numeric sent_to is shown as its digits.
        QTest::newRow("sent to a number")
            << Json{{"success", true}, {"message", "OTP sent"}, {"data", {{"sent_to", 94771234567}}}} << true
            << "OTP sent" << "94771234567" << none;
        QTest::newRow("sent to a text")
            << Json{{"success", true}, {"message", "OTP sent"}, {"data", {{"sent_to", "077****567"}}}} << true
            << "OTP sent" << "077****567" << none;
        // A bare success still counts as sent, but sets neither the message nor the destination.
        QTest::newRow("no message, no data") << Json{{"success", true}} << true << none << none << none;
        // A data list is ignored rather than failing the request.
        QTest::newRow("data a list") << Json{{"success", true}, {"data", Json::array({1})}} << true << none << none
                                     << none;
        QTest::newRow("refused") << Json{{"success", false}, {"message", "No account is registered with this number"}}
                                 << false << none << none << "No account is registered with this number";
        // A refusal without a message falls back to a fixed text.
        QTest::newRow("refused without message") << Json{{"success", false}} << false << none << none
                                                 << "Failed to send OTP";
        // A non-text message fails even when success is true.
        QTest::newRow("message a number") << Json{{"success", true}, {"message", 5}} << false << none << none
                                          << "Connection error: the reply's message is not text";
    }

    // The first two calls leave an OTP message, a destination and an error behind; the checked
    // request must replace all three, even with absent values.
    void requestOtp()
    {
        QFETCH(Json, reply);
        QFETCH(bool, sent);
        QFETCH(QString, otpMessage);
        QFETCH(QString, otpSentTo);
        QFETCH(QString, error);

        // What an earlier request left is cleared first.
        script({{"success", true}, {"message", "earlier"}, {"data", {{"sent_to", "earlier"}}}});
        // This earlier request fills otpMessage and otpSentTo.
        QVERIFY(QCoro::waitFor(auth->requestOtp("0771234567")));
        script({{"success", false}, {"message", "earlier error"}});
        // This failed login leaves an error message.
        QVERIFY(!QCoro::waitFor(auth->login("demo", "pw", true)));

        script(reply);
        QCOMPARE(QCoro::waitFor(auth->requestOtp("0771234567")), sent);
        QCOMPARE(show(auth->otpMessage()), otpMessage);
        QCOMPARE(show(auth->otpSentTo()), otpSentTo);
        QCOMPARE(show(auth->errorMessage()), error);
        QVERIFY(!auth->isLoading());
        const ServerRequest *request = lastRequestTo("request_otp");
        // The OTP request is sent without a token.
        QVERIFY(request && !request->queryValue("token"));
    }

    // Drives the back office's real OTP flow, using a code fixed through the environment.
    void otpSignInThroughTheBackOffice()
    {
        // The back office's fixed code for scripted runs; it prints none then.
        qputenv("TOVIX_DEMO_OTP", "246810");
        // The scope guard unsets the variable even when a QVERIFY returns early, so later tests
        // see the back office's normal behaviour.
        const auto unset = qScopeGuard([] { qunsetenv("TOVIX_DEMO_OTP"); });

        // The number is written with a country code and spaces, yet the back office masks it in
        // the local form.
        QVERIFY(QCoro::waitFor(auth->requestOtp("+94 77 123 4567")));
        QCOMPARE(show(auth->otpSentTo()), QString("077****567"));
        QVERIFY(auth->otpMessage());
        // A wrong code is refused and does not sign in.
        QVERIFY(!QCoro::waitFor(auth->verifyOtp("0771234567", "000000", true)));
        QCOMPARE(show(auth->errorMessage()), QString("Invalid OTP. Please try again."));
        QVERIFY(!auth->isAuthenticated());

        // The right code signs in with remember-me off.
        QVERIFY(QCoro::waitFor(auth->verifyOtp("0771234567", "246810", false)));
        QVERIFY(auth->isAuthenticated());
        QVERIFY(!auth->isLoading());
        QCOMPARE(show(auth->errorMessage()), show(std::nullopt));
        QVERIFY(auth->user());
        QCOMPARE(auth->user()->name, serverName);
        QCOMPARE(QCoro::waitFor(StorageService::shouldRememberMe()), false);
        const ServerRequest *verify = lastRequestTo("verify_otp");
        // The verification request carries no token in either form.
        QVERIFY(verify && !verify->queryValue("token") && !verify->hasHeader("Authorization"));

        // The code is spent: a second use fails and leaves the sign-in.
        QVERIFY(!QCoro::waitFor(auth->verifyOtp("0771234567", "246810", true)));
        // Reusing the spent code fails with the expiry text, while the earlier sign-in stays.
        QCOMPARE(show(auth->errorMessage()), QString("OTP expired. Please request a new one."));
        QVERIFY(auth->isAuthenticated());
    }

    // Each change goes through the real back office, which validates it and keeps the new values.
    void profileChangesThroughTheBackOffice()
    {
        signIn();
        QVERIFY(QCoro::waitFor(auth->updateUsername("nimal.p")));
        QCOMPARE(auth->user()->username, std::optional<QString>("nimal.p"));
        // A one-letter username breaks the back office's rule, so it is refused with that rule's
        // text.
        QVERIFY(!QCoro::waitFor(auth->updateUsername("x")));
        QCOMPARE(show(auth->errorMessage()),
                 QString("Username must be 3 to 30 letters, digits, dots or underscores"));
        QVERIFY(QCoro::waitFor(auth->updateOtpPhone("0711111111")));
        QCOMPARE(auth->user()->otpPhone, std::optional<QString>("0711111111"));

        // The image file lives in the sandbox folder and holds only the PNG signature bytes.
        const QString picture = sandbox->folder() + "/face.png";
        {
            // The file sits in its own block, so it is closed and flushed before the upload reads
            // it.
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG\r\n\x1a\n");
        }
        Notes notes;
        notes.watch(*auth);
        QVERIFY(QCoro::waitFor(auth->uploadProfileImage(picture)));
        QVERIFY(auth->user()->photoLink);
        // The new photo link points at the back office.
        QVERIFY(auth->user()->photoLink->startsWith(bo->baseUrl()));
        QCOMPARE(notes.count, 3); // busy, the new photo, done
        QVERIFY(QCoro::waitFor(auth->deleteProfileImage()));
        // Deleting the image removes the link from the profile.
        QVERIFY(!auth->user()->photoLink);

        // The new password takes effect on the back office: the old one is refused and the new one
        // works.
        QVERIFY(QCoro::waitFor(auth->updatePassword("n3w secret")));
        QVERIFY(!QCoro::waitFor(auth->login("demo", agentPassword, true)));
        QVERIFY(QCoro::waitFor(auth->login("demo", "n3w secret", true)));
        QVERIFY(!auth->isLoading());
    }

    // A 502 page from the server while requesting an OTP.
    void requestOtpServerError()
    {
        bo->server().enqueue(ServerReply::text("<html>Bad Gateway</html>", "text/html", 502));
        QVERIFY(!QCoro::waitFor(auth->requestOtp("0771234567")));
        // The error carries the status code and the body text.
        QCOMPARE(show(auth->errorMessage()), QString("Server Error 502: <html>Bad Gateway</html>"));
        QVERIFY(!auth->isLoading());
    }

    // Which profile fields notify on a refresh when the back office changes them.
    void refreshProfileNotifiesShownChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("notifies");

        // An empty key leaves the back office's profile as it is.
        QTest::newRow("unchanged") << "" << Json() << false;
        QTest::newRow("balance") << "balance_amount" << Json("100.00") << true;
        QTest::newRow("limit") << "limit" << Json(90000) << true;
        QTest::newRow("used") << "used" << Json("1") << true;
        QTest::newRow("name") << "name" << Json("Sunil") << true;
        QTest::newRow("username") << "username" << Json("sunil") << true;
        QTest::newRow("photo") << "profile_image" << Json("https://example.invalid/p.png") << true;
        // The OTP phone and the shop name change the profile without a notification.
        QTest::newRow("OTP phone") << "otp_phone" << Json("0711111111") << false;
        QTest::newRow("shop") << "shop_name" << Json("Other Shop") << false;
    }

    // Changes one field on the back office, then refreshes and counts notifications.
    void refreshProfileNotifiesShownChanges()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(bool, notifies);

        signIn();
        if (!key.isEmpty())
            bo->agent("demo")->profile[key.toStdString()] = value;
        // The activity time is set back to 1000 and the cache removed, so the refresh must write
        // both again.
        sandbox->setPref("last_active_time", 1000);
        sandbox->removeSecured("profile_cache");

        Notes notes;
        notes.watch(*auth);
        QCoro::waitFor(auth->refreshProfile());
        // A refresh fires at most one notification, with no busy or done pair.
        QCOMPARE(notes.count, notifies ? 1 : 0);
        QVERIFY(!auth->isLoading());
        // The profile, the activity time and the cache follow the reply either way.
        QCOMPARE(auth->user(), UserModel::fromProfileJson(bo->agent("demo")->profile));
        const auto last = QCoro::waitFor(StorageService::getLastActive());
        QVERIFY(last && *last > 1000);
        const auto stored = storedProfile();
        QVERIFY(stored);
        // The cache holds the same JSON the current user serialises to.
        QCOMPARE(*stored, auth->user()->toJson());
    }

    // The shell refreshes the profile every 30 s: the same profile writes neither store, the
    // activity time moves once five minutes have passed, and a changed profile is written once.
    void refreshProfileWritesOnlyWhatChanged()
    {
        // Signed in, then refreshed once, so the activity time and the cache are up to date.
        signIn();
        QCoro::waitFor(auth->refreshProfile());
        const auto last = QCoro::waitFor(StorageService::getLastActive());
        QVERIFY(last);
        // From here on StorageService writes through the logging wrapper.
        auto log = std::make_shared<WriteLog>(sandbox->secure());
        StorageService::setSecureStore(log);
        // A byte copy of the preferences file, so any write to it shows up.
        const QByteArray prefs = sandbox->prefsFileBytes();

        // The clock reads 4 minutes, 240000 ms, after the stored activity time, under the 5-minute
        // step, so the activity time must not move.
        auth->setClock([at = *last + 4 * 60 * 1000] { return at; });
        QCoro::waitFor(auth->refreshProfile());
        QCoro::waitFor(auth->refreshProfile());
        // Two refreshes of the same profile write nothing to the secure store.
        QCOMPARE(log->writes, QStringList());
        QCOMPARE(sandbox->prefsFileBytes(), prefs);

        // One changed field makes the next refresh write the cache exactly once.
        bo->agent("demo")->profile["balance_amount"] = "100.00";
        QCoro::waitFor(auth->refreshProfile());
        QCOMPARE(log->writes, QStringList{"profile_cache"});
        QCOMPARE(*storedProfile(), auth->user()->toJson());
        // The preferences file stays unchanged, since the clock still reads only 4 minutes.
        QCOMPARE(sandbox->prefsFileBytes(), prefs);

        log->writes.clear();
        // At 5 minutes, 300000 ms, after the stored time the activity time is written, once, and
        // the preferences file changes.
        auth->setClock([at = *last + 5 * 60 * 1000] { return at; });
        QCoro::waitFor(auth->refreshProfile());
        QCOMPARE(log->writes, QStringList{"last_active_time"});
        QVERIFY(sandbox->prefsFileBytes() != prefs);
        // StorageService gets the sandbox's own store back.
        StorageService::setSecureStore(sandbox->secure());
    }

    // With a token but no profile yet, the first refresh sets the user and notifies once.
    void refreshProfileFirstProfileNotifies()
    {
        storeValidToken();
        Notes notes;
        notes.watch(*auth);
        QCoro::waitFor(auth->refreshProfile());
        QCOMPARE(notes.count, 1);
        QVERIFY(auth->user());
    }

    // Replies a refresh must ignore: a refusal, no data and a profile that does not parse.
    void refreshProfileFailureChangesNothing_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::newRow("refused") << Json{{"success", false}, {"message", "Unauthorized"}};
        QTest::newRow("no data") << Json{{"success", true}};
        QTest::newRow("bad profile") << Json{{"success", true}, {"data", {{"name", 1}}}};
    }

    // A failed refresh leaves the user, the cache and the sign-in exactly as they were, without a
    // notification.
    void refreshProfileFailureChangesNothing()
    {
        QFETCH(Json, reply);
        signIn();
        const auto before = auth->user();
        const auto cache = sandbox->securedValue("profile_cache");
        script(reply);
        Notes notes;
        notes.watch(*auth);
        QCoro::waitFor(auth->refreshProfile());
        QCOMPARE(notes.count, 0);
        QCOMPARE(auth->user(), before);
        QCOMPARE(sandbox->securedValue("profile_cache"), cache);
        QVERIFY(auth->isAuthenticated());
    }

    // A profile whose money figures read "NaN", "Infinity" or "-Infinity" is a bad reply: the
    // refresh, the start-up check and a sign-in keep the last good profile on screen and in the
    // cache, and the agent stays signed in.
    void profileWithBadFiguresKeepsTheLastGoodOne()
    {
        // Starts from a good profile with a finite balance, both shown and cached.
        signIn();
        const auto cache = sandbox->securedValue("profile_cache");
        QVERIFY(cache);
        const std::optional<UserModel> good = auth->user();
        QVERIFY(good && good->currentBalance && std::isfinite(*good->currentBalance));
        // The back office's money figures become texts that are not finite numbers.
        bo->agent("demo")->profile["balance_amount"] = "NaN";
        bo->agent("demo")->profile["total_purchased"] = "Infinity";
        bo->agent("demo")->profile["limit"] = "-Infinity";

        // The debug line is enabled in initTestCase; QTest also fails the test if this expected
        // message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "DEBUG: the profile reply holds an amount that is not a finite number; the profile shown stays");
        QCoro::waitFor(auth->refreshProfile());
        // The refresh keeps the last good profile on screen and in the cache.
        QCOMPARE(auth->user(), good);
        QCOMPARE(sandbox->securedValue("profile_cache"), cache);

        QTest::ignoreMessage(QtDebugMsg, "DEBUG: the profile reply holds an amount that is not a finite number; the profile shown stays");
        // The start-up check stays signed in and falls back to the cached profile.
        QVERIFY(QCoro::waitFor(auth->checkLoginStatus()));
        QCOMPARE(sandbox->securedValue("profile_cache"), cache);
        // The user shown is the one parsed from the cache.
        QCOMPARE(auth->user(), UserModel::fromProfileJson(Json::parse(cache->toStdString(), nullptr, false)));
        QVERIFY(auth->user()->hasFiniteAmounts());
        QVERIFY(!auth->isLoading());
    }

    // A profile reply that arrives after logout must neither bring the profile back nor
    // write the cache, which holds the agent's API key.
    void lateProfileReplyAfterLogoutIsDropped()
    {
        // Signs in, then holds the next refresh after it reads the token.
        signIn();
        tokens->hold = true;
        auto refresh = auth->refreshProfile();
        // Waits until the refresh is parked in the token source.
        QTRY_VERIFY(tokens->waiting);
        // Logout runs while the refresh is parked and removes the cache.
        QCoro::waitFor(auth->logout());
        QVERIFY(!sandbox->securedValue("profile_cache"));

        Notes notes;
        notes.watch(*auth);
        // The request then goes out with the old token and its reply arrives after the logout.
        tokens->release();
        QCoro::waitFor(std::move(refresh));
        // One profile read reached the back office, so the reply was dropped, not lost.
        QCOMPARE(requestsTo("get_profile"), 1); // the reply did come
        QVERIFY(!auth->user());
        QVERIFY(!auth->isAuthenticated());
        QCOMPARE(notes.count, 0);
        QVERIFY(!sandbox->securedValue("profile_cache"));
        // The activity time stays unwritten too.
        QVERIFY(!sandbox->pref("last_active_time"));
    }

    // The refresh reads the token, then the stored token is replaced before the request goes out.
    void lateProfileReplyForAReplacedTokenIsDropped()
    {
        signIn();
        const auto before = auth->user();
        // Changes the balance, so a reply that was not dropped would show a different user.
        bo->agent("demo")->profile["balance_amount"] = "1.00";
        tokens->hold = true;
        auto refresh = auth->refreshProfile();
        QTRY_VERIFY(tokens->waiting);
        // The parked request still uses the token it read, while storage now holds another.
        QVERIFY(QCoro::waitFor(StorageService::saveToken("someone-else")).ok());
        const auto cache = sandbox->securedValue("profile_cache");
        tokens->release();
        QCoro::waitFor(std::move(refresh));
        // The reply is dropped: the user and the cache are as before.
        QCOMPARE(auth->user(), before);
        QCOMPARE(sandbox->securedValue("profile_cache"), cache);
    }

    // The start-up check is parked after reading the token, and logout runs first.
    void signInCheckDropsAReplyAfterLogout()
    {
        storeValidToken();
        tokens->hold = true;
        auto check = auth->checkLoginStatus();
        QTRY_VERIFY(tokens->waiting);
        QCoro::waitFor(auth->logout());
        tokens->release();
        // The check that finishes after the logout reports signed out, shows no user and writes no
        // cache.
        QVERIFY(!QCoro::waitFor(std::move(check)));
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(!auth->user());
        QVERIFY(!auth->isLoading());
        QVERIFY(!sandbox->securedValue("profile_cache"));
    }

    // Each row is a profile change, its reply, the expected outcome, the error afterwards and the
    // number of profile reads that follow.
    void profileChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error"); // what errorMessage holds afterwards
        QTest::addColumn<int>("profileReads");

        const Json ok = {{"success", true}, {"message", "Done"}};
        const Json refused = {{"success", false}};
        // The error a failed login leaves before each change; accepted changes keep it.
        const QString earlier = "Invalid username or password";
        // An accepted password change reads no profile; the other accepted changes read it once.
        QTest::newRow("password") << Change::Password << ok << true << earlier << 0;
        QTest::newRow("username") << Change::Username << ok << true << earlier << 1;
        QTest::newRow("OTP phone") << Change::OtpPhone << ok << true << earlier << 1;
        QTest::newRow("upload") << Change::Upload << ok << true << earlier << 1;
        QTest::newRow("delete") << Change::Delete << ok << true << earlier << 1;
        // A refusal without a message falls back to a text of its own for each change, except
        // delete, which keeps the earlier error.
        QTest::newRow("password refused") << Change::Password << refused << false << "Failed to update password" << 0;
        QTest::newRow("username refused") << Change::Username << refused << false << "Failed to update username" << 0;
        QTest::newRow("OTP phone refused") << Change::OtpPhone << refused << false
                                           << "Failed to update OTP verification number" << 0;
        QTest::newRow("upload refused") << Change::Upload << refused << false << "Upload failed" << 0;
        QTest::newRow("delete refused") << Change::Delete << refused << false << earlier << 0;
        // A refusal with a text message shows that message.
        QTest::newRow("username refused with message")
            << Change::Username << Json{{"success", false}, {"message", "Username taken"}} << false
            << "Username taken" << 0;
        // A numeric message falls back to the fixed text.
        QTest::newRow("password refused, message a number")
            << Change::Password << Json{{"success", false}, {"message", 3}} << false << "Failed to update password"
            << 0;
        // The missing file fails before any request, so no reply is queued; the error carries an
        // upload prefix.
        QTest::newRow("upload of a missing file") << Change::UploadMissingFile << Json() << false
                                                  << "Upload error: " << 0;
    }

    // Signs in, leaves an earlier error, runs one change and checks the error, the profile reads
    // and the loading notifications.
    void profileChanges()
    {
        QFETCH(Change, change);
        QFETCH(Json, reply);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        QFETCH(int, profileReads);

        signIn();
        // An earlier failure: a change does not clear it.
        QVERIFY(!QCoro::waitFor(auth->login("demo", "wrong", true)));
        // The failed login's request is cleared, so only the change's own profile reads are
        // counted.
        bo->server().clearRequests();

        const QString picture = sandbox->folder() + "/face.png";
        {
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG\r\n\x1a\n");
        }
        // A null reply queues nothing, for the row that never reaches the server.
        if (!reply.is_null())
            script(reply);

        Notes notes;
        notes.watch(*auth);
        bool result = false;
        switch (change) {
        case Change::Password: result = bool(QCoro::waitFor(auth->updatePassword("n3w pass"))); break;
        case Change::Username: result = bool(QCoro::waitFor(auth->updateUsername("nimal"))); break;
        case Change::OtpPhone: result = bool(QCoro::waitFor(auth->updateOtpPhone("0711111111"))); break;
        case Change::Upload: result = bool(QCoro::waitFor(auth->uploadProfileImage(picture))); break;
        case Change::UploadMissingFile:
            result = bool(QCoro::waitFor(auth->uploadProfileImage(sandbox->folder() + "/missing.png")));
            break;
        case Change::Delete: result = bool(QCoro::waitFor(auth->deleteProfileImage())); break;
        }
        QCOMPARE(result, accepted);
        if (error.endsWith(": "))
            QVERIFY2(show(auth->errorMessage()).startsWith(error), qPrintable(show(auth->errorMessage())));
        else
            QCOMPARE(show(auth->errorMessage()), error);
        // Only the profile reads that followed the change.
        QCOMPARE(requestsTo("get_profile"), profileReads);
        QVERIFY(!auth->isLoading());
        // Every change fires a busy notification first and a done one last.
        QCOMPARE(notes.loading.first(), true);
        QCOMPARE(notes.loading.last(), false);
        // No change, accepted or refused, signs the agent out.
        QVERIFY(auth->isAuthenticated());
    }

    // Fills storage with preferences, cached data, saved credentials, OTP state and an error, then
    // logs out and checks what survives.
    void logoutKeepsWhatItShould()
    {
        signIn();
        QVERIFY(QCoro::waitFor(StorageService::saveThemeMode("dark")).ok());
        QVERIFY(QCoro::waitFor(StorageService::setBiometricEnabled(true)).ok());
        QVERIFY(QCoro::waitFor(StorageService::setOtpDetectionEnabled(false)).ok());
        QVERIFY(QCoro::waitFor(StorageService::setPullToRefreshEnabled(false)).ok());
        QVERIFY(QCoro::waitFor(StorageService::setPrinterIp("192.168.1.50")).ok());
        QVERIFY(QCoro::waitFor(StorageService::cacheData("banners", Json::array({{{"id", 1}}}))).ok());
        QCoro::waitFor(StorageService::saveCredentials("demo", agentPassword));
        // These leave an OTP destination, an OTP message and an error behind.
        script({{"success", true}, {"message", "OTP sent"}, {"data", {{"sent_to", 94771234567}}}});
        QVERIFY(QCoro::waitFor(auth->requestOtp("0771234567")));
        script({{"success", false}, {"message", "Username taken"}});
        QVERIFY(!QCoro::waitFor(auth->updateUsername("x")));
        QVERIFY(sandbox->securedValue("auth_token"));
        QVERIFY(sandbox->securedValue("profile_cache"));

        Notes notes;
        notes.watch(*auth);
        QCoro::waitFor(auth->logout());
        // Logout fires exactly one notification.
        QCOMPARE(notes.count, 1);
        QVERIFY(!auth->user());
        QVERIFY(!auth->isAuthenticated());
        // Logout clears the error but keeps the OTP message and the destination.
        QCOMPARE(show(auth->errorMessage()), show(std::nullopt));
        QCOMPARE(show(auth->otpSentTo()), QString("94771234567"));
        QCOMPARE(show(auth->otpMessage()), QString("OTP sent"));
        QVERIFY(!auth->isLoading());

        // Only the theme, biometric and OTP detection preferences survive.
        QStringList prefs = sandbox->prefKeys();
        prefs.sort();
        QCOMPARE(prefs, QStringList({"app_theme_mode", "biometric_enabled", "otp_detection_enabled"}));
        // The token, the cache, remember-me, the activity time, the other preferences and the
        // cached data are all gone from the secure store.
        for (const char *gone : {"auth_token", "profile_cache", "remember_me", "last_active_time",
                                 "pull_to_refresh_enabled", "printer_ip_address", "cache_banners"})
            QVERIFY2(!sandbox->securedValue(gone), gone);
        // The kept values are stored as text, booleans as "true" and "false".
        QCOMPARE(sandbox->securedValue("app_theme_mode"), std::optional<QString>("dark"));
        QCOMPARE(sandbox->securedValue("biometric_enabled"), std::optional<QString>("true"));
        QCOMPARE(sandbox->securedValue("otp_detection_enabled"), std::optional<QString>("false"));
        // Saved credentials survive logout.
        QCOMPARE(sandbox->securedValue("saved_username"), std::optional<QString>("demo"));
        QCOMPARE(sandbox->securedValue("saved_password"), std::optional<QString>(agentPassword));

        // Signed out for good: the next start asks nothing of the server.
        bo->server().clearRequests();
        // With no token left the check signs out without any request.
        QVERIFY(!QCoro::waitFor(auth->checkLoginStatus()));
        QCOMPARE(bo->server().requests().size(), 0);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestAuthProvider)
#include "tst_auth_provider.moc"

/*
 * Sends one POST per call through libcurl's multi interface, driven by the Qt event loop. libcurl
 * asks for socket watches through onSocket and for a deadline through onTimer. Qt notifiers and
 * the single-shot timer then call act(), which lets libcurl progress. collectFinished() turns each
 * completed handle into an Http::Exchange through finish(). post() keeps its Transfer in its own
 * frame, registers it in m_running and suspends until finish() marks it done. Every waiter is
 * resumed only after its handle has left the multi handle.
 */
#include "services/once_client.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <cerrno>
#include <coroutine>
#include <mutex>
#include <vector>

#include <curl/curl.h>

namespace {

// Qt's failure names, so a failure reads the same whichever transport carried it.
QString describe(CURLcode code, long osErrno)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        // A refused connection and a timed-out connect are told apart by the socket's errno; any
        // other connect failure gets the generic text.
        if (osErrno == ECONNREFUSED)
            return QStringLiteral("Connection refused");
        if (osErrno == ETIMEDOUT)
            return QStringLiteral("Connection timed out");
        return QStringLiteral("Connection failed");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Server not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY: return QStringLiteral("Proxy failure");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: return QStringLiteral("Connection closed by the server");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return QStringLiteral("TLS handshake failed");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return QStringLiteral("Unsupported address");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING: return QStringLiteral("Malformed reply from the server");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("Request cancelled");
    // Codes not listed share the generic connect-failure text.
    default: return QStringLiteral("Connection failed");
    }
}

// The proxy Qt's own requests would take to this address, so both transports go the same way.
// Nothing: a direct connection (the environment's proxy variables are not read behind Qt's back).
std::optional<QByteArray> proxyFor(const QByteArray &url)
{
    // Only the first proxy Qt lists is used. An empty list yields a default-constructed proxy,
    // whose type falls to the default branch, meaning a direct connection.
    const QNetworkProxy proxy =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl::fromEncoded(url))).value(0);
    QByteArray scheme;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy: scheme = "http://"; break;
    // With socks5h, the proxy resolves the host name rather than this machine.
    case QNetworkProxy::Socks5Proxy: scheme = "socks5h://"; break;
    default: return std::nullopt;
    }
    QByteArray out = scheme;
    // Credentials are percent-encoded so a ':' or '@' in them cannot split the proxy address: the
    // user "a@b" becomes "a%40b".
    if (!proxy.user().isEmpty()) {
        out += QUrl::toPercentEncoding(proxy.user());
        out += ':' + QUrl::toPercentEncoding(proxy.password()) + '@';
    }
    // ':', '[' and ']' are left unencoded so a bracketed IPv6 host keeps its form.
    return out + QUrl::toPercentEncoding(proxy.hostName(), ":[]") + ':' + QByteArray::number(proxy.port());
}

// The certificates Qt trusts when the application named its own; empty: the system's, which
// libcurl finds in the same system store.
QByteArray trustedCertificates()
{
    QByteArray pem;
    // The certificates are concatenated as PEM into one bundle that libcurl reads from memory.
    for (const QSslCertificate &c : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += c.toPem();
    return pem;
}

// What Qt's requests accept, less what this libcurl cannot decode.
const char *acceptedEncodings()
{
    // Built once per process from the libcurl actually loaded. With zstd and libz but no brotli,
    // the list reads "zstd, gzip, deflate".
    static const QByteArray list = [] {
        const curl_version_info_data *v = curl_version_info(CURLVERSION_NOW);
        QList<QByteArray> names;
        if (v->features & CURL_VERSION_ZSTD)
            names << "zstd";
        if (v->features & CURL_VERSION_BROTLI)
            names << "br";
        if (v->features & CURL_VERSION_LIBZ)
            names << "gzip" << "deflate";
        return names.join(", ");
    }();
    // The static keeps these bytes alive for every handle that points at them.
    return list.constData();
}

} // namespace

// One request's state, owned by post()'s frame. The multi map, the write callback and the awaiter
// reach it by raw pointer, and finish() removes it from the map before that frame can end.
struct OnceClient::Transfer {
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray url;
    QByteArray body;
    QByteArray proxy;
    QByteArray certificates;
    QByteArray received;
    qint64 limit = 0;
    // Set by onBody when the body outgrows limit, so finish() can report an oversize reply
    // whatever code libcurl returned.
    bool tooLarge = false;
    // Records that the caller set a deadline, so finish() can tell a request timeout from a
    // connect timeout.
    bool timed = false;
    bool done = false;
    Http::Exchange outcome;
    // The suspended post() coroutine. It stays null when the transfer ends before post() suspends.
    std::coroutine_handle<> waiter;

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        const size_t bytes = size * count;
        // The running total is checked before appending. Going over returns CURL_WRITEFUNC_ERROR,
        // which aborts the transfer. With limit 1000 and 900 bytes received, a 200-byte chunk is
        // refused.
        if (t->received.size() + qint64(bytes) > t->limit) {
            t->tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        if (t->received.isEmpty()) {
            // One buffer of the announced length: a long body is not moved as it grows.
            curl_off_t announced = -1;
            // Space is reserved only for an announced length within the limit; an unknown length
            // (-1) leaves the buffer to grow.
            if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
                && announced > 0 && announced <= t->limit)
                t->received.reserve(qsizetype(announced));
        }
        t->received.append(data, qsizetype(bytes));
        return bytes;
    }

    // Skips suspending when finish() already ran. Otherwise it parks the handle for
    // collectFinished() or the destructor to resume.
    struct Wait {
        Transfer *transfer;
        bool await_ready() const noexcept { return transfer->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { transfer->waiter = h; }
        void await_resume() const noexcept {}
    };
};

OnceClient::OnceClient(QObject *parent) : QObject(parent)
{
    static std::once_flag initialised;
    // libcurl's global set-up must run once per process before any handle exists; call_once
    // guarantees that across all clients.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    // libcurl reports the sockets to watch and the next deadline through these callbacks, with
    // this client as their user data.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &OnceClient::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &OnceClient::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    // When the timer fires, libcurl is told that a timeout happened on no particular socket.
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

OnceClient::~OnceClient()
{
    std::vector<std::coroutine_handle<>> waiting;
    // The map is copied because finish() erases from m_running inside the loop.
    const auto running = m_running;
    for (const auto &[easy, transfer] : running) {
        // Each running transfer ends as aborted by callback, which describe() names "Request
        // cancelled".
        finish(transfer, CURLE_ABORTED_BY_CALLBACK);
        if (transfer->waiter)
            waiting.push_back(transfer->waiter);
    }
    for (auto &[fd, w] : m_watches) {
        delete w.read;
        delete w.write;
    }
    m_watches.clear();
    curl_multi_cleanup(m_multi);
    // Waiters are resumed last, after every transfer has been finished and the multi handle has
    // been cleaned up.
    for (std::coroutine_handle<> h : waiting)
        h.resume();
}

QCoro::Task<Http::Exchange> OnceClient::post(Http::OnceRequest request)
{
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy)
        co_return Http::Exchange{.failure = describe(CURLE_FAILED_INIT, 0)};
    t->url = std::move(request.url);
    t->body = std::move(request.body);
    t->limit = request.bodyLimit;
    CURL *e = t->easy;
    for (const auto &[name, value] : std::as_const(request.headers))
        t->headers = curl_slist_append(t->headers, QByteArray(name + ": " + value).constData());
    // No "Expect: 100-continue": the body goes with the head, as Qt sends it.
    t->headers = curl_slist_append(t->headers, "Expect:");

    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_URL, t->url.constData());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The body is read from the transfer's buffer, which lives with the handle. The explicit size
    // lets the body hold zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.constData());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // The whole point: a connection of its own, closed after the exchange, never reused, so
    // nothing below this client has a reason to send the request a second time.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    // Redirects are not followed, so the request never goes to a second address.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // As Qt's requests: compressed replies accepted and decoded, the same agent.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, acceptedEncodings());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // With a positive limit, libcurl refuses an announced length over it before any body arrives;
    // onBody still guards a body sent without a length.
    if (t->limit > 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->limit));
    if (request.deadline) {
        t->timed = true;
        // The deadline covers the whole exchange, from connecting to the last byte.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.deadline->count()));
    }
    if (const std::optional<QByteArray> proxy = proxyFor(t->url)) {
        t->proxy = *proxy;
        curl_easy_setopt(e, CURLOPT_PROXY, t->proxy.constData());
    } else {
        // An empty proxy string makes libcurl connect directly, ignoring proxy environment
        // variables, to match Qt's choice above.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    }
    t->certificates = trustedCertificates();
    if (!t->certificates.isEmpty()) {
        // With NOCOPY, libcurl reads the PEM straight from the transfer's buffer, which outlives
        // the handle.
        curl_blob blob{t->certificates.data(), size_t(t->certificates.size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        // Clearing the file and path defaults leaves the in-memory bundle as the only trust
        // source.
        curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }

    // A handle the multi refuses never enters m_running; the transfer is freed with the frame.
    if (curl_multi_add_handle(m_multi, e) != CURLM_OK)
        co_return Http::Exchange{.failure = describe(CURLE_FAILED_INIT, 0)};
    // This lets collectFinished() find the transfer from the easy handle that libcurl reports.
    m_running.emplace(e, t.get());
    co_await Transfer::Wait{t.get()};
    co_return std::move(t->outcome);
}

int OnceClient::onSocket(void *, int fd, int what, void *self, void *)
{
    static_cast<OnceClient *>(self)->watch(fd, what);
    return 0;
}

int OnceClient::onTimer(void *, long timeoutMs, void *self)
{
    auto *client = static_cast<OnceClient *>(self);
    // A negative value means libcurl wants no timer; 0 fires on the next pass of the event loop.
    if (timeoutMs < 0)
        client->m_timer.stop();
    else
        client->m_timer.start(int(timeoutMs));
    return 0;
}

void OnceClient::watch(int fd, int what)
{
    Watch &w = m_watches[fd];
    // Notifiers are switched off at once (the descriptor may be reused by the next
    // connection) and deleted later: this may run inside one of their own signals.
    auto drop = [](QSocketNotifier *&n) {
        if (!n)
            return;
        n->setEnabled(false);
        n->deleteLater();
        n = nullptr;
    };
    if (what == CURL_POLL_REMOVE) {
        drop(w.read);
        drop(w.write);
        m_watches.erase(fd);
        return;
    }
    // CURL_POLL_INOUT asks for both directions. A change from IN to OUT therefore drops the read
    // notifier and creates a write one.
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !w.read) {
        w.read = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(w.read, &QSocketNotifier::activated, this, [this, fd] { act(fd, CURL_CSELECT_IN); });
    } else if (!wantRead) {
        drop(w.read);
    }
    if (wantWrite && !w.write) {
        w.write = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        connect(w.write, &QSocketNotifier::activated, this, [this, fd] { act(fd, CURL_CSELECT_OUT); });
    } else if (!wantWrite) {
        drop(w.write);
    }
}

void OnceClient::act(int fd, int eventMask)
{
    int running = 0;
    // The running count goes unused; finished transfers are found through the message queue
    // instead.
    curl_multi_socket_action(m_multi, curl_socket_t(fd), eventMask, &running);
    collectFinished();
}

void OnceClient::collectFinished()
{
    std::vector<std::coroutine_handle<>> waiting;
    int left = 0;
    // Only DONE messages for handles still in m_running are handled.
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto it = m_running.find(message->easy_handle);
        if (it == m_running.end())
            continue;
        Transfer *transfer = it->second;
        // finish() removes the handle while messages are still being read. The waiters are resumed
        // only after the loop, so no caller runs in the middle of it.
        finish(transfer, message->data.result);
        if (transfer->waiter)
            waiting.push_back(transfer->waiter);
    }
    // Each transfer lives in its waiting frame, so resuming needs nothing of this client;
    // a resumed caller may even start the next request.
    for (std::coroutine_handle<> h : waiting)
        h.resume();
}

void OnceClient::finish(Transfer *t, int result)
{
    const auto code = CURLcode(result);
    CURL *e = t->easy;
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t connected = 0;
    // The pre-transfer time is in microseconds. Above zero means the connection and any TLS
    // handshake were done and sending had begun.
    curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &connected);
    long osErrno = 0;
    curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osErrno);
    const char *contentType = nullptr;
    curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &contentType);

    Http::Exchange &out = t->outcome;
    // Any exchange that completed with an HTTP status is a response, 4xx and 5xx included.
    // Otherwise the failure is named by its cause, in this order.
    if (code == CURLE_OK && status > 0) {
        out.response = Http::Response{int(status), QByteArray(contentType ? contentType : ""),
                                      std::move(t->received)};
    } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        out.failure = QStringLiteral("Reply too large");
        out.tooLarge = true;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        out.failure = t->timed ? QStringLiteral("Request timed out") : QStringLiteral("Connection timed out");
        out.kind = ApiReply::Failure::TimeOut;
    } else {
        out.failure = describe(code, osErrno);
    }
    // Past the connection (and TLS) set-up the request was on its way: without a whole reply
    // nobody here can say whether the server carried it out.
    out.mayHaveArrived = !out.response && connected > 0;

    // The easy handle leaves the multi handle and the map here. It is cleaned up in the Transfer
    // destructor, when post()'s frame ends.
    curl_multi_remove_handle(m_multi, e);
    m_running.erase(e);
    t->done = true;
}

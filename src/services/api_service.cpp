#include "services/api_service.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>
#include <memory>

#include "config/app_config.h"
#include "utils/background.h"
#include "services/navigator.h"
#include "services/list_reader.h"
#include "services/once_client.h"
#include "services/reply_reader.h"
#include "services/token_source.h"

// One line per exchange: debug, off unless QT_LOGGING_RULES turns it on.
Q_LOGGING_CATEGORY(lcApi, "tovix.api", QtInfoMsg)

namespace {
using ReplyReader::failure;
using ReplyReader::formatError;
const QString networkPrefix = QStringLiteral("Network error: ");
const QString uploadPrefix = QStringLiteral("Upload error: ");
const QString undecodable = QStringLiteral("Reply text could not be decoded");
const QString invalidAddress = QStringLiteral("Invalid address");

using Failure = ApiReply::Failure;



// An exchange that brought no response, under the operation's prefix.
ApiReply failure(const QString &prefix, const Http::Exchange &exchange)
{
    ApiReply reply = failure(prefix + exchange.failure, exchange.kind);
    reply.setMayHaveArrived(exchange.mayHaveArrived);
    reply.setTooLarge(exchange.tooLarge);
    return reply;
}

// The client keeps nothing between requests, cookies included.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Names a failure by its kind. Qt's own texts embed the request address, which
// carries the credentials and the token, so they are never passed on.
QString describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Connection refused");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("Connection closed by the server");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Server not found");
    case QNetworkReply::TimeoutError: return QStringLiteral("Connection timed out");
    case QNetworkReply::OperationCanceledError: return QStringLiteral("Request cancelled");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("TLS handshake failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError: return QStringLiteral("Network unavailable");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return QStringLiteral("Redirect refused");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError: return QStringLiteral("Proxy failure");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("Unsupported address");
    case QNetworkReply::ProtocolFailure: return QStringLiteral("Malformed reply from the server");
    default: return QStringLiteral("Connection failed");
    }
}

// Errors Qt raises for a complete reply whose status is not 2xx: such a reply is a response.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    const int e = int(error);
    return (e >= 201 && e <= 299) || e == int(QNetworkReply::ProtocolInvalidOperationError)
        || (e >= 401 && e <= 499);
}

// "+" for a space, everything but unreserved characters percent-encoded as UTF-8.
QByteArray encodeComponent(const QString &text)
{
    QByteArray out = QUrl::toPercentEncoding(text, " ");
    out.replace(' ', '+');
    return out;
}

QString decodeComponent(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}


// A request whose token could not be read is not sent: unsigned, it would only be refused.
std::optional<ApiReply> heldBack(const TokenRead &read, const char *method, const QString &endpoint)
{
    if (!read.failed())
        return std::nullopt;
    qCDebug(lcApi).noquote() << "DEBUG:" << method << endpoint << "not sent: the token could not be read";
    return failure(read.failure, Failure::NotSent);
}

// Only the endpoint name goes to the log: the query holds the credentials and the token.
QString loggable(const QString &url)
{
    const QByteArray query = QUrl(url).query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray &pair : query.split('&')) {
        if (pair.startsWith("endpoint="))
            return decodeComponent(pair.mid(9));
    }
    return QStringLiteral("(no endpoint)");
}

QString contentTypeFor(const QString &filePath)
{
    const qsizetype dot = filePath.lastIndexOf('.');
    if (dot < 0)
        return QStringLiteral("application/octet-stream");
    static const QHash<QString, QString> types = {
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"webp", "image/webp"},
        {"gif", "image/gif"},  {"mp3", "audio/mpeg"},  {"wav", "audio/wav"}, {"m4a", "audio/mp4"},
        {"pdf", "application/pdf"},
    };
    return types.value(filePath.mid(dot + 1).toLower(), QStringLiteral("application/octet-stream"));
}

// A quoted parameter of Content-Disposition must not be able to end early or add lines.
QByteArray quotedParameter(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

// A form-data body laid out as Qt's multipart writer lays it out, boundary form included.
struct FormBody {
    QByteArray contentType;
    QByteArray bytes;
};

FormBody formBody(const std::vector<std::pair<QString, QString>> &fields, const QByteArray &fileField,
                  const QByteArray &fileName, const QByteArray &fileType, const QByteArray &content)
{
    QByteArray random(24, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QByteArray boundary = "boundary_.oOo._" + random.toBase64();
    FormBody form;
    form.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    auto part = [&](const Http::HeaderList &headers, const QByteArray &body) {
        form.bytes += "--" + boundary + "\r\n";
        for (const auto &[name, value] : headers)
            form.bytes += name + ": " + value + "\r\n";
        form.bytes += "\r\n" + body + "\r\n";
    };
    for (const auto &field : fields)
        part({{"Content-Disposition", "form-data; name=" + quotedParameter(field.first)}}, field.second.toUtf8());
    part({{"Content-Type", fileType},
          {"Content-Disposition", "form-data; name=" + quotedParameter(QString::fromUtf8(fileField))
                                      + "; filename=" + quotedParameter(QString::fromUtf8(fileName))}},
         content);
    form.bytes += "--" + boundary + "--\r\n";
    return form;
}

// The headers Qt adds to every request of its own, so both transports send the same.
Http::HeaderList qtDefaultHeaders()
{
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    QString language;
    if (locale == QLatin1String("C"))
        language = QStringLiteral("en,*");
    else if (locale.startsWith(QLatin1String("en-")))
        language = locale + QStringLiteral(",*");
    else
        language = locale + QStringLiteral(",en,*");
    return {{"Accept-Language", language.toLatin1()}};
}
} // namespace

ApiService::ApiService(QObject *parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_once(new OnceClient(this))
{
    m_nam->setCookieJar(new NoCookies(m_nam));
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiService::~ApiService() = default;

QCoro::Task<TokenRead> ApiService::readToken(bool withAuth)
{
    if (!withAuth || !m_tokenSource)
        co_return TokenRead{};
    TokenRead read = co_await m_tokenSource->readToken();
    if (read.token && read.token->isEmpty())
        read.token.reset();
    co_return read;
}

std::optional<QUrl> ApiService::buildUrlWithFallbacks(const QString &url,
                                                      const std::optional<QString> &token) const
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;

    // Ordered map: a repeated name keeps its first place and takes its last value.
    QList<QPair<QString, QString>> items;
    QHash<QString, qsizetype> index;
    auto set = [&](const QString &name, const QString &value) {
        const auto it = index.constFind(name);
        if (it != index.constEnd()) {
            items[*it].second = value;
        } else {
            index.insert(name, items.size());
            items.append({name, value});
        }
    };
    if (parsed.hasQuery()) {
        const QByteArray query = parsed.query(QUrl::FullyEncoded).toUtf8();
        for (const QByteArray &pair : query.split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            set(decodeComponent(eq < 0 ? pair : pair.left(eq)),
                eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1)));
        }
    }
    set(QStringLiteral("app_id"), AppConfig::appId());
    set(QStringLiteral("server_key"), AppConfig::serverKey());
    set(QStringLiteral("rest_api_key"), AppConfig::restApiKey());
    if (token)
        set(QStringLiteral("token"), *token);

    QByteArray query;
    for (const auto &item : std::as_const(items)) {
        if (!query.isEmpty())
            query += '&';
        query += encodeComponent(item.first) + '=' + encodeComponent(item.second);
    }
    QByteArray encoded = parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
    encoded += '?' + query;
    if (parsed.hasFragment())
        encoded += '#' + parsed.fragment(QUrl::FullyEncoded).toUtf8();
    const QUrl result = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

ApiService::HeaderList ApiService::getHeaders(const std::optional<QString> &token) const
{
    HeaderList headers;
    headers.reserve(6);
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    headers.append({"X-App-ID", AppConfig::appId().toUtf8()});
    headers.append({"X-Server-Key", AppConfig::serverKey().toUtf8()});
    headers.append({"X-Rest-API-Key", AppConfig::restApiKey().toUtf8()});
    if (token)
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return headers;
}



namespace {
ReplyReader::Decoded decodeFor(const Http::Response &response, const ReplyReader::ListRead &list)
{
    return list ? ReplyReader::decodeStreamed(response, list) : ReplyReader::decode(response);
}
} // namespace

std::optional<ApiReply> ApiService::processResponse(const Response &response, const ReplyReader::ListRead &list)
{
    return processDecoded(response.status, decodeFor(response, list));
}

std::optional<ApiReply> ApiService::processDecoded(int status, ReplyReader::Decoded decoded)
{
    ReplyReader::Read read = ReplyReader::read(status, std::move(decoded));
    if (read.maintenance) {
        if (read.supportNumber)
            m_supportNumber = *read.supportNumber;
        redirectToMaintenance();
    }
    return std::move(read.reply);
}

QCoro::Task<std::optional<ApiReply>> ApiService::processResponseAway(Response response, ReplyReader::ListRead list)
{
    // Replies are handed on in the order they arrived, also past one parsed on the worker.
    const auto before = std::exchange(m_lastProcessing, std::make_shared<Completion<bool>>());
    // The turn ends on the next pass of the loop, not here: this frame is left before the
    // caller resumes, and a reply waiting for this one would otherwise resume first and reach
    // its caller ahead of this reply.
    struct Turn {
        std::shared_ptr<Completion<bool>> done;
        ~Turn()
        {
            QTimer::singleShot(0, [done = std::move(done)] { done->complete(true); });
        }
    } turn{m_lastProcessing};
    QPointer<ApiService> self(this);
    if (response.body.size() <= (list ? awayListSize : awayBodySize)) {
        if (before && !before->isDone()) {
            co_await *before;
            if (!self)
                co_return std::nullopt;
        }
        co_return processResponse(response, list);
    }
    const int status = response.status;
    // Made apart from the co_await: GCC 12 destroys a temporary in one twice. The body is
    // moved in, not copied, and let go of on the worker once read.
    auto work = [response = std::move(response), list = std::move(list)] {
        ReplyReader::Decoded decoded = decodeFor(response, list);
        decoded.keepHead();
        return decoded;
    };
    QCoro::Task<std::optional<ReplyReader::Decoded>> decoding = Background::run(std::move(work));
    std::optional<ReplyReader::Decoded> decoded = co_await std::move(decoding);
    if (!self)
        co_return std::nullopt;
    if (before && !before->isDone()) {
        co_await *before;
        if (!self)
            co_return std::nullopt;
    }
    if (!decoded)
        co_return failure(formatError, Failure::Format);
    co_return processDecoded(status, std::move(*decoded));
}


void ApiService::redirectToMaintenance()
{
    if (m_navigator)
        m_navigator->pushNamedAndRemoveAll(QStringLiteral("/maintenance"));
}

QNetworkRequest ApiService::makeRequest(const QUrl &url, const HeaderList &headers) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    return request;
}

QCoro::Task<ApiService::Exchange> ApiService::exchange(QNetworkReply *reply,
                                                       std::optional<std::chrono::milliseconds> deadline,
                                                       qint64 limit)
{
    QPointer<QNetworkReply> guard(reply);
    // The timer belongs to the reply, not to this frame: aborting resumes this coroutine
    // from inside the timer's signal, and the frame may end before the signal returns.
    auto timedOut = std::make_shared<bool>(false);
    if (deadline) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(*deadline);
    }
    // A body past the limit is refused as it arrives (or as soon as its length is announced),
    // before it can fill the memory or, once decoded, the cache.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, tooLarge, limit](qint64 received, qint64 total) {
                if (*tooLarge || (received <= limit && total <= limit))
                    return;
                *tooLarge = true;
                reply->abort();
            });
    // Qt reports no progress for a head alone, so an announced length is read from the head.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge, limit] {
        bool known = false;
        const qlonglong announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (*tooLarge || !known || announced <= limit)
            return;
        *tooLarge = true;
        reply->abort();
    });
    // The body is read as it arrives straight into one buffer of its announced length (without
    // one, grown as an array grows), so no copy of Qt's pieces forms on the way: this thread
    // only moves each byte once.
    auto body = std::make_shared<QByteArray>();
    auto take = [reply, body, tooLarge, limit] {
        if (*tooLarge)
            return;
        if (body->isEmpty()) {
            bool known = false;
            const qlonglong announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > 0 && announced <= limit)
                body->reserve(qsizetype(announced));
        }
        for (qint64 available = reply->bytesAvailable(); available > 0; available = reply->bytesAvailable()) {
            const qsizetype at = body->size();
            body->resize(at + qsizetype(available));
            const qint64 read = reply->read(body->data() + at, available);
            body->resize(at + qsizetype(qMax<qint64>(read, 0)));
            if (read <= 0)
                break;
        }
    };
    connect(reply, &QIODevice::readyRead, reply, take);
    if (!reply->isFinished())
        co_await reply;

    Exchange result;
    if (!guard) {
        result.failure = describe(QNetworkReply::UnknownNetworkError);
        co_return result;
    }
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (*tooLarge) {
        result.failure = QStringLiteral("Reply too large");
        result.tooLarge = true;
    } else if (*timedOut) {
        result.failure = QStringLiteral("Request timed out");
        result.kind = Failure::TimeOut;
    } else if (status.isValid() && (error == QNetworkReply::NoError || isHttpStatusError(error))) {
        take();
        result.response = Response{status.toInt(), reply->rawHeader("Content-Type"), std::move(*body)};
    } else {
        result.failure = describe(error);
        if (error == QNetworkReply::TimeoutError)
            result.kind = Failure::TimeOut;
    }
    reply->deleteLater();
    co_return result;
}

QCoro::Task<ApiService::Exchange> ApiService::sendPost(const QUrl &target, HeaderList headers, QByteArray payload,
                                                       std::optional<std::chrono::milliseconds> deadline,
                                                       Http::Delivery delivery, qint64 limit)
{
    if (delivery == Http::Delivery::MayRepeat) {
        QNetworkReply *reply = m_nam->post(makeRequest(target, headers), payload);
        co_return co_await exchange(reply, deadline, limit);
    }
    headers.append(qtDefaultHeaders());
    // A named request, not a braced temporary in the co_await: GCC 12 destroys such a
    // temporary twice.
    Http::OnceRequest request{.url = target.toEncoded(),
                              .headers = std::move(headers),
                              .body = std::move(payload),
                              .deadline = deadline,
                              .bodyLimit = limit};
    co_return co_await m_once->post(std::move(request));
}

// The three operations differ only in what this holds; everything else is send()'s one path.
namespace {
// What sets a get, a post and an upload apart beyond the request itself.
struct MethodRules {
    // A failure the client makes itself: its text and kind.
    struct Fault {
        QString text;
        ApiReply::Failure kind;
    };

    // The operation as the log names it.
    const char *name;
    // Before the text of a failed exchange and of an unexpected failure.
    QString prefix;
    // An address that cannot be sent to; uploads refuse it without a log line.
    Fault onInvalidAddress;
    bool logsInvalidAddress = true;
    // A reply with a status other than 200 that is not valid text in its charset.
    Fault onUndecodable;
    // Whether the service's deadline applies: uploads have none.
    bool timed = true;
    // Whether a long body is parsed on the worker thread, in arrival order with the others.
    bool parsedAway = true;
};

const MethodRules &rulesOf(ApiRequest::Method method)
{
    static const MethodRules get{.name = "GET",
                                 .prefix = networkPrefix,
                                 .onInvalidAddress = {networkPrefix + invalidAddress, Failure::Network},
                                 .onUndecodable = {networkPrefix + undecodable, Failure::Network}};
    static const MethodRules post{.name = "POST",
                                  .prefix = networkPrefix,
                                  .onInvalidAddress = {formatError, Failure::Format},
                                  .onUndecodable = {formatError, Failure::Format}};
    static const MethodRules upload{.name = "upload",
                                    .prefix = uploadPrefix,
                                    .onInvalidAddress = {uploadPrefix + invalidAddress, Failure::Network},
                                    .logsInvalidAddress = false,
                                    .onUndecodable = {uploadPrefix + undecodable, Failure::Network},
                                    .timed = false,
                                    .parsedAway = false};
    switch (method) {
    case ApiRequest::Method::Get: return get;
    case ApiRequest::Method::PostJson: return post;
    case ApiRequest::Method::Multipart: return upload;
    }
    return get;
}
} // namespace

namespace {
// The whole file, or nothing when it cannot be opened or read to its end.
std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    QByteArray content = file.read(size);
    if (content.size() != size)
        return std::nullopt;
    return content;
}
} // namespace

QCoro::Task<ApiReply> ApiService::getReply(QString url, bool withAuth, ReplyReader::ListRead list)
{
    ApiRequest request{.url = std::move(url), .method = ApiRequest::Method::Get, .withAuth = withAuth,
                       .list = std::move(list)};
    return send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::postReply(QString url, Json body, bool withAuth, Http::Delivery delivery,
                                            ReplyReader::ListRead list)
{
    ApiRequest request{.url = std::move(url),
                       .method = ApiRequest::Method::PostJson,
                       .withAuth = withAuth,
                       .delivery = delivery,
                       .body = std::move(body),
                       .list = std::move(list)};
    return send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::multipartPostReply(QString url, std::vector<std::pair<QString, QString>> fields,
                                                     QString filePath, QString fieldName)
{
    ApiRequest request{.url = std::move(url),
                       .method = ApiRequest::Method::Multipart,
                       .fields = std::move(fields),
                       .filePath = std::move(filePath),
                       .fileField = std::move(fieldName)};
    return send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::send(ApiRequest request)
{
    using Method = ApiRequest::Method;
    const MethodRules &rules = rulesOf(request.method);
    const char *method = rules.name;
    const QString endpoint = loggable(request.url);
    // An upload always carries the token, goes at most once and is read whole.
    if (request.method == Method::Multipart) {
        request.withAuth = true;
        request.delivery = Http::Delivery::AtMostOnce;
        request.list = {};
    }
    try {
        const TokenRead read = co_await readToken(request.withAuth);
        if (std::optional<ApiReply> held = heldBack(read, method, endpoint))
            co_return std::move(*held);
        const std::optional<QString> &token = read.token;
        const std::optional<QUrl> target = buildUrlWithFallbacks(request.url, token);
        if (!target) {
            if (rules.logsInvalidAddress)
                qCDebug(lcApi).noquote() << "DEBUG:" << method << endpoint << "refused: invalid address";
            co_return failure(rules.onInvalidAddress.text, rules.onInvalidAddress.kind);
        }

        HeaderList headers = getHeaders(token);
        QByteArray payload;
        if (request.method == Method::PostJson) {
            payload = QByteArray::fromStdString(request.body.dump(-1, ' ', false, Json::error_handler_t::replace));
        } else if (request.method == Method::Multipart) {
            const std::optional<QByteArray> content = readWholeFile(request.filePath);
            if (!content) {
                qCDebug(lcApi).noquote() << "DEBUG:" << method << endpoint << "failed: file not readable";
                co_return failure(uploadPrefix + QStringLiteral("The file could not be read"), Failure::Network);
            }
            headers.removeIf([](const auto &h) { return h.first == "Content-Type"; });
            FormBody form = formBody(request.fields, request.fileField.toUtf8(),
                                     request.filePath.split('/').last().toUtf8(),
                                     contentTypeFor(request.filePath).toUtf8(), *content);
            headers.append({"Content-Type", form.contentType});
            headers.append({QByteArray("MIME-Version"), QByteArray("1.0")});
            payload = std::move(form.bytes);
        }
        const std::optional<std::chrono::milliseconds> deadline =
            rules.timed ? std::optional<std::chrono::milliseconds>(m_deadline) : std::nullopt;
        const qint64 limit = request.list ? m_listBodyLimit : m_bodyLimit;
        QCoro::Task<Exchange> sending =
            request.method == Method::Get
                ? exchange(m_nam->get(makeRequest(*target, headers)), deadline, limit)
                : sendPost(*target, std::move(headers), std::move(payload), deadline, request.delivery, limit);
        Exchange result = co_await std::move(sending);
        if (!result.response) {
            qCDebug(lcApi).noquote() << "DEBUG:" << method << endpoint << "failed:" << result.failure;
            co_return failure(rules.prefix, result);
        }
        qCDebug(lcApi).noquote() << "DEBUG:" << method << endpoint << "->" << result.response->status;
        std::optional<ApiReply> processed;
        if (rules.parsedAway) {
            // The body goes on as it is: one copy of it, read where it lies.
            QCoro::Task<std::optional<ApiReply>> processing =
                processResponseAway(std::move(*result.response), std::move(request.list));
            processed = co_await std::move(processing);
        } else {
            processed = processResponse(*result.response, request.list);
        }
        if (!processed)
            co_return failure(rules.onUndecodable.text, rules.onUndecodable.kind);
        co_return std::move(*processed);
    } catch (...) {
        co_return failure(rules.prefix + QStringLiteral("Unexpected failure"), Failure::Network);
    }
}

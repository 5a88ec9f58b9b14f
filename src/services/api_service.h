#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "services/api_reply.h"
#include "services/api_request.h"
#include "services/http_exchange.h"
#include "services/list_reader.h"
#include "services/reply_reader.h"
#include "services/token_source.h"
#include "utils/completion.h"
#include "utils/json.h"

class Navigator;
class OnceClient;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The single client of the back office. Every operation returns an ApiReply (the reply map,
// a JSON object with success, message and data, and how the exchange went) and never
// throws: transport and format failures come back as {success: false, message: ...}.
//
// A POST that changes something on the server (the default) goes through OnceClient and
// reaches the server at most once; reads sent as POST say MayRepeat and share Qt's
// long-lived connections, as GETs do. Uploads are always sent once.
class ApiService : public QObject {
    Q_OBJECT
public:
    // The app's is built once by its root and handed down; tests build their own.
    explicit ApiService(QObject *parent = nullptr);
    ~ApiService() override;

    // The one path every request takes, as the endpoint catalogue built it. With a `list`,
    // that list of the reply goes to its sink element by element as the reply is parsed, and
    // the body may be as long as listBodyLimit().
    QCoro::Task<ApiReply> send(ApiRequest request);

    // The same for a bare address (tests, benchmarks).
    QCoro::Task<ApiReply> getReply(QString url, bool withAuth = true, ReplyReader::ListRead list = {});
    QCoro::Task<ApiReply> postReply(QString url, Json body, bool withAuth = true,
                                    Http::Delivery delivery = Http::Delivery::AtMostOnce,
                                    ReplyReader::ListRead list = {});
    // Always carries the token. No time limit.
    QCoro::Task<ApiReply> multipartPostReply(QString url, std::vector<std::pair<QString, QString>> fields,
                                             QString filePath, QString fieldName = QStringLiteral("image"));

    // The support number named by the last maintenance reply that named one; tests set
    // where they start from.
    const std::optional<QString> &supportNumber() const { return m_supportNumber; }
    void setSupportNumber(std::optional<QString> number) { m_supportNumber = std::move(number); }

    // Not owned; both may be null (no token, no diversion).
    void setTokenSource(TokenSource *source) { m_tokenSource = source; }
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

    // Limit for get and post, from sending to the last body byte.
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    std::chrono::milliseconds deadline() const { return m_deadline; }

    static constexpr std::chrono::milliseconds defaultDeadline{30000};

    // Replies with a longer body (in bytes) are refused: "Reply too large". Replies read as a
    // list (a long history, the statement, the earnings) have a limit of their own.
    void setBodyLimit(qint64 bytes) { m_bodyLimit = bytes; }
    qint64 bodyLimit() const { return m_bodyLimit; }
    void setListBodyLimit(qint64 bytes) { m_listBodyLimit = bytes; }
    qint64 listBodyLimit() const { return m_listBodyLimit; }

    static constexpr qint64 defaultBodyLimit = 8 * 1024 * 1024;
    static constexpr qint64 defaultListBodyLimit = 64 * 1024 * 1024;
    // Bodies longer than this are parsed on the worker thread; a list's sooner, since each of
    // its records is read as it is parsed.
    static constexpr qint64 awayBodySize = 256 * 1024;
    static constexpr qint64 awayListSize = 64 * 1024;

private:
    friend struct ApiServiceInternals;
    using HeaderList = Http::HeaderList;
    using Response = Http::Response;
    using Exchange = Http::Exchange;

    QCoro::Task<TokenRead> readToken(bool withAuth);
    // Nothing when the address cannot be parsed or is not http(s).
    std::optional<QUrl> buildUrlWithFallbacks(const QString &url, const std::optional<QString> &token) const;
    HeaderList getHeaders(const std::optional<QString> &token) const;
    // Nothing when a reply with a status other than 200 is not valid text in its charset:
    // each operation turns that into its own failure text.
    std::optional<ApiReply> processResponse(const Response &response, const ReplyReader::ListRead &list = {});
    // The same, with a long body decoded and parsed on the worker thread: a reply of
    // megabytes takes longer than a frame to parse.
    QCoro::Task<std::optional<ApiReply>> processResponseAway(Response response, ReplyReader::ListRead list = {});
    std::optional<ApiReply> processDecoded(int status, ReplyReader::Decoded decoded);
    void redirectToMaintenance();

    QNetworkRequest makeRequest(const QUrl &url, const HeaderList &headers) const;
    QCoro::Task<Exchange> exchange(QNetworkReply *reply, std::optional<std::chrono::milliseconds> deadline,
                                   qint64 limit);

    // A POST of the given payload, through the transport its delivery asks for.
    QCoro::Task<Exchange> sendPost(const QUrl &target, HeaderList headers, QByteArray payload,
                                   std::optional<std::chrono::milliseconds> deadline, Http::Delivery delivery,
                                   qint64 limit);

    // The processing of the reply that arrived last: a reply parsed on the worker thread is
    // handed on before any reply that arrived after it.
    std::shared_ptr<Completion<bool>> m_lastProcessing;
    QNetworkAccessManager *m_nam = nullptr;
    OnceClient *m_once = nullptr;
    TokenSource *m_tokenSource = nullptr;
    Navigator *m_navigator = nullptr;
    std::chrono::milliseconds m_deadline = defaultDeadline;
    qint64 m_bodyLimit = defaultBodyLimit;
    qint64 m_listBodyLimit = defaultListBodyLimit;
    std::optional<QString> m_supportNumber;
};

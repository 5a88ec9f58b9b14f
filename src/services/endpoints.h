#pragma once
// The catalogue of every request the app sends to the back office. Callers build a request
// here and send it with Endpoints::send, so addresses, token rules and body keys live in one
// place.
#include "services/api_reply.h"
#include "services/http_exchange.h"
#include "services/list_reader.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

class ApiService;

struct ApiRequest {
    enum class Method { Get, PostJson, Multipart };

    // Full address: base address, script path, "endpoint" and the extra query in order.
    // The client adds the credentials and the token.
    QString url;
    Method method = Method::Get;
    // Whether the stored token goes with it; uploads always carry it.
    bool withAuth = true;
    // PostJson: a change on the server is sent at most once; reads say MayRepeat.
    // GETs are reads and uploads are always sent once.
    Http::Delivery delivery = Http::Delivery::AtMostOnce;
    // PostJson: the body object, keys in wire order. Null for the other methods.
    Json body;
    // Multipart: the text fields in wire order, and the one file part.
    std::vector<std::pair<QString, QString>> fields;
    QString filePath;
    QString fileField;
    // A long list's reply: that list is read element by element as the reply is parsed,
    // under the larger limit of list replies. Empty: the reply is parsed whole.
    ReplyReader::ListRead list;
};

namespace Endpoints {

// Sends a request through the shared client (or the given one) and gives its reply.
QCoro::Task<ApiReply> send(ApiRequest request);
QCoro::Task<ApiReply> send(ApiService &api, ApiRequest request);

// "/api/index.php?endpoint=<name>" under AppConfig::apiBaseUrl, then each extra parameter.
QString address(const QString &endpoint,
                const std::vector<std::pair<QString, QString>> &extra = {});
// Query component encoding: UTF-8, percent-encoded, a space as "+".
QString encodeQueryValue(const QString &value);
// An amount as the server expects it in text: shortest round-trip form, "500.0" for 500.
QString amountText(double amount);

// Sign-in and profile.
ApiRequest login(const QString &username, const QString &password);
ApiRequest requestOtp(const QString &phone);
ApiRequest verifyOtp(const QString &phone, const QString &otp);
ApiRequest getProfile();
ApiRequest updatePassword(const QString &password);
ApiRequest updateUsername(const QString &username);
ApiRequest updateOtpPhone(const QString &phone);
ApiRequest uploadProfileImage(const QString &filePath);
ApiRequest deleteProfileImage();

// Settings, notices and the operator catalogue.
ApiRequest uiSettings();
ApiRequest getTarget();
ApiRequest generateAutofund();
ApiRequest imageBanners();
ApiRequest notifications();
ApiRequest banners();
ApiRequest providers();
ApiRequest categories();

// Recharges and their tracking.
ApiRequest getPackages(const QString &providerCode);
ApiRequest recharge(const QString &number, double amount, const QString &providerCode);
ApiRequest jobStatus(qint64 jobId);
ApiRequest rechargeHistory(const std::optional<QString> &fromDate,
                           const std::optional<QString> &toDate,
                           const std::optional<QString> &search);
ApiRequest globalHistorySearch(const QString &search, const QString &providerCode);

// Funds and earnings.
ApiRequest fundHistory(const std::optional<QString> &fromDate,
                       const std::optional<QString> &toDate,
                       const std::optional<QString> &search);
ApiRequest fundRequest(double amount, const QString &method,
                       const std::optional<QString> &bankName);
ApiRequest fundRequestWithReceipt(double amount, const QString &method,
                                  const std::optional<QString> &bankName,
                                  const QString &receiptPath);
ApiRequest deleteFundRequest(qint64 id);
ApiRequest bankList();
ApiRequest earnings(const std::optional<QString> &period,
                    const std::optional<QString> &fromDate,
                    const std::optional<QString> &toDate);
ApiRequest commissions();
ApiRequest transactions();

// Complaints and the assistant.
ApiRequest listComplaints();
ApiRequest complaintMessages(qint64 complaintId);
ApiRequest createComplaint(qint64 jobId);
ApiRequest sendComplaintMessage(qint64 complaintId, const QString &message);
ApiRequest sendComplaintMessageWithFile(qint64 complaintId, const QString &message,
                                        const QString &filePath);
ApiRequest deleteComplaint(qint64 complaintId);
ApiRequest chatHistory();
ApiRequest sendChatMessage(const QString &message);
ApiRequest clearChatHistory();

// App frame.
// The maintenance screen's probe: the notices endpoint, never with the token.
ApiRequest maintenanceProbe();
ApiRequest checkUpdate();

} // namespace Endpoints

/*
 * Builds the ApiRequest for each back office call as a plain value that is sent elsewhere. Four
 * private helpers set the request's shape: get and post fill the address, method and token flag,
 * postRead marks a POST as safe to repeat, and multipart adds form fields and a file. Every
 * address comes from Endpoints::address, which puts the endpoint name and any extra pairs into the
 * query string. Bodies are Json objects built field by field, with absent optional values written
 * as null.
 */
#include "services/endpoints.h"

#include "config/app_config.h"

#include <QUrl>

namespace {

using Query = std::vector<std::pair<QString, QString>>;

// QString::toStdString gives UTF-8, so non-ASCII text reaches the Json body intact.
Json text(const QString &value) { return Json(value.toStdString()); }

// An absent value still goes on the wire, as null.
Json textOrNull(const std::optional<QString> &value)
{
    return value ? text(*value) : Json(nullptr);
}

// The token is sent unless a caller passes false; in this file only login, requestOtp, verifyOtp
// and maintenanceProbe do.
ApiRequest get(const QString &endpoint, const Query &extra = {}, bool withAuth = true)
{
    ApiRequest r;
    r.url = Endpoints::address(endpoint, extra);
    r.method = ApiRequest::Method::Get;
    r.withAuth = withAuth;
    return r;
}

ApiRequest post(const QString &endpoint, Json body, const Query &extra = {},
                bool withAuth = true)
{
    ApiRequest r;
    r.url = Endpoints::address(endpoint, extra);
    r.method = ApiRequest::Method::PostJson;
    r.withAuth = withAuth;
    r.body = std::move(body);
    return r;
}

// A read that travels as POST: sending it twice changes nothing, so it shares Qt's
// long-lived connections (and their resend) with the GETs.
ApiRequest postRead(const QString &endpoint, Json body)
{
    ApiRequest r = post(endpoint, std::move(body));
    r.delivery = Http::Delivery::MayRepeat;
    return r;
}

// The address never carries extra query pairs here; every field travels as a text form part beside
// the file.
ApiRequest multipart(const QString &endpoint, Query fields, const QString &filePath,
                     const QString &fileField)
{
    ApiRequest r;
    r.url = Endpoints::address(endpoint);
    r.method = ApiRequest::Method::Multipart;
    r.withAuth = true;
    r.fields = std::move(fields);
    r.filePath = filePath;
    r.fileField = fileField;
    return r;
}

// All four keys are always written, so a filter the caller leaves out goes to the server as null
// rather than being omitted.
Json historyBody(const char *type, const std::optional<QString> &fromDate,
                 const std::optional<QString> &toDate, const std::optional<QString> &search)
{
    Json body = Json::object();
    body["type"] = type;
    body["from_date"] = textOrNull(fromDate);
    body["to_date"] = textOrNull(toDate);
    body["search"] = textOrNull(search);
    return body;
}

} // namespace

namespace Endpoints {

// The value's UTF-8 bytes are percent-encoded first, so a literal "+" has already become "%2B" and
// only spaces turn into "+". For example, "a b&c" becomes "a+b%26c".
QString encodeQueryValue(const QString &value)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    encoded.replace(QLatin1String("%20"), QLatin1String("+"));
    return encoded;
}

// Extra pairs are appended in the order given. For example, jobStatus(7) yields the base URL
// followed by "/api/index.php?endpoint=ai_handler&action=job_status&job_id=7".
QString address(const QString &endpoint, const Query &extra)
{
    QString url = AppConfig::apiBaseUrl() + QLatin1String("/api/index.php?endpoint=")
                  + encodeQueryValue(endpoint);
    for (const auto &[name, value] : extra)
        url += QLatin1Char('&') + encodeQueryValue(name) + QLatin1Char('=')
               + encodeQueryValue(value);
    return url;
}

QString amountText(double amount)
{
    // The same writer as the JSON body, so both forms of a request agree.
    return QString::fromStdString(Json(amount).dump());
}

ApiRequest login(const QString &username, const QString &password)
{
    Json body = Json::object();
    body["username"] = text(username);
    body["password"] = text(password);
    return post("login", std::move(body), {}, false);
}

ApiRequest requestOtp(const QString &phone)
{
    Json body = Json::object();
    body["phone"] = text(phone);
    return post("request_otp", std::move(body), {}, false);
}

ApiRequest verifyOtp(const QString &phone, const QString &otp)
{
    Json body = Json::object();
    body["phone"] = text(phone);
    body["otp"] = text(otp);
    return post("verify_otp", std::move(body), {}, false);
}

ApiRequest getProfile() { return get("get_profile"); }

ApiRequest updatePassword(const QString &password)
{
    Json body = Json::object();
    // All three profile edits share the update_profile endpoint. Here the action key selects the
    // change, while updateOtpPhone sends only otp_phone with no action key.
    body["action"] = "update_password";
    body["password"] = text(password);
    return post("update_profile", std::move(body));
}

ApiRequest updateUsername(const QString &username)
{
    Json body = Json::object();
    body["action"] = "update_username";
    body["username"] = text(username);
    return post("update_profile", std::move(body));
}

ApiRequest updateOtpPhone(const QString &phone)
{
    Json body = Json::object();
    body["otp_phone"] = text(phone);
    return post("update_profile", std::move(body));
}

ApiRequest uploadProfileImage(const QString &filePath)
{
    return multipart("upload_profile_image", {}, filePath, "image");
}

// This uses the same endpoint as the upload, but as a JSON POST whose action is "remove" instead
// of a multipart form.
ApiRequest deleteProfileImage()
{
    Json body = Json::object();
    body["action"] = "remove";
    return post("upload_profile_image", std::move(body));
}

ApiRequest uiSettings() { return get("ui_settings"); }
ApiRequest getTarget() { return get("get_target"); }
ApiRequest generateAutofund() { return get("generate_autofund"); }
ApiRequest imageBanners() { return get("image_banners"); }
ApiRequest notifications() { return get("notifications"); }
ApiRequest banners() { return get("banners"); }
ApiRequest providers() { return get("providers"); }
ApiRequest categories() { return get("categories"); }

ApiRequest getPackages(const QString &providerCode)
{
    Json body = Json::object();
    body["provider_code"] = text(providerCode);
    // The package list is sent as postRead, since asking twice changes nothing.
    return postRead("get_packages", std::move(body));
}

ApiRequest recharge(const QString &number, double amount, const QString &providerCode)
{
    Json body = Json::object();
    body["number"] = text(number);
    // The amount goes into the body as a JSON number, and source is always the literal "windows".
    body["amount"] = amount;
    body["provider_code"] = text(providerCode);
    body["source"] = "windows";
    return post("recharge", std::move(body));
}

// The job id goes into the query as decimal text, and action selects the job status lookup on the
// shared ai_handler endpoint.
ApiRequest jobStatus(qint64 jobId)
{
    return get("ai_handler", {{"action", "job_status"}, {"job_id", QString::number(jobId)}});
}

ApiRequest rechargeHistory(const std::optional<QString> &fromDate,
                           const std::optional<QString> &toDate,
                           const std::optional<QString> &search)
{
    return postRead("history", historyBody("recharge", fromDate, toDate, search));
}

ApiRequest globalHistorySearch(const QString &search, const QString &providerCode)
{
    Json body = Json::object();
    body["type"] = "recharge";
    body["search"] = text(search);
    // A global search sends global as the number 1 and the operator under "provider", not under
    // the "provider_code" key used elsewhere.
    body["global"] = 1;
    body["provider"] = text(providerCode);
    return postRead("history", std::move(body));
}

ApiRequest fundHistory(const std::optional<QString> &fromDate,
                       const std::optional<QString> &toDate,
                       const std::optional<QString> &search)
{
    return postRead("history", historyBody("fund", fromDate, toDate, search));
}

ApiRequest fundRequest(double amount, const QString &method,
                       const std::optional<QString> &bankName)
{
    Json body = Json::object();
    body["amount"] = amount;
    body["method"] = text(method);
    body["bank_name"] = textOrNull(bankName);
    return post("fund_request", std::move(body));
}

ApiRequest fundRequestWithReceipt(double amount, const QString &method,
                                  const std::optional<QString> &bankName,
                                  const QString &receiptPath)
{
    // Multipart fields are text, so the amount goes through amountText to match the number form
    // that fundRequest sends. A missing bank name is sent as an empty string, not as the null that
    // fundRequest sends.
    return multipart("fund_request",
                     {{"amount", amountText(amount)},
                      {"method", method},
                      {"bank_name", bankName.value_or(QString())}},
                     receiptPath, "image");
}

ApiRequest deleteFundRequest(qint64 id)
{
    Json body = Json::object();
    body["id"] = id;
    // Deletion reuses the fund_request endpoint; action=delete travels in the query and the id
    // travels in the JSON body.
    return post("fund_request", std::move(body), {{"action", "delete"}});
}

ApiRequest bankList() { return get("bank_list"); }

ApiRequest earnings(const std::optional<QString> &period,
                    const std::optional<QString> &fromDate,
                    const std::optional<QString> &toDate)
{
    Json body = Json::object();
    body["period"] = textOrNull(period);
    body["from_date"] = textOrNull(fromDate);
    body["to_date"] = textOrNull(toDate);
    return postRead("earnings", std::move(body));
}

ApiRequest commissions() { return get("commissions"); }
ApiRequest transactions() { return get("transactions"); }

ApiRequest listComplaints() { return get("list_complaints"); }

ApiRequest complaintMessages(qint64 complaintId)
{
    return get("complaint_messages", {{"complaint_id", QString::number(complaintId)}});
}

ApiRequest createComplaint(qint64 jobId)
{
    Json body = Json::object();
    body["job_id"] = jobId;
    return post("create_complaint", std::move(body));
}

ApiRequest sendComplaintMessage(qint64 complaintId, const QString &message)
{
    Json body = Json::object();
    body["complaint_id"] = complaintId;
    body["message"] = text(message);
    return post("send_complaint_message", std::move(body));
}

ApiRequest sendComplaintMessageWithFile(qint64 complaintId, const QString &message,
                                        const QString &filePath)
{
    return multipart("send_complaint_message",
                     {{"complaint_id", QString::number(complaintId)}, {"message", message}},
                     filePath, "file");
}

ApiRequest deleteComplaint(qint64 complaintId)
{
    Json body = Json::object();
    body["complaint_id"] = complaintId;
    return post("delete_complaint", std::move(body));
}

// A bare GET to ai_handler returns the chat history; clearChatHistory and jobStatus reach the same
// endpoint and differ only by their action query value.
ApiRequest chatHistory() { return get("ai_handler"); }

ApiRequest sendChatMessage(const QString &message)
{
    Json body = Json::object();
    body["message"] = text(message);
    return post("ai_handler", std::move(body));
}

ApiRequest clearChatHistory() { return get("ai_handler", {{"action", "clear"}}); }

// The probe reuses the banners endpoint without the token, so it can get an answer when the user
// is not signed in.
ApiRequest maintenanceProbe() { return get("banners", {}, false); }

ApiRequest checkUpdate() { return get("check_update", {{"platform", "ios"}}); }

} // namespace Endpoints

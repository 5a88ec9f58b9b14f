#pragma once
// The catalogue of every request the app sends to the back office. Callers build a request
// here and send it with ApiService::send, so addresses, token rules and body keys live in one
// place.
#include "services/api_request.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace Endpoints {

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

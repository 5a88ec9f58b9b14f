#pragma once
#include "services/api_reply.h"
#include "services/endpoints.h"
#include "services/storage_service.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiService;

// The reply to a sign-in call, or why it could not be used. A reply that breaks the
// types the sign-in relies on (no token, a user field of the wrong kind) or a token that
// could not be stored is a failure the caller handles; the reply is then kept only
// for diagnostics.
struct SignInReply {
    ApiReply reply;
    QString failure; // empty when the reply can be used

    bool failed() const { return !failure.isEmpty(); }
};

// The sign-in, one-time-password, profile and logout calls. Holds nothing but the
// back-office client and the stores; every call is built by the endpoint catalogue. Nothing
// throws.
class AuthService {
public:
    // Over `storage` and the client it sends through (required).
    AuthService(StorageService storage, ApiService *api);

    // On success the token is stored (which also moves the last activity time).
    QCoro::Task<SignInReply> login(QString username, QString password);
    QCoro::Task<ApiReply> requestOtp(QString phone);
    // As login, but of the user only the name and the phone are checked.
    QCoro::Task<SignInReply> verifyOtp(QString phone, QString otp);

    QCoro::Task<ApiReply> getProfile();
    QCoro::Task<ApiReply> updatePassword(QString password);
    QCoro::Task<ApiReply> updateUsername(QString username);
    QCoro::Task<ApiReply> updateOtpPhone(QString phone);
    QCoro::Task<ApiReply> uploadProfileImage(QString path);
    QCoro::Task<ApiReply> deleteProfileImage();

    // Clears both stores but for what StorageService::clearAll keeps.
    QCoro::Task<StorageStatus> logout();
    QCoro::Task<bool> isLoggedIn();
    // The token stored now, or nothing.
    QCoro::Task<std::optional<QString>> storedToken();

private:
    enum class UserCheck { Full, NameAndPhone };

    QCoro::Task<ApiReply> send(ApiRequest request);
    QCoro::Task<SignInReply> signIn(ApiRequest request, UserCheck check);
    // Why the reply of a successful sign-in cannot be used; empty when it can.
    static QString signInFault(const Json &reply, UserCheck check);

    StorageService m_storage;
    ApiService *m_api;
};

/*
 * Sends sign-in, one-time-password and profile requests through the API client, and manages the
 * stored token. Most calls forward an endpoint-built request through send unchanged. login and
 * verifyOtp go through signIn, which checks the whole reply with signInFault and only then saves
 * the token, turning a storage error into the failure. Logout, the login state and the token read
 * go to storage alone and send nothing. The client pointer must be non-null when the service is
 * built.
 */
#include "services/auth_service.h"

#include "models/parse_rules.h"
#include "services/api_service.h"

namespace {

// The user fields a sign-in reply must carry as text when it carries them at all.
struct UserField {
    const char *key;
    const char *fallback; // read when the key is absent; may be null
    const char *name;
};

// The fallback is handed to Records::firstPresent only when it is set, so a null fallback is never
// passed on as a key.
const Json *fieldValue(const Json &user, const UserField &field)
{
    return field.fallback ? Records::firstPresent(user, {field.key, field.fallback})
                          : Records::firstPresent(user, {field.key});
}

} // namespace

AuthService::AuthService(StorageService storage, ApiService *api)
    : m_storage(std::move(storage)), m_api(api)
{
    Q_ASSERT(m_api);
}

QCoro::Task<ApiReply> AuthService::send(ApiRequest request)
{
    co_return co_await m_api->send(std::move(request));
}

QString AuthService::signInFault(const Json &reply, UserCheck check)
{
    const auto data = reply.find("data");
    if (data == reply.end() || data->is_null())
        return QStringLiteral("the reply carries no data");
    if (!data->is_object())
        return QStringLiteral("the reply's data is not an object");
    const auto token = data->find("token");
    // An empty token signs nobody in: every later call would be refused.
    if (token == data->end() || token->is_null()
        || (token->is_string() && token->get_ref<const std::string &>().empty()))
        return QStringLiteral("the reply carries no token");
    // A token of another kind, such as a number, is refused rather than converted.
    if (!token->is_string())
        return QStringLiteral("the reply's token is not text");

    const auto user = data->find("user");
    // An absent or null user is no fault: the token alone is enough to sign in.
    if (user == data->end() || user->is_null())
        return {};
    if (!user->is_object())
        return QStringLiteral("the reply's user is not an object");
    static const UserField full[] = {
        {"name", nullptr, "name"},
        {"phone_number", "phone", "phone"},
        {"shop_name", "shop", "shop"},
        {"autofund_code", nullptr, "autofund code"},
    };
    // Full checks all four fields; NameAndPhone checks only the first two, so name and phone must
    // stay first in the table.
    const qsizetype count = check == UserCheck::Full ? std::size(full) : 2;
    for (qsizetype i = 0; i < count; ++i) {
        const Json *value = fieldValue(*user, full[i]);
        // An absent field passes, but a present non-text one fails: "phone_number": 555 gives "the
        // user's phone is not text".
        if (value && !value->is_string())
            return QStringLiteral("the user's %1 is not text").arg(QLatin1String(full[i].name));
    }
    return {};
}

QCoro::Task<SignInReply> AuthService::signIn(ApiRequest request, UserCheck check)
{
    const StorageService storage = m_storage; // the service may go while the call runs
    SignInReply result;
    result.reply = co_await send(std::move(request));
    // A request that did not succeed returns with an empty failure, so callers must test
    // reply.success() as well as failed().
    if (!result.reply.success())
        co_return result;
    // The whole reply is checked before the token is stored, so a reply the caller
    // refuses leaves no sign-in behind.
    result.failure = signInFault(result.reply.map(), check);
    if (result.failed())
        co_return result;
    // signInFault has already shown that data is an object holding a non-empty text token, so at
    // and get do not throw here.
    const Json &token = result.reply.data()->at("token");
    const StorageStatus stored = co_await storage.saveToken(
        QString::fromStdString(token.get<std::string>()));
    // The successful reply stays in the result, but failed() now reports that the token was not
    // stored.
    if (!stored)
        result.failure = stored.error;
    co_return result;
}

QCoro::Task<SignInReply> AuthService::login(QString username, QString password)
{
    co_return co_await signIn(Endpoints::login(username, password), UserCheck::Full);
}

QCoro::Task<ApiReply> AuthService::requestOtp(QString phone)
{
    co_return co_await send(Endpoints::requestOtp(phone));
}

QCoro::Task<SignInReply> AuthService::verifyOtp(QString phone, QString otp)
{
    // The OTP reply is checked more loosely: the shop and the autofund code may be of any kind.
    co_return co_await signIn(Endpoints::verifyOtp(phone, otp), UserCheck::NameAndPhone);
}

QCoro::Task<ApiReply> AuthService::getProfile()
{
    co_return co_await send(Endpoints::getProfile());
}

QCoro::Task<ApiReply> AuthService::updatePassword(QString password)
{
    co_return co_await send(Endpoints::updatePassword(password));
}

QCoro::Task<ApiReply> AuthService::updateUsername(QString username)
{
    co_return co_await send(Endpoints::updateUsername(username));
}

QCoro::Task<ApiReply> AuthService::updateOtpPhone(QString phone)
{
    co_return co_await send(Endpoints::updateOtpPhone(phone));
}

QCoro::Task<ApiReply> AuthService::uploadProfileImage(QString path)
{
    co_return co_await send(Endpoints::uploadProfileImage(path));
}

QCoro::Task<ApiReply> AuthService::deleteProfileImage()
{
    co_return co_await send(Endpoints::deleteProfileImage());
}

QCoro::Task<StorageStatus> AuthService::logout()
{
    // Only the local stores are cleared; no request tells the back office about the logout.
    co_return co_await m_storage.clearAll();
}

QCoro::Task<bool> AuthService::isLoggedIn()
{
    co_return co_await m_storage.isLoggedIn();
}

QCoro::Task<std::optional<QString>> AuthService::storedToken()
{
    co_return co_await m_storage.getToken();
}

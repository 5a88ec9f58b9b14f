#include "providers/auth_provider.h"

#include "models/parse_rules.h"
#include "services/storage_service.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

#include <exception>
#include "utils/detached_task.h"
#include "utils/log.h"

namespace {

// A reply's `message`: present or not, and whether it can be read as text.
struct Message {
    bool readable = true;
    std::optional<QString> text;
};

Message messageOf(const Json &reply)
{
    const Json *value = Records::firstPresent(reply, {"message"});
    if (!value)
        return {};
    if (!value->is_string())
        return {false, std::nullopt};
    return {true, QString::fromStdString(value->get<std::string>())};
}

// A profile whose money figures read "NaN" or "Infinity" is a bad reply: the profile shown
// stays, and its cached copy too.
bool hasShowableAmounts(const UserModel &user)
{
    if (user.hasFiniteAmounts())
        return true;
    qCDebug(lcProviders) << "DEBUG: the profile reply holds an amount that is not a finite number; the profile shown stays";
    return false;
}

QString describe(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

const QString unreadableMessage = QStringLiteral("the reply's message is not text");

// Words of a failed profile reply, letter case counting.
bool isOffline(const QString &message)
{
    return message.contains(QLatin1String("Network error"))
        || message.contains(QLatin1String("Timeout"));
}

bool meansSignedOut(const QString &message)
{
    static const char *const words[] = {"401", "Session Expired", "Unauthorized",
                                        "Invalid application credentials", "disabled"};
    for (const char *word : words) {
        if (message.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// The fields whose change the screens show.
bool shownFieldsDiffer(const UserModel &a, const UserModel &b)
{
    return a.photoLink != b.photoLink || a.currentBalance != b.currentBalance
        || a.limit != b.limit || a.used != b.used || a.name != b.name
        || a.username != b.username;
}

// Nothing for a profile holding a number JSON cannot write: written as null, it would read
// back as 0 at the next start.
std::optional<QString> profileText(const UserModel &user)
{
    const Json json = user.toJson();
    if (!Records::hasJsonForm(json))
        return std::nullopt;
    return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

AuthProvider::AuthProvider(StorageService storage, ApiService *api, QObject *parent)
    : QObject(parent), m_storage(storage), m_authService(std::move(storage), api)
{
    setClock(nullptr);
}

void AuthProvider::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

QVariant AuthProvider::userVariant() const
{
    return m_user ? QVariant::fromValue(*m_user) : QVariant::fromValue(nullptr);
}

QVariant AuthProvider::errorMessageVariant() const { return Records::variantOf(m_errorMessage); }
QVariant AuthProvider::otpMessageVariant() const { return Records::variantOf(m_otpMessage); }
QVariant AuthProvider::otpSentToVariant() const { return Records::variantOf(m_otpSentTo); }

QCoro::Task<bool> AuthProvider::stillSignedInAs(std::optional<QString> token, quint64 session)
{
    if (!token || token->isEmpty() || m_session != session)
        co_return false;
    QPointer<AuthProvider> self(this);
    const std::optional<QString> now = co_await m_authService.storedToken();
    co_return self && m_session == session && now == token;
}

QCoro::Task<bool> AuthProvider::storeProfile(quint64 session)
{
    if (!m_user || m_session != session)
        co_return true;
    QPointer<AuthProvider> self(this);
    const std::optional<QString> json = profileText(*m_user);
    const StorageStatus active = co_await m_storage.updateLastActive();
    if (!self || !active)
        co_return false;
    // Checked again right before the write: the cached profile holds the agent's API key.
    if (m_session != session)
        co_return true;
    if (!json) {
        qCDebug(lcProviders) << "DEBUG: the profile holds a number JSON cannot write; the cached one stays";
        co_return false;
    }
    const StorageStatus saved = co_await m_storage.saveCachedProfile(*json);
    co_return saved.ok();
}

QCoro::Task<void> AuthProvider::loadCachedProfile()
{
    QPointer<AuthProvider> self(this);
    const quint64 session = m_session;
    const std::optional<QString> text = co_await m_storage.getCachedProfile();
    if (!self || !text || m_session != session)
        co_return;
    const Json object = Json::parse(text->toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        co_return;
    auto user = UserModel::fromProfileJson(object);
    if (!user)
        co_return;
    m_user = std::move(user);
    emit changed();
}

QCoro::Task<bool> AuthProvider::checkLoginStatus()
{
    QPointer<AuthProvider> self(this);
    m_isLoading = true;
    emit changed();

    bool failed = false;
    try {
        const quint64 session = m_session;
        const std::optional<QString> token = co_await m_authService.storedToken();
        if (!self)
            co_return false;
        if (token && !token->isEmpty()) {
            const std::optional<qint64> lastActive = co_await m_storage.getLastActive();
            if (!self)
                co_return false;
            const qint64 now = m_clock();
            const bool remember = co_await m_storage.shouldRememberMe();
            if (!self)
                co_return false;
            if (!remember || (lastActive && now - *lastActive > maxIdleMs)) {
                co_await logout();
                if (!self)
                    co_return false;
                m_isLoading = false;
                emit changed();
                co_return false;
            }

            const StorageStatus active = co_await m_storage.updateLastActive();
            if (!self)
                co_return false;
            if (!active) {
                qCDebug(lcProviders).noquote() << "DEBUG: sign-in check could not store the activity time:" << active.error;
                failed = true;
            } else {
                const ApiReply reply = co_await m_authService.getProfile();
                if (!self)
                    co_return false;
                const bool current = co_await stillSignedInAs(token, session);
                if (!self)
                    co_return false;
                const Json *data = reply.data();
                if (!current) {
                    // Signed out or in as someone else meanwhile: the reply is not ours.
                } else if (reply.success() && data) {
                    auto user = UserModel::fromProfileJson(*data);
                    if (!user) {
                        failed = true;
                    } else if (!hasShowableAmounts(*user)) {
                        // Still signed in: only the figures are bad, so the saved profile shows.
                        m_isAuthenticated = true;
                        co_await loadCachedProfile();
                        if (!self)
                            co_return false;
                    } else {
                        m_user = std::move(user);
                        m_isAuthenticated = true;
                        failed = !(co_await storeProfile(session));
                        if (!self)
                            co_return false;
                    }
                } else {
                    const Json *message = reply.value("message");
                    const QString text = message ? Records::textForm(*message) : QString();
                    // Offline goes first: a message with both kinds of words counts as offline.
                    if (isOffline(text)) {
                        m_isAuthenticated = true;
                        co_await loadCachedProfile();
                    } else if (meansSignedOut(text)) {
                        co_await logout();
                        if (!self)
                            co_return false;
                        m_isAuthenticated = false;
                    } else {
                        m_isAuthenticated = true;
                        co_await loadCachedProfile();
                    }
                    if (!self)
                        co_return false;
                }
            }
        }
    } catch (const std::exception &e) {
        qCDebug(lcProviders).noquote() << "DEBUG: sign-in check failed:" << describe(e);
        failed = true;
    }
    if (!self)
        co_return false;
    if (failed) {
        co_await loadCachedProfile();
        if (!self)
            co_return false;
    }
    m_isLoading = false;
    emit changed();
    co_return m_isAuthenticated;
}

QCoro::Task<bool> AuthProvider::login(QString username, QString password, bool rememberMe)
{
    return signIn(SignInKind::Password, std::move(username), std::move(password), rememberMe);
}

QCoro::Task<bool> AuthProvider::verifyOtp(QString phone, QString otp, bool rememberMe)
{
    return signIn(SignInKind::Otp, std::move(phone), std::move(otp), rememberMe);
}

QCoro::Task<bool> AuthProvider::signIn(SignInKind kind, QString id, QString secret, bool rememberMe)
{
    const bool byPassword = kind == SignInKind::Password;
    const QString fallback = byPassword ? QStringLiteral("Login failed")
                                        : QStringLiteral("OTP verification failed");
    const QString prefix = byPassword ? QStringLiteral("An unexpected error occurred: ")
                                      : QStringLiteral("Verification error: ");
    QPointer<AuthProvider> self(this);
    m_isLoading = true;
    m_errorMessage.reset();
    emit changed();

    bool signedIn = false;
    try {
        // Kept whatever the outcome.
        const StorageStatus remembered = co_await m_storage.setRememberMe(rememberMe);
        if (!self)
            co_return false;
        if (!remembered) {
            m_errorMessage = prefix + remembered.error;
        } else {
            SignInReply result;
            if (byPassword)
                result = co_await m_authService.login(id, secret);
            else
                result = co_await m_authService.verifyOtp(id, secret);
            if (!self)
                co_return false;
            if (result.failed()) {
                m_errorMessage = prefix + result.failure;
            } else if (result.reply.success()) {
                m_isAuthenticated = true;
                signedIn = true;
                const Json *user = Records::firstPresent(*result.reply.data(), {"user"});
                std::optional<UserModel> parsed;
                if (user)
                    parsed = UserModel::fromProfileJson(*user);
                // A user record with bad figures is left to the profile fetch below.
                if (parsed && !hasShowableAmounts(*parsed)) {
                    parsed.reset();
                    user = nullptr;
                }
                if (user && !parsed) {
                    m_errorMessage = prefix + QStringLiteral("the user record could not be read");
                } else {
                    if (parsed)
                        m_user = std::move(parsed);
                    co_await refreshProfile();
                    if (!self)
                        co_return false;
                }
            } else {
                const Message message = messageOf(result.reply.map());
                m_errorMessage = message.readable ? message.text.value_or(fallback)
                                                  : prefix + unreadableMessage;
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        m_errorMessage = prefix + describe(e);
    }
    m_isLoading = false;
    emit changed();
    co_return signedIn;
}

QCoro::Task<bool> AuthProvider::requestOtp(QString phone)
{
    const QString prefix = QStringLiteral("Connection error: ");
    QPointer<AuthProvider> self(this);
    m_isLoading = true;
    m_errorMessage.reset();
    m_otpMessage.reset();
    m_otpSentTo.reset();
    emit changed();

    bool sent = false;
    try {
        const ApiReply reply = co_await m_authService.requestOtp(phone);
        if (!self)
            co_return false;
        const Message message = messageOf(reply.map());
        if (!message.readable) {
            m_errorMessage = prefix + unreadableMessage;
        } else if (reply.success()) {
            sent = true;
            m_otpMessage = message.text;
            const Json *data = reply.data();
            // A data that is not an object names no destination.
            if (const Json *sentTo = data ? Records::firstPresent(*data, {"sent_to"}) : nullptr)
                m_otpSentTo = Records::textForm(*sentTo);
        } else {
            m_errorMessage = message.text.value_or(QStringLiteral("Failed to send OTP"));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        sent = false;
        m_errorMessage = prefix + describe(e);
    }
    m_isLoading = false;
    emit changed();
    co_return sent;
}

QCoro::Task<void> AuthProvider::refreshProfile()
{
    QPointer<AuthProvider> self(this);
    try {
        const quint64 session = m_session;
        const std::optional<QString> token = co_await m_authService.storedToken();
        if (!self)
            co_return;
        const ApiReply reply = co_await m_authService.getProfile();
        if (!self)
            co_return;
        const Json *data = reply.data();
        if (!reply.success() || !data)
            co_return;
        // A reply that comes after a logout, or for a token since replaced, is dropped.
        const bool current = co_await stillSignedInAs(token, session);
        if (!self || !current)
            co_return;
        auto user = UserModel::fromProfileJson(*data);
        if (!user || !hasShowableAmounts(*user))
            co_return;
        const bool changedFields = !m_user || shownFieldsDiffer(*m_user, *user);
        m_user = std::move(user);
        // Every 30 s brings the same profile: what the stores hold already is not written
        // again, and the activity time moves at most every five minutes, which the 10-day
        // rule cannot notice.
        const std::optional<QString> json = profileText(*m_user);
        const std::optional<qint64> lastActive = co_await m_storage.getLastActive();
        if (!self)
            co_return;
        constexpr qint64 activeStep = 5 * 60 * 1000;
        const qint64 since = lastActive ? m_clock() - *lastActive : -1;
        bool stored = true;
        if (since < 0 || since >= activeStep) {
            stored = bool(co_await m_storage.updateLastActive());
            if (!self)
                co_return;
        }
        // Checked right before the write: the cached profile holds the agent's API key.
        if (!json) {
            // A number JSON cannot write: the cached profile before it stays.
            stored = false;
        } else if (stored && m_session == session) {
            const std::optional<QString> held = co_await m_storage.getCachedProfile();
            if (!self)
                co_return;
            if (held != json && m_session == session)
                stored = bool(co_await m_storage.saveCachedProfile(*json));
            if (!self)
                co_return;
        }
        if (!stored)
            qCDebug(lcProviders) << "DEBUG: the refreshed profile could not be stored";
        if (changedFields)
            emit changed();
    } catch (const std::exception &e) {
        qCDebug(lcProviders).noquote() << "DEBUG: profile refresh failed:" << describe(e);
    }
}

QCoro::Task<ChangeResult> AuthProvider::updatePassword(QString password, ChangeAsker asker)
{
    return changeProfile(ProfileChange::Password, std::move(password), std::move(asker));
}

QCoro::Task<ChangeResult> AuthProvider::updateUsername(QString username, ChangeAsker asker)
{
    return changeProfile(ProfileChange::Username, std::move(username), std::move(asker));
}

QCoro::Task<ChangeResult> AuthProvider::updateOtpPhone(QString phone, ChangeAsker asker)
{
    return changeProfile(ProfileChange::OtpPhone, std::move(phone), std::move(asker));
}

QCoro::Task<ChangeResult> AuthProvider::uploadProfileImage(QString path, ChangeAsker asker)
{
    return changeProfile(ProfileChange::UploadImage, std::move(path), std::move(asker));
}

QCoro::Task<ChangeResult> AuthProvider::deleteProfileImage(ChangeAsker asker)
{
    return changeProfile(ProfileChange::DeleteImage, {}, std::move(asker));
}

QCoro::Task<ChangeResult> AuthProvider::changeProfile(ProfileChange change, QString value, ChangeAsker asker)
{
    QPointer<AuthProvider> self(this);
    const quint64 session = m_session;
    m_isLoading = true;
    emit changed();

    ChangeResult result;
    ApiReply reply;
    try {
        std::optional<QString> fallback;
        switch (change) {
        case ProfileChange::Password:
            reply = co_await m_authService.updatePassword(value);
            fallback = QStringLiteral("Failed to update password");
            break;
        case ProfileChange::Username:
            reply = co_await m_authService.updateUsername(value);
            fallback = QStringLiteral("Failed to update username");
            break;
        case ProfileChange::OtpPhone:
            reply = co_await m_authService.updateOtpPhone(value);
            fallback = QStringLiteral("Failed to update OTP verification number");
            break;
        case ProfileChange::UploadImage:
            reply = co_await m_authService.uploadProfileImage(value);
            fallback = QStringLiteral("Upload failed");
            break;
        case ProfileChange::DeleteImage:
            reply = co_await m_authService.deleteProfileImage();
            break;
        }
        if (!self)
            co_return result;
        result.end = changeEndOf(reply);
        // The failure texts and the profile belong to the agent who asked.
        const bool current = session == m_session;
        if (result.end == ChangeEnd::Unknown) {
            reply = toldAsUnknown(reply, change == ProfileChange::Password ? ChangeCheck::password
                                                                            : ChangeCheck::profile);
            // A change the server may have made shows in the profile, asked for at once.
            if (current)
                Tasks::detach(refreshProfile(), "refreshProfile");
        } else if (result.done()) {
            // A new password changes nothing the profile shows.
            if (change != ProfileChange::Password && current) {
                co_await refreshProfile();
                if (!self)
                    co_return result;
            }
        } else if (fallback && current) {
            // A message that is not text cannot be shown: the fixed text stands in.
            const Message message = messageOf(reply.map());
            m_errorMessage = message.readable ? message.text.value_or(*fallback) : *fallback;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return result;
        qCDebug(lcProviders).noquote() << "DEBUG: profile change failed:" << describe(e);
        result.end = ChangeEnd::NotDone;
    }
    m_isLoading = false;
    emit changed();
    const QString failure = result.end == ChangeEnd::NotDone ? m_errorMessage.value_or(QString()) : QString();
    tellChange(asker, reply, failure, session == m_session);
    co_return result;
}

void AuthProvider::setBeforeSignOut(QObject *owner, SignOutStep step)
{
    m_beforeSignOutOwner = owner;
    m_beforeSignOut = std::move(step);
}

QCoro::Task<void> AuthProvider::logout()
{
    ++m_session;
    QPointer<AuthProvider> self(this);
    if (m_beforeSignOutOwner && m_beforeSignOut) {
        const SignOutStep step = m_beforeSignOut;
        try {
            co_await step();
        } catch (const std::exception &e) {
            qCDebug(lcProviders).noquote() << "DEBUG: the work before sign-out failed:" << describe(e);
        }
        if (!self)
            co_return;
    }
    ++m_signingOut;
    const StorageStatus cleared = co_await m_authService.logout();
    if (!cleared)
        qCDebug(lcProviders).noquote() << "DEBUG: logout could not clear every stored value:" << cleared.error;
    if (!self)
        co_return;
    --m_signingOut;
    m_user.reset();
    m_isAuthenticated = false;
    m_errorMessage.reset();
    emit changed();
}

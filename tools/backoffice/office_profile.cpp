// One-time-password sign-in and the profile changes (login and get_profile are in
// account_endpoints.cpp).
#include "office_common.h"
#include "office_pictures.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace {

// One outstanding code: the agent it signs in, when it lapses and how many wrong codes have been
// tried against it.
struct PendingOtp {
    QString agent;
    QString code;
    QDateTime expires;
    int attempts = 0;
};

struct OtpState {
    // Keyed by nationalDigits, so "0771234567" and "+94 77 123 4567" share one entry; a new
    // request replaces the old one, which also resets its attempts.
    QHash<QString, PendingOtp> byPhone; // by the last nine digits
};

// A code lives 300 seconds, and the fifth wrong code throws it away.
constexpr int otpSeconds = 300;
constexpr int otpAttempts = 5;

// The last nine digits name a Sri Lankan number whatever its prefix (0, 94, +94).
QString nationalDigits(const QString &number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    // "+94 77 123 4567" collects "94771234567" and keeps "771234567". Fewer than nine digits gives
    // an empty string, which callers take as no number.
    return digits.size() >= 9 ? digits.right(9) : QString();
}

QString profileText(const Agent &agent, const char *key)
{
    // Missing or non-text keys read as empty.
    return officeText(agent.profile.value(key, Json())).value_or(QString());
}

// The agent whose number or OTP number this is.
const Agent *agentByPhone(BackOffice &bo, const QString &number)
{
    const QString digits = nationalDigits(number);
    if (digits.isEmpty())
        return nullptr;
    // Either the contact number or the OTP number can match; the first agent in bo.agents() order
    // wins.
    for (const Agent &a : bo.agents())
        if (nationalDigits(profileText(a, "phone_number")) == digits
            || nationalDigits(profileText(a, "otp_phone")) == digits)
            return &a;
    return nullptr;
}

QString masked(const QString &number)
{
    // "0771234567" shows as "077****567"; anything under seven characters is not shown at all.
    return number.size() < 7 ? QStringLiteral("your number")
                             : number.left(3) + QStringLiteral("****") + number.right(3);
}

ServerReply requestOtp(BackOffice &bo, const Call &call)
{
    const QString number = officeText(officeValue(call, "phone")).value_or(QString()).trimmed();
    const Agent *agent = agentByPhone(bo, number);
    if (!agent)
        return BackOffice::fail("No account is registered with this number");
    PendingOtp otp;
    otp.agent = agent->username;
    // A fixed code from the environment makes scripted runs repeatable.
    otp.code = qEnvironmentVariable("TOVIX_DEMO_OTP");
    // When the variable is set, its value is the code as given and it is never printed.
    const bool generated = otp.code.isEmpty();
    // A fresh code is six digits, 100000 to 999999.
    if (generated)
        otp.code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    otp.expires = QDateTime::currentDateTimeUtc().addSecs(otpSeconds);
    // Stored under the digits of the number the caller typed, which may be either of the agent's
    // two numbers.
    bo.state<OtpState>().byPhone.insert(nationalDigits(number), otp);

    // The OTP number wins over the contact number for where the code is said to go.
    QString to = profileText(*agent, "otp_phone");
    if (to.isEmpty())
        to = profileText(*agent, "phone_number");
    // This back office has no SMS gateway: its own console stands in for the phone.
    if (generated && !bo.options().quiet) {
        std::printf("tovix_backoffice: one-time password for %s is %s\n", qPrintable(masked(to)),
                    qPrintable(otp.code));
        std::fflush(stdout);
    }
    return BackOffice::ok({{"sent_to", masked(to).toStdString()}, {"expires_in", otpSeconds}},
                          "OTP sent successfully to your registered mobile number");
}

ServerReply verifyOtp(BackOffice &bo, const Call &call)
{
    const QString number = officeText(officeValue(call, "phone")).value_or(QString()).trimmed();
    const QString code = officeText(officeValue(call, "otp")).value_or(QString()).trimmed();
    auto &pending = bo.state<OtpState>().byPhone;
    const auto it = pending.find(nationalDigits(number));
    // An unknown number and a lapsed code get the same 401. A lapsed entry stays stored until a
    // new request replaces it.
    if (it == pending.end() || it->expires < QDateTime::currentDateTimeUtc())
        return BackOffice::fail("OTP expired. Please request a new one.", 401);
    if (!constantTimeEquals(code.toUtf8(), it->code.toUtf8())) {
        // The fifth wrong code erases the entry, so later tries get the expired message until a
        // new code is requested.
        if (++it->attempts >= otpAttempts)
            pending.erase(it);
        return BackOffice::fail("Invalid OTP. Please try again.", 401);
    }
    const QString username = it->agent;
    // Erased before the token is issued, so each code signs in once.
    pending.erase(it);
    const Agent *agent = bo.agent(username);
    // The account may have gone between the request and the verify.
    if (!agent)
        return BackOffice::fail("No account is registered with this number");
    const QString token = bo.tokens().issue(agent->username);
    return BackOffice::ok({{"token", token.toStdString()}, {"user", agent->profile}},
                          "OTP verified successfully");
}

ServerReply updateProfile(BackOffice &bo, const Call &call)
{
    Agent *agent = bo.agent(*call.agent);
    const QString action = officeText(officeValue(call, "action")).value_or(QString());
    if (action == QLatin1String("update_password")) {
        const QString pass = officeText(officeValue(call, "password")).value_or(QString());
        // Any string of six or more characters is accepted and stored as given.
        if (pass.size() < 6)
            return BackOffice::fail("Password must be at least 6 characters");
        agent->password = pass;
        return BackOffice::ok(nullptr, "Password updated successfully");
    }
    if (action == QLatin1String("update_username")) {
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9._]{3,30}$"));
        const QString name = officeText(officeValue(call, "username")).value_or(QString()).trimmed();
        if (!valid.match(name).hasMatch())
            return BackOffice::fail("Username must be 3 to 30 letters, digits, dots or underscores");
        // The sign-in name stays the account key; this is the name shown on the profile.
        agent->profile["username"] = name.toStdString();
        return BackOffice::ok(nullptr, "Username updated successfully");
    }
    // Taken only when no action is given and otp_phone is present and not null.
    if (action.isEmpty() && !officeValue(call, "otp_phone").is_null()) {
        const QString number = officeText(officeValue(call, "otp_phone")).value_or(QString()).trimmed();
        // An empty number takes the OTP number away: codes go to the contact number again.
        if (number.isEmpty()) {
            agent->profile["otp_phone"] = nullptr;
            return BackOffice::ok(nullptr, "OTP verification number removed");
        }
        // At least nine digits are needed. The number is kept as typed and compared through
        // nationalDigits later.
        if (nationalDigits(number).isEmpty())
            return BackOffice::fail("Please enter a valid mobile number");
        agent->profile["otp_phone"] = number.toStdString();
        return BackOffice::ok(nullptr, "OTP verification number updated");
    }
    return BackOffice::fail("Nothing to update");
}

ServerReply profileImage(BackOffice &bo, const Call &call)
{
    Agent *agent = bo.agent(*call.agent);
    // A call that is not multipart can only remove the picture, and only with action "remove".
    if (!call.isMultipart()) {
        if (officeText(officeValue(call, "action")) != QStringLiteral("remove"))
            return BackOffice::fail("No image was sent");
        agent->profile["profile_image"] = nullptr;
        return BackOffice::ok(nullptr, "Profile image removed");
    }
    const auto file = officeFile(call);
    // The part must be named "image" and hold bytes.
    if (!file || file->field != QLatin1String("image") || file->bytes.isEmpty())
        return BackOffice::fail("Please choose an image to upload");
    // Only the stated type is checked here; officeStoreUpload then keeps any image type except
    // SVG.
    if (!file->contentType.startsWith(QLatin1String("image/")))
        return BackOffice::fail("Only JPG, PNG, WEBP or GIF images are allowed");
    const QString stored = officeStoreUpload(bo, *file);
    if (stored.isEmpty())
        return BackOffice::fail("The picture could not be stored", 500);
    // Stored as an absolute address: officeBase in front of the "/uploads/..." path.
    const QString url = officeBase(bo) + stored;
    agent->profile["profile_image"] = url.toStdString();
    return BackOffice::ok({{"profile_image", url.toStdString()}}, "Profile image updated");
}

} // namespace

BACKOFFICE_ENDPOINTS(addProfileEndpoints)
{
    // The two OTP steps come before sign-in, so they take no token; the profile changes need one.
    bo.addEndpoint("request_otp", Method::Post, TokenRule::Ignored, requestOtp);
    bo.addEndpoint("verify_otp", Method::Post, TokenRule::Ignored, verifyOtp);
    bo.addEndpoint("update_profile", Method::Post, TokenRule::Required, updateProfile);
    bo.addEndpoint("upload_profile_image", Method::Post, TokenRule::Required, profileImage);
}

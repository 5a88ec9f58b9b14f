// Sign-in and the agent's profile.
#include "backoffice.h"

#include <QRandomGenerator>

namespace {
// Returns twice as many hex characters as bytes asked for: 20 bytes give 40 characters, each byte
// drawn from the system generator in 0..255.
QString randomHex(int bytes)
{
    // The uninitialized buffer is overwritten in full by the loop below.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

Json sampleProfile(const QString &username)
{
    Json p = Json::object();
    p["name"] = "Nimal Perera";
    p["phone_number"] = "0771234567";
    p["shop_name"] = "Perera Communication";
    // No auto-fund code yet: the first generate_autofund call makes one.
    p["autofund_code"] = nullptr;
    p["balance_amount"] = "25450.75";
    p["total_purchased"] = "180000.00";
    p["total_utilized"] = "154549.25";
    p["scheme_name"] = "Standard Retailer";
    p["nic"] = "199012345678";
    p["address"] = "12 Galle Road";
    p["full_name"] = "Nimal Sanjeewa Perera";
    p["city"] = "Colombo";
    p["district"] = "Colombo";
    p["province"] = "Western";
    p["demo_bal"] = "0";
    p["limit"] = "50000";
    p["used"] = "12500";
    p["username"] = username.toStdString();
    p["profile_image"] = nullptr;
    p["api_enabled"] = "1";
    // The key is drawn anew on every sampleProfile call: tvx_ followed by 40 hex characters.
    p["api_key"] = ("tvx_" + randomHex(20)).toStdString();
    p["api_ips"] = "127.0.0.1";
    p["otp_phone"] = "0771234567";
    return p;
}
} // namespace

BACKOFFICE_ENDPOINTS(addAccountEndpoints)
{
    const BackOfficeOptions &o = bo.options();
    // The sample agent exists only when both a username and a password were given; insert replaces
    // an earlier account of the same name.
    if (!o.agentUsername.isEmpty() && !o.agentPassword.isEmpty())
        bo.agents().insert(o.agentUsername, {o.agentUsername, o.agentPassword, sampleProfile(o.agentUsername)});

    bo.addEndpoint("login", Method::Post, TokenRule::Ignored, [](BackOffice &bo, const Call &call) {
        const auto username = call.text("username");
        const auto password = call.text("password");
        if (!username || !password || username->isEmpty() || password->isEmpty())
            return BackOffice::fail("Username and password are required", 400);
        const Agent *agent = bo.agent(*username);
        // Compare against something even for an unknown name, so both cases take as long.
        const QByteArray expected = agent ? agent->password.toUtf8() : QByteArray(32, '\0');
        // The !agent test follows the comparison, so the comparison runs whatever the name; agent
        // is dereferenced only once both tests pass.
        if (!constantTimeEquals(password->toUtf8(), expected) || !agent)
            return BackOffice::fail("Invalid username or password", 401);
        // The token is tied to the username, which handle() maps back to this agent for Required
        // and Optional endpoints.
        const QString token = bo.tokens().issue(agent->username);
        return BackOffice::ok({{"token", token.toStdString()}, {"user", agent->profile}}, "Login successful");
    });

    bo.addEndpoint("get_profile", Method::Get, TokenRule::Required, [](BackOffice &bo, const Call &call) {
        // call.agent is set and names an existing agent here: for a Required route handle() drops
        // tokens of unknown agents and refuses the call when none is left.
        return BackOffice::ok(bo.agent(*call.agent)->profile);
    });
}

// Interface settings, notices, banners, the sales target, the auto-fund code, the
// operator catalogue with its packages, and the update check.
#include "office_common.h"
#include "office_state.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Shorthand for the std::string the JSON values need.
std::string str(const QString &s) { return s.toStdString(); }

QString picture(const QString &base, const QString &path)
{
    // Picture URLs sit under /images/ of the base: picture(base, "banners/1.png") is base +
    // "/images/banners/1.png".
    return base + QStringLiteral("/images/") + path;
}

ServerReply uiSettings(BackOffice &, const Call &)
{
    Json d = Json::object();
    // Writes eleven keys named after the prefix, e.g. light_category_icon_size; separator_enabled
    // and separator_width_pct go out as strings while the other numbers stay numbers.
    auto grid = [&d](const std::string &p, double icon, const char *weight, const char *shape,
                     const char *color, double opacity, double width, double height,
                     bool separator, const char *separatorColor) {
        d[p + "_icon_size"] = icon;
        d[p + "_font_weight"] = weight;
        d[p + "_container_shape"] = shape;
        d[p + "_container_color"] = color;
        d[p + "_container_opacity"] = opacity;
        d[p + "_card_width"] = width;
        d[p + "_card_height"] = height;
        d[p + "_separator_enabled"] = separator ? "1" : "0";
        d[p + "_separator_width_pct"] = "80";
        d[p + "_separator_thickness"] = 1;
        d[p + "_separator_color"] = separatorColor;
    };
    // Four grids of eleven keys (light and dark, category and provider) plus two headers of
    // thirteen give 70 keys in all.
    grid("light_category", 58, "w600", "rounded", "#FFFFFF", 1, 80, 100, false, "#EEEEEE");
    grid("light_provider", 64, "w500", "circle", "#FFFFFF", 1, 90, 110, true, "#EEEEEE");
    grid("dark_category", 58, "w600", "rounded", "#1E1E1E", 1, 80, 100, false, "#333333");
    grid("dark_provider", 64, "w500", "circle", "#1E1E1E", 0.9, 90, 110, true, "#333333");
    // Thirteen keys per prefix; show_title is the string "1" while divider_enabled is a JSON
    // boolean.
    auto header = [&d](const std::string &p, const char *color, const char *divider) {
        d[p + "_logo_size"] = 80;
        d[p + "_logo_width"] = 96;
        d[p + "_logo_height"] = 80;
        d[p + "_logo_margin_top"] = 8;
        d[p + "_logo_margin_bottom"] = 8;
        d[p + "_show_title"] = "1";
        d[p + "_container_shape"] = "rounded";
        d[p + "_container_color"] = color;
        d[p + "_container_opacity"] = 1;
        d[p + "_divider_enabled"] = true;
        d[p + "_divider_color"] = divider;
        d[p + "_divider_width"] = 40;
        d[p + "_divider_thickness"] = 3;
    };
    header("light_recharge", "#FFFFFF", "#FF6B35");
    header("dark_recharge", "#1E1E1E", "#FF6B35");
    return BackOffice::ok(std::move(d));
}

ServerReply target(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    double progress = state.targetBase;
    // Progress is rebuilt on every call from targetBase plus the successful recharges marked
    // ownAgent and made on or after targetStart. With a base of 120000 and two such recharges of
    // 20000, progress is 160000, remaining is 0 and is_achieved is true.
    for (const auto &r : state.recharges)
        if (r.ownAgent && r.status == QLatin1String("success") && r.created >= state.targetStart)
            progress += r.amount;
    const double goal = 150000;
    const QDate start = state.targetStart.date();
    Json t = Json::object();
    t["has_target"] = true;
    t["id"] = 12;
    // The name follows the start's month, written as a full month name.
    t["name"] = str(start.toString(QStringLiteral("MMMM")) + QStringLiteral(" Sales Drive"));
    t["description"] = "Sell Rs. 150,000 of recharges this month to earn a cash bonus.";
    t["target_amount"] = str(OfficeState::money(goal));
    t["progress"] = str(OfficeState::money(progress));
    // Clamped so that overshooting the goal shows 0 remaining rather than a negative amount.
    t["remaining"] = str(OfficeState::money(std::max(0.0, goal - progress)));
    t["benefit_type"] = "cash";
    t["benefit_value"] = "2500.00";
    t["benefit_description"] = "Rs. 2,500 bonus credited to your balance";
    t["start_date"] = str(start.toString(Qt::ISODate));
    // The end falls a month after the start less a day, which is the month's last day when the
    // start is the 1st.
    t["end_date"] = str(start.addMonths(1).addDays(-1).toString(Qt::ISODate));
    t["is_achieved"] = progress >= goal;
    return BackOffice::ok(std::move(t));
}

ServerReply autofund(BackOffice &bo, const Call &call)
{
    OfficeState &state = officeState(bo, call);
    // The code is made once and kept in the state, so later calls return the same one.
    if (state.autofundCode.isEmpty())
        state.autofundCode = QStringLiteral("TVX%1").arg(
            QRandomGenerator::global()->bounded(10000, 99999));
    Json d = Json::object();
    d["code"] = str(state.autofundCode);
    // call.agent is set because the route is Required; the profile is synced after the code may
    // have just been made.
    officeSyncProfile(bo, *call.agent);
    return BackOffice::ok(d, QStringLiteral("Quote this code as the reference of your bank transfer"));
}

ServerReply imageBanners(BackOffice &bo, const Call &)
{
    const QString base = officeBase(bo);
    Json list = Json::array();
    // Only the first banner links anywhere; the other two carry a null click_url.
    list.push_back({{"id", 1}, {"image_url", str(picture(base, "banners/1.png"))},
                    {"click_url", str(base + "/offers/data")}});
    list.push_back({{"id", 2}, {"image_url", str(picture(base, "banners/2.png"))},
                    {"click_url", nullptr}});
    list.push_back({{"id", 3}, {"image_url", str(picture(base, "banners/3.png"))},
                    {"click_url", nullptr}});
    return BackOffice::ok(std::move(list));
}

// The inbox's times count back from the office's start, so every call lists the same
// messages (a real inbox does not move its messages with the clock).
struct InboxClock {
    // Fixed when BackOffice::state first builds the clock, at the first notifications call, and
    // never moved afterwards.
    QDateTime start = QDateTime::currentDateTime();
};

ServerReply notifications(BackOffice &bo, const Call &)
{
    const QDateTime now = bo.state<InboxClock>().start;
    auto note = [&](int id, const char *message, const char *type, int hoursAgo) {
        // Each note is dated hoursAgo before that start: 20 hours gives start minus 72000 seconds,
        // used for both created_at and sent_at.
        const QString at = OfficeState::stamp(now.addSecs(-hoursAgo * 3600));
        return Json{{"id", id}, {"message", message}, {"status", "sent"}, {"type", type},
                    {"created_at", str(at)}, {"sent_at", str(at)}};
    };
    Json list = Json::array();
    list.push_back(note(58, "Hutch data packages are now available in the app.", "broadcast", 3));
    list.push_back(note(57, "Dialog reloads may be delayed tonight from 11.00 PM to 1.00 AM for operator maintenance.", "alert", 20));
    list.push_back(note(55, "Your fund request FR-312 was credited. Thank you!", "personal", 50));
    list.push_back(note(51, "Poya day: bank transfers made today are credited tomorrow morning.", "broadcast", 120));
    return BackOffice::ok(std::move(list));
}

ServerReply banners(BackOffice &, const Call &call)
{
    Json list = Json::array();
    // The two banners differ in border_size type: the string "0" here, the number 1 in the next.
    list.push_back({{"id", 7}, {"message", "Dialog reloads may be delayed by up to 10 minutes tonight."},
                    {"text_color", "#ffffff"}, {"bg_color", "#dc3545"},
                    {"border_color", "#000000"}, {"border_size", "0"}});
    list.push_back({{"id", 8}, {"message", "New: Hutch data packages. Earn 4% on every Hutch reload!"},
                    {"text_color", "#ffffff"}, {"bg_color", "#198754"},
                    {"border_color", "#0f5132"}, {"border_size", 1}});
    // Without a signed-in token this is the maintenance screen's probe: the service is up.
    const QString message = call.agent ? QString() : QStringLiteral("System is online");
    // Under the Optional rule a caller whose token is invalid or names an unknown agent also has
    // no agent, so it too gets the online message.
    return BackOffice::ok(std::move(list), message);
}

ServerReply providers(BackOffice &bo, const Call &)
{
    Json list = Json::array();
    // One entry per provider, in the order officeProviders gives them, each built by providerJson
    // against this office's base URL.
    for (const auto &p : officeProviders())
        list.push_back(OfficeState::providerJson(p, officeBase(bo)));
    return BackOffice::ok(std::move(list));
}

ServerReply categories(BackOffice &bo, const Call &)
{
    const QString base = officeBase(bo);
    Json list = Json::array();
    // Each category has a light and a dark logo, e.g. mobile gives categories/mobile.png and
    // categories/mobile-dark.png, plus the name of a fallback icon.
    auto add = [&](const char *name, const char *file, const char *icon) {
        list.push_back({{"name", name},
                        {"logo_url", str(picture(base, QStringLiteral("categories/%1.png").arg(file)))},
                        {"logo_url_dark", str(picture(base, QStringLiteral("categories/%1-dark.png").arg(file)))},
                        {"fallback_logo", icon}});
    };
    add("Prepaid Mobile", "mobile", "phone_android");
    add("Landline", "landline", "phone");
    add("DTH/TV", "tv", "tv");
    add("Utility Bills", "utility", "receipt_long");
    return BackOffice::ok(std::move(list));
}

Json package(const QString &base, const char *name, const char *type, double amount,
             const char *validity, const char *anytime, const char *day, const char *night,
             const char *bonus, std::vector<const char *> social, int anyMinutes,
             int ownMinutes, int sms, bool unlimitedLocal)
{
    // Social media go by key ("whatsapp", "fb"); the app draws their marks itself.
    Json logos = Json::array();
    for (const char *s : social)
        logos.push_back(s);
    // A null pointer becomes JSON null, so absent data allowances come out as null rather than as
    // an empty string.
    auto opt = [](const char *v) { return v ? Json(v) : Json(nullptr); };
    // free_min_any is sent as a string while free_min_local and the SMS counts are numbers;
    // unlimited_social is 1 exactly when social keys were given.
    return Json{{"package_name", name},
                {"package_type", type},
                {"amount", str(OfficeState::money(amount))},
                {"validity", validity},
                {"anytime_data", opt(anytime)},
                {"day_time_data", opt(day)},
                {"night_time_data", opt(night)},
                {"special_data", opt(bonus)},
                {"social_media_logos", logos},
                {"calls_unlimited_any", 0},
                {"calls_unlimited_local", unlimitedLocal ? 1 : 0},
                {"free_min_any", str(QString::number(anyMinutes))},
                {"free_min_local", ownMinutes},
                {"sms_any", sms},
                {"sms_local", 0},
                {"unlimited_social", social.empty() ? 0 : 1},
                {"others", nullptr}};
}

ServerReply packages(BackOffice &bo, const Call &call)
{
    const QString base = officeBase(bo);
    const QString code = officeText(officeValue(call, "provider_code")).value_or(QString());
    const OfficeProvider *p = OfficeState::provider(code);
    // An unknown code fails with HTTP 200 and success false, fail's default status.
    if (!p)
        return BackOffice::fail(QStringLiteral("Unknown provider"));
    Json list = Json::array();
    const QString c = p->code;
    // A known code outside these four branches yields an empty list, still a success.
    if (c == QLatin1String("DIA")) {
        list.push_back(package(base, "Anytime 1.5GB", "DATA", 199, "7 Days", "1.5GB", nullptr, nullptr, nullptr, {}, 0, 0, 0, false));
        list.push_back(package(base, "Blaster 12GB", "DATA", 998, "30 Days", "6GB", nullptr, "6GB", "WhatsApp free", {"whatsapp", "youtube"}, 0, 0, 0, false));
        list.push_back(package(base, "Combo 1490", "COMBO", 1490, "30 Days", "20GB", nullptr, nullptr, nullptr, {"whatsapp", "facebook"}, 500, 2000, 200, true));
    } else if (c == QLatin1String("MOB")) {
        list.push_back(package(base, "Mobitel Data 350", "DATA", 350, "21 Days", "4GB", nullptr, "2GB", nullptr, {}, 0, 0, 0, false));
        list.push_back(package(base, "Non-Stop 1250", "COMBO", 1250, "30 Days", "15GB", nullptr, nullptr, "Zoom 5GB", {"whatsapp", "zoom"}, 300, 3000, 100, true));
        list.push_back(package(base, "Voice 99", "VOICE", 99, "7 Days", nullptr, nullptr, nullptr, nullptr, {}, 60, 300, 50, false));
    } else if (c == QLatin1String("HUT")) {
        list.push_back(package(base, "Hutch Anytime 2GB", "DATA", 249, "14 Days", "2GB", nullptr, nullptr, nullptr, {}, 0, 0, 0, false));
        list.push_back(package(base, "Hutch Social 198", "DATA", 198, "30 Days", nullptr, nullptr, nullptr, "Social 5GB", {"whatsapp", "facebook", "youtube"}, 0, 0, 0, false));
    } else if (c == QLatin1String("AIR")) {
        list.push_back(package(base, "Airtel Freedom 499", "COMBO", 499, "30 Days", "5GB", "3GB", nullptr, nullptr, {}, 100, 1000, 100, true));
    }
    return BackOffice::ok(std::move(list));
}

// The name a build's version would carry: the app's own, its last number moved on by as many
// builds as lie between (5420 after 4.0.108 of build 5419 is 4.0.109).
QString versionOfBuild(qint64 build)
{
    // Both build values are compiled in; only the last dotted part of the version is moved.
    const qint64 installed = QByteArray(TOVIX_BUILD_NUMBER).toLongLong();
    QStringList parts = QStringLiteral(TOVIX_VERSION).split(u'.');
    // Clamped at 0 when the build is far older than the installed one: a last part of 5 with a
    // build 10 behind gives 0.
    parts.last() = QString::number(std::max<qint64>(0, parts.last().toLongLong() + build - installed));
    return parts.join(u'.');
}

// The newest build on offer: this one unless TOVIX_BACKOFFICE_LATEST_BUILD names another, with
// the version name of that build unless TOVIX_BACKOFFICE_LATEST_VERSION names one;
// TOVIX_BACKOFFICE_FORCE_UPDATE=1 forces it.
ServerReply checkUpdate(BackOffice &bo, const Call &)
{
    Json d = Json::object();
    bool numeric = false;
    // An unset or non-numeric variable leaves numeric false, so the offered build equals the
    // installed one.
    const qint64 latest = qEnvironmentVariable("TOVIX_BACKOFFICE_LATEST_BUILD").toLongLong(&numeric);
    const qint64 build = numeric ? latest : QByteArray(TOVIX_BUILD_NUMBER).toLongLong();
    d["build_number"] = build;
    // The version variable wins only when set; otherwise the name derived from the offered build
    // is used.
    d["version_name"] = str(qEnvironmentVariable("TOVIX_BACKOFFICE_LATEST_VERSION", versionOfBuild(build)));
    d["update_type"] = "store";
    // Only the exact value 1 forces the update; values such as true or yes do not.
    d["is_force"] = qEnvironmentVariable("TOVIX_BACKOFFICE_FORCE_UPDATE") == QLatin1String("1");
    d["release_notes"] = "Faster recharge tracking and printer fixes.";
    d["update_url"] = str(officeBase(bo) + "/downloads/tovix");
    return BackOffice::ok(std::move(d));
}

} // namespace

// Runs inside the BackOffice constructor through the registry, like every BACKOFFICE_ENDPOINTS
// function.
BACKOFFICE_ENDPOINTS(addCatalogueEndpoints)
{
    // Required routes refuse callers without a valid token before the handler runs, which is why
    // handlers such as autofund may dereference call.agent.
    bo.addEndpoint("ui_settings", Method::Get, TokenRule::Required, uiSettings);
    bo.addEndpoint("get_target", Method::Get, TokenRule::Required, target);
    bo.addEndpoint("generate_autofund", Method::Get, TokenRule::Required, autofund);
    bo.addEndpoint("image_banners", Method::Get, TokenRule::Required, imageBanners);
    bo.addEndpoint("notifications", Method::Get, TokenRule::Required, notifications);
    // Also the maintenance screen's probe, which never carries a token.
    bo.addEndpoint("banners", Method::Get, TokenRule::Optional, banners);
    bo.addEndpoint("providers", Method::Get, TokenRule::Required, providers);
    bo.addEndpoint("categories", Method::Get, TokenRule::Required, categories);
    // The only POST route in this file, so a GET to get_packages gets 405.
    bo.addEndpoint("get_packages", Method::Post, TokenRule::Required, packages);
    // The login screen checks for an update before anyone is signed in.
    bo.addEndpoint("check_update", Method::Get, TokenRule::Optional, checkUpdate);
}

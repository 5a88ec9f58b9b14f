/*
 * Reads and writes an operator's recharge rules as JSON. fromJson turns the colour code into a
 * QColor through parseColor, splits the comma-separated prefix and blocked-amount texts into
 * lists, and drops the provider if the reader reports any failure. toJson joins the lists and
 * prints the colour back. The icon getters pick the light or dark link and fall back from the
 * recharge picture to the ordinary icon.
 */
#include "models/service_provider.h"

using namespace Records;

namespace {

constexpr QRgb grey = 0xFF9E9E9E;

} // namespace

QColor ServiceProvider::parseColor(const QString& text)
{
    if (!text.startsWith(u'#'))
        return QColor::fromRgba(grey);
    // "#" stands for "0xFF": the digits after it are read behind an opaque alpha byte, so
    // "#rrggbb" is opaque and "#aarrggbb" brings its own alpha. Blanks may only trail.
    QStringView rest = QStringView(text).mid(1);
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    if (rest.size() > 14)
        return QColor::fromRgba(grey); // more than 64 bits
    // Starting from 0xFF puts the alpha in front: "#336699" reads as 0xFF336699, while "#80336699"
    // grows to 0xFF80336699 and the mask below keeps 0x80336699.
    quint64 value = 0xFF;
    for (QChar c : rest) {
        const int digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return QColor::fromRgba(grey);
        value = value * 16 + quint64(digit);
    }
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

std::optional<ServiceProvider> ServiceProvider::fromJson(const Json& object)
{
    FieldReader r(object);
    ServiceProvider p;
    p.code = r.text({"provider_id", "code"});
    p.name = r.text({"provider_name", "name"});
    p.category = r.text({"category", "service_type"}, QStringLiteral("Prepaid Mobile"));
    p.matchLength = r.integer({"match_lenth", "api_format_length"}, 10);
    p.imageLink = r.optionalText({"image_url"});
    p.imageLinkDark = r.optionalText({"image_url_dark", "image_url"});
    p.rechargeImageLink = r.optionalText({"recharge_image_url"});
    p.rechargeImageLinkDark = r.optionalText({"recharge_image_url_dark", "recharge_image_url"});
    // The default "#000000" parses to opaque black, the same as the member's own default.
    p.color = parseColor(r.text({"color_code"}, QStringLiteral("#000000")));
    if (const auto prefixes = r.presentTextForm({"detection_prefixes"})) {
        for (const QString& piece : prefixes->split(u',')) {
            // Blanks around each piece are dropped and empty pieces are skipped: " 071, ,072"
            // gives ["071", "072"].
            const QString prefix = piece.trimmed();
            if (!prefix.isEmpty())
                p.detectionPrefixes.append(prefix);
        }
    }
    p.currency = r.text({"currency"}, QStringLiteral("LKR"));
    p.numberHint = r.text({"number_placeholder"}, QStringLiteral("Enter number"));
    p.amountHint = r.text({"amount_placeholder"}, QStringLiteral("Enter amount"));
    p.minimumAmount = r.optionalReal({"min_amount"}, std::nullopt);
    p.maximumAmount = r.optionalReal({"max_amount"}, std::nullopt);
    p.blockedValuesText = r.presentTextForm({"blocked_amounts"}).value_or(QString());
    // The raw text stays for toJson; only pieces that readReal accepts enter blockedValues.
    for (const QString& piece : p.blockedValuesText.split(u',')) {
        if (const auto value = readReal(piece))
            p.blockedValues.append(*value);
    }
    p.isDown = r.flag({"is_down"}, JsonTrue | NumberOne | TextOne);
    if (!r.ok())
        return std::nullopt;
    return p;
}

Json ServiceProvider::toJson() const
{
    Json j = Json::object();
    j["code"] = jsonText(code);
    j["name"] = jsonText(name);
    j["category"] = jsonText(category);
    j["match_lenth"] = matchLength;
    j["image_url"] = jsonText(imageLink);
    j["image_url_dark"] = jsonText(imageLinkDark);
    j["recharge_image_url"] = jsonText(rechargeImageLink);
    j["recharge_image_url_dark"] = jsonText(rechargeImageLinkDark);
    // Only the low 24 bits are printed, zero-padded: 0x80336699 gives "#336699", which parseColor
    // reads back as opaque.
    j["color_code"] = QStringLiteral("#%1")
                          .arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                          .toStdString();
    // Joined with plain commas, the same form fromJson splits.
    j["detection_prefixes"] = detectionPrefixes.join(u',').toStdString();
    j["currency"] = jsonText(currency);
    j["number_placeholder"] = jsonText(numberHint);
    j["amount_placeholder"] = jsonText(amountHint);
    j["min_amount"] = jsonReal(minimumAmount);
    j["max_amount"] = jsonReal(maximumAmount);
    j["blocked_amounts"] = jsonText(blockedValuesText);
    j["is_down"] = isDown;
    return j;
}

std::optional<QString> ServiceProvider::getIcon(bool darkTheme) const
{
    return darkTheme ? imageLinkDark : imageLink;
}

std::optional<QString> ServiceProvider::getRechargeIcon(bool darkTheme) const
{
    const auto& link = darkTheme ? rechargeImageLinkDark : rechargeImageLink;
    // An empty recharge link counts as none; the fallback getIcon may still give nullopt.
    if (!link || link->isEmpty())
        return getIcon(darkTheme);
    return link;
}

bool ServiceProvider::hasFiniteAmounts() const
{
    // Only the two limits are checked; blockedValues are not.
    return Records::finiteAmounts({minimumAmount, maximumAmount});
}

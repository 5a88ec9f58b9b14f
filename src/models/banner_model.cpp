/*
 * Converts a banner between server records and the model. Reading falls back to the same colours
 * and border size as the header's member initializers, and writing uses the same server keys.
 */
#include "models/banner_model.h"

using namespace Records;

std::optional<BannerModel> BannerModel::fromJson(const Json& object)
{
    FieldReader r(object);
    BannerModel m;
    m.id = r.integer({"id"}, 0);
    m.message = r.text({"message"});
    // These fallbacks match the member defaults, so a record without colours looks like a
    // default-built banner.
    m.inkColor = r.text({"text_color"}, QStringLiteral("#ffffff"));
    m.stripColor = r.text({"bg_color"}, QStringLiteral("#dc3545"));
    m.edgeColor = r.text({"border_color"}, QStringLiteral("#000000"));
    m.borderSize = r.real({"border_size"}, 0);
    if (!r.ok())
        return std::nullopt;
    return m;
}

// Writes under the server's key names, not the member names; inkColor, for one, goes to
// text_color.
Json BannerModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["message"] = jsonText(message);
    j["text_color"] = jsonText(inkColor);
    j["bg_color"] = jsonText(stripColor);
    j["border_color"] = jsonText(edgeColor);
    j["border_size"] = borderSize;
    return j;
}

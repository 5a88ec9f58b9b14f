/*
 * Reads a grid tile from JSON and writes its four texts back under their first key names; if any
 * read fails, the tile is dropped.
 */
#include "models/service_category.h"

using namespace Records;

std::optional<ServiceCategory> ServiceCategory::fromJson(const Json& object)
{
    FieldReader r(object);
    ServiceCategory c;
    c.name = r.text({"name"});
    c.logoLink = r.text({"logo_url"});
    // The ordinary logo key is listed as a second key for the dark logo.
    c.logoLinkDark = r.text({"logo_url_dark", "logo_url"});
    c.fallbackIcon = r.text({"fallback_logo"});
    if (!r.ok())
        return std::nullopt;
    return c;
}

Json ServiceCategory::toJson() const
{
    Json j = Json::object();
    j["name"] = jsonText(name);
    j["logo_url"] = jsonText(logoLink);
    j["logo_url_dark"] = jsonText(logoLinkDark);
    j["fallback_logo"] = jsonText(fallbackIcon);
    return j;
}

/*
 * Reads and writes a picture banner; a click_url holding non-text fails the banner, and toJson
 * writes a missing click link as null.
 */
#include "models/image_banner_model.h"

using namespace Records;

std::optional<ImageBannerModel> ImageBannerModel::fromJson(const Json& object)
{
    FieldReader r(object);
    ImageBannerModel m;
    m.id = r.integer({"id"}, 0);
    m.imageLink = r.text({"image_url"});
    m.clickLink = r.optionalText({"click_url"});
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json ImageBannerModel::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["image_url"] = jsonText(imageLink);
    j["click_url"] = jsonText(clickLink);
    return j;
}

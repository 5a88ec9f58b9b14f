/*
 * Converts the current sales target between JSON and TargetModel. fromJson reads all thirteen
 * fields through one FieldReader and keeps the model only if the reader reports no error. toJson
 * writes the same thirteen keys back. hasFiniteAmounts checks the four numeric amounts.
 */
#include "models/target_model.h"

using namespace Records;

std::optional<TargetModel> TargetModel::fromJson(const Json& object)
{
    FieldReader r(object);
    TargetModel m;
    m.targetActive = r.boolean({"has_target"});
    m.id = r.optionalInteger({"id"});
    m.name = r.text({"name"});
    m.description = r.text({"description"});
    m.targetAmount = r.real({"target_amount"}, 0);
    m.progress = r.real({"progress"}, 0);
    m.remaining = r.real({"remaining"}, 0);
    m.rewardKind = r.text({"benefit_type"});
    m.rewardValue = r.real({"benefit_value"}, 0);
    m.rewardText = r.text({"benefit_description"});
    m.startsOn = r.text({"start_date"});
    m.endsOn = r.text({"end_date"});
    m.achieved = r.boolean({"is_achieved"});
    // There is one check after all the reads: a single failed field drops the whole target rather
    // than keeping a partly filled one.
    if (!r.ok())
        return std::nullopt;
    return m;
}

Json TargetModel::toJson() const
{
    Json j = Json::object();
    j["has_target"] = targetActive;
    // jsonInteger and jsonText are used for the optional and text fields, while booleans and
    // doubles are assigned as they are.
    j["id"] = jsonInteger(id);
    j["name"] = jsonText(name);
    j["description"] = jsonText(description);
    j["target_amount"] = targetAmount;
    j["progress"] = progress;
    j["remaining"] = remaining;
    j["benefit_type"] = jsonText(rewardKind);
    j["benefit_value"] = rewardValue;
    j["benefit_description"] = jsonText(rewardText);
    j["start_date"] = jsonText(startsOn);
    j["end_date"] = jsonText(endsOn);
    j["is_achieved"] = achieved;
    return j;
}

bool TargetModel::hasFiniteAmounts() const
{
    return Records::finiteAmounts({targetAmount, progress, remaining, rewardValue});
}

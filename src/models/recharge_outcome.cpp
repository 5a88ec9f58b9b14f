/*
 * Lowercases the status once and compares it to fixed words; an empty or unknown status lands in
 * Failed.
 */
#include "models/recharge_outcome.h"

RechargeOutcome RechargeOutcomes::of(const QString &status)
{
    const QString word = status.toLower();
    if (word == QLatin1String("success"))
        return RechargeOutcome::Success;
    if (word == QLatin1String("pending") || word == QLatin1String("processing") || word == QLatin1String("active")
        || word == QLatin1String("started"))
        return RechargeOutcome::Processing;
    return RechargeOutcome::Failed;
}

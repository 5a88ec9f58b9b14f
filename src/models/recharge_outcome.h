#pragma once
#include <QString>

// How a recharge's status reads on its receipt: done, still under way at the operator, or
// failed. A job still under way must not read as failed: the customer would pay again.
enum class RechargeOutcome { Success, Processing, Failed };

namespace RechargeOutcomes {
// "success" is done; "pending", "processing", "active" and "started" are under way; every
// other word failed. Letter case plays no part.
RechargeOutcome of(const QString &status);
} // namespace RechargeOutcomes

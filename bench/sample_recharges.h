#pragma once
#include <QList>

#include "models/recharge_model.h"

// A long recharge history as the cache holds it: newest first, the five statuses in turn.
inline QList<RechargeModel> sampleRecharges(int count)
{
    QList<RechargeModel> history;
    const char *statuses[] = {"success", "processing", "pending", "failed", "refunded"};
    for (int i = 0; i < count; ++i)
        history.append(RechargeModel{.id = 100000 - i, .phoneNo = QStringLiteral("07712%1").arg(i, 5, 10, QChar('0')),
                                     .amount = 100.0 + i, .status = statuses[i % 5],
                                     .createdTime = QStringLiteral("2025-01-15T10:00:00"),
                                     .openingBalance = 25000.0, .closingBalance = 24900.0});
    return history;
}

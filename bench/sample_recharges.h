/*
 * Builds deterministic recharge histories for the benchmarks in two shapes: a list of cached
 * records and a server reply as JSON text.
 */
#pragma once
#include <QList>

#include <string>

#include "models/recharge_model.h"

// A long recharge history as the cache holds it: newest first, the five statuses in turn.
inline QList<RechargeModel> sampleRecharges(int count)
{
    QList<RechargeModel> history;
    const char *statuses[] = {"success", "processing", "pending", "failed", "refunded"};
    // Ids count down as id = 100000 - i and phones are zero-padded to five digits. For example, i
    // = 7 gives id 99993, phone 0771200007 and statuses[2], "pending".
    for (int i = 0; i < count; ++i)
        history.append(RechargeModel{.id = 100000 - i, .phoneNo = QStringLiteral("07712%1").arg(i, 5, 10, QChar('0')),
                                     .amount = 100.0 + i, .status = statuses[i % 5],
                                     .createdTime = QStringLiteral("2025-01-15T10:00:00"),
                                     .openingBalance = 25000.0, .closingBalance = 24900.0});
    return history;
}

// A recharge history reply of `count` records as the server sends it (5,000: about 2.4 MB).
inline std::string sampleRechargeReply(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        // Ids rise here instead. For i = 0, provider is DIA, provider_name is "Mobitel" and status
        // is "failed". Every tenth record fails, and provider_name is set only when i is a
        // multiple of 3.
        list.push_back(Json{
            {"id", std::to_string(100000 + i)},
            {"phone_number", "07712" + std::to_string(10000 + i)},
            {"amount", "500.00"},
            {"net_debit_amount", 485.5},
            {"commission_applied", "14.50"},
            {"ref_no", "REF" + std::to_string(i)},
            {"provider_ref_id", "P" + std::to_string(i)},
            {"provider_trans_detail", "Recharge successful"},
            {"provider", i % 2 ? "MOB" : "DIA"},
            {"provider_name", i % 3 ? "" : "Mobitel"},
            {"status", i % 10 ? "success" : "failed"},
            {"created_at", "2025-01-15 14:05:00"},
            {"processed_at", "2025-01-15 14:05:03"},
            {"balance_before", "10000.00"},
            {"balance_after", "9514.50"},
            {"currency", "LKR"},
        });
    }
    // The list sits under "data", beside success and message.
    return Json{{"success", true}, {"message", "ok"}, {"data", list}}.dump();
}

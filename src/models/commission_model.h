#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// The commission rate of one provider; never cached.
class CommissionModel {
    Q_GADGET
    Q_PROPERTY(QString operatorName MEMBER operatorName)
    Q_PROPERTY(QString operatorCode MEMBER operatorCode)
    Q_PROPERTY(QString rateKind MEMBER rateKind)
    Q_PROPERTY(double value MEMBER value)

public:
    QString operatorName = QStringLiteral("Unknown");
    QString operatorCode;
    QString rateKind = QStringLiteral("percentage");
    double value = 0;

    static std::optional<CommissionModel> fromJson(const Json& object);

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const CommissionModel&) const = default;
};

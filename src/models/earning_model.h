#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// One recharge of the earnings breakdown; never cached. Every field is tolerant: a value of
// another kind shows as its text form, an amount that does not read as a number is 0.
class EarningModel {
    Q_GADGET
    Q_PROPERTY(QVariant id READ idVariant)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(double rechargeAmount MEMBER rechargeAmount)
    Q_PROPERTY(QString providerName MEMBER providerName)
    Q_PROPERTY(double profit MEMBER profit)
    Q_PROPERTY(QVariant createdAt READ createdAtVariant)

public:
    std::optional<QString> id; // the text form of the id; none without one
    QString phone = QStringLiteral("Unknown");
    double rechargeAmount = 0;
    QString providerName = QStringLiteral("Provider");
    double profit = 0;
    std::optional<QString> createdAt; // only a text time stamp; another kind is none

    // Fails only for a value that is not an object.
    static std::optional<EarningModel> fromJson(const Json& object);

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const EarningModel&) const = default;

    TOVIX_OPTIONAL_READER(id)
    TOVIX_OPTIONAL_READER(createdAt)
};

#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// One line of the balance statement; never cached.
class TransactionModel {
    Q_GADGET
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(double openingBalance MEMBER openingBalance)
    Q_PROPERTY(double closingBalance MEMBER closingBalance)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString reference MEMBER reference)
    Q_PROPERTY(QVariant description READ descriptionVariant)
    Q_PROPERTY(QString createdTime MEMBER createdTime)

public:
    double amount = 0;
    double openingBalance = 0;
    double closingBalance = 0;
    QString type = QStringLiteral("unknown");
    QString reference;
    std::optional<QString> description;
    QString createdTime;

    static std::optional<TransactionModel> fromJson(const Json& object);

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const TransactionModel&) const = default;

    TOVIX_OPTIONAL_READER(description)
};

#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// The current sales target and its progress.
class TargetModel {
    Q_GADGET
    Q_PROPERTY(bool targetActive MEMBER targetActive)
    Q_PROPERTY(QVariant id READ idVariant)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(double targetAmount MEMBER targetAmount)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(double remaining MEMBER remaining)
    Q_PROPERTY(QString rewardKind MEMBER rewardKind)
    Q_PROPERTY(double rewardValue MEMBER rewardValue)
    Q_PROPERTY(QString rewardText MEMBER rewardText)
    Q_PROPERTY(QString startsOn MEMBER startsOn)
    Q_PROPERTY(QString endsOn MEMBER endsOn)
    Q_PROPERTY(bool achieved MEMBER achieved)

public:
    bool targetActive = false;
    std::optional<qint64> id;
    QString name;
    QString description;
    double targetAmount = 0;
    double progress = 0; // the amount sold so far
    double remaining = 0;
    QString rewardKind;
    double rewardValue = 0;
    QString rewardText;
    QString startsOn;
    QString endsOn;
    bool achieved = false;

    // `has_target` and `is_achieved` must be JSON booleans when present.
    static std::optional<TargetModel> fromJson(const Json& object);
    // 13 keys; `id` is null when there is none.
    Json toJson() const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const TargetModel&) const = default;

    TOVIX_OPTIONAL_READER(id)
};

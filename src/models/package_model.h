#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// A data or voice package of an operator. Packages are never cached, so there is no
// written form.
class PackageModel {
    Q_GADGET
    Q_PROPERTY(QString planName MEMBER planName)
    Q_PROPERTY(QString planType MEMBER planType)
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(QString validity MEMBER validity)
    Q_PROPERTY(QVariant allDayData READ allDayDataVariant)
    Q_PROPERTY(QVariant dayData READ dayDataVariant)
    Q_PROPERTY(QVariant nightData READ nightDataVariant)
    Q_PROPERTY(QVariant bonusData READ bonusDataVariant)
    Q_PROPERTY(QStringList socialLogos MEMBER socialLogos)
    Q_PROPERTY(bool callsUnlimitedAny MEMBER callsUnlimitedAny)
    Q_PROPERTY(bool callsUnlimitedLocal MEMBER callsUnlimitedLocal)
    Q_PROPERTY(qint64 anyNetMinutes MEMBER anyNetMinutes)
    Q_PROPERTY(qint64 ownNetMinutes MEMBER ownNetMinutes)
    Q_PROPERTY(qint64 anyNetSms MEMBER anyNetSms)
    Q_PROPERTY(qint64 ownNetSms MEMBER ownNetSms)
    Q_PROPERTY(bool unlimitedSocial MEMBER unlimitedSocial)
    Q_PROPERTY(QVariant others READ othersVariant)

public:
    QString planName;
    QString planType = QStringLiteral("OTHER");
    double amount = 0;
    QString validity = QStringLiteral("30 Days");
    std::optional<QString> allDayData;
    std::optional<QString> dayData;
    std::optional<QString> nightData;
    std::optional<QString> bonusData;
    QStringList socialLogos; // social media keys ("fb", "whatsapp"), never loaded as addresses
    bool callsUnlimitedAny = false;
    bool callsUnlimitedLocal = false;
    qint64 anyNetMinutes = 0;
    qint64 ownNetMinutes = 0;
    qint64 anyNetSms = 0;
    qint64 ownNetSms = 0;
    bool unlimitedSocial = false;
    std::optional<QString> others;

    static std::optional<PackageModel> fromJson(const Json& object);

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const PackageModel&) const = default;

    TOVIX_OPTIONAL_READER(allDayData)
    TOVIX_OPTIONAL_READER(dayData)
    TOVIX_OPTIONAL_READER(nightData)
    TOVIX_OPTIONAL_READER(bonusData)
    TOVIX_OPTIONAL_READER(others)
};

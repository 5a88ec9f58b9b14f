#pragma once
#include "models/parse_rules.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// An operator or biller with its recharge rules.
class ServiceProvider {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(qint64 matchLength MEMBER matchLength)
    Q_PROPERTY(QVariant imageLink READ imageLinkVariant)
    Q_PROPERTY(QVariant imageLinkDark READ imageLinkDarkVariant)
    Q_PROPERTY(QVariant rechargeImageLink READ rechargeImageLinkVariant)
    Q_PROPERTY(QVariant rechargeImageLinkDark READ rechargeImageLinkDarkVariant)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QStringList detectionPrefixes MEMBER detectionPrefixes)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString numberHint MEMBER numberHint)
    Q_PROPERTY(QString amountHint MEMBER amountHint)
    Q_PROPERTY(QVariant minimumAmount READ minimumAmountVariant)
    Q_PROPERTY(QVariant maximumAmount READ maximumAmountVariant)
    Q_PROPERTY(QString blockedValuesText MEMBER blockedValuesText)
    Q_PROPERTY(QList<double> blockedValues MEMBER blockedValues)
    Q_PROPERTY(bool isDown MEMBER isDown)

public:
    QString code; // the provider code sent with a recharge
    QString name;
    QString category = QStringLiteral("Prepaid Mobile");
    qint64 matchLength = 10;
    std::optional<QString> imageLink;
    std::optional<QString> imageLinkDark;
    std::optional<QString> rechargeImageLink;
    std::optional<QString> rechargeImageLinkDark;
    QColor color = QColor::fromRgba(0xFF000000);
    QStringList detectionPrefixes;
    QString currency = QStringLiteral("LKR");
    QString numberHint = QStringLiteral("Enter number");
    QString amountHint = QStringLiteral("Enter amount");
    std::optional<double> minimumAmount;
    std::optional<double> maximumAmount;
    QString blockedValuesText;  // as the server sent it, kept for the written form
    QList<double> blockedValues; // the pieces of blockedValuesText that read as numbers
    bool isDown = false;

    static std::optional<ServiceProvider> fromJson(const Json& object);
    // 17 keys; the colour is written as "#rrggbb", without its alpha.
    Json toJson() const;

    std::optional<QString> getIcon(bool darkTheme) const;
    // The recharge header's picture, the ordinary icon when there is none.
    std::optional<QString> getRechargeIcon(bool darkTheme) const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const ServiceProvider&) const = default;

    TOVIX_OPTIONAL_READER(imageLink)
    TOVIX_OPTIONAL_READER(imageLinkDark)
    TOVIX_OPTIONAL_READER(rechargeImageLink)
    TOVIX_OPTIONAL_READER(rechargeImageLinkDark)
    TOVIX_OPTIONAL_READER(minimumAmount)
    TOVIX_OPTIONAL_READER(maximumAmount)

private:
    // "#rrggbb" or "#aarrggbb"; grey for anything else.
    static QColor parseColor(const QString& text);
};

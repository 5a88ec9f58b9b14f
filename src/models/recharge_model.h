#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// One recharge job.
class RechargeModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString phoneNo MEMBER phoneNo)
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(QVariant netDebit READ netDebitVariant)
    Q_PROPERTY(QVariant commissionEarned READ commissionEarnedVariant)
    Q_PROPERTY(QVariant referenceNumber READ referenceNumberVariant)
    Q_PROPERTY(QVariant operatorReference READ operatorReferenceVariant)
    Q_PROPERTY(QVariant operatorTransactionDetail READ operatorTransactionDetailVariant)
    Q_PROPERTY(QString provider MEMBER provider)
    Q_PROPERTY(QVariant operatorName READ operatorNameVariant)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString createdTime READ createdTimeText)
    Q_PROPERTY(QVariant processedTime READ processedTimeVariant)
    Q_PROPERTY(QVariant openingBalance READ openingBalanceVariant)
    Q_PROPERTY(QVariant closingBalance READ closingBalanceVariant)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString formattedDate READ formattedDate)
    Q_PROPERTY(QString providerDisplayName READ providerDisplayName)

public:
    // Held compactly (models/record_fields.h): a long history keeps tens of thousands. The
    // provider, its name, the status and the currency are shared copies when read.
    qint64 id = 0; // the job id
    QString phoneNo;
    double amount = 0;
    Records::OptionalReal netDebit;
    Records::OptionalReal commissionEarned;
    Records::OptionalText referenceNumber;
    Records::OptionalText operatorReference;
    Records::OptionalText operatorTransactionDetail;
    QString provider; // the provider code
    Records::OptionalText operatorName;
    QString status = QStringLiteral("pending");
    Records::StampText createdTime; // a server time stamp
    Records::OptionalStamp processedTime;
    Records::OptionalReal openingBalance;
    Records::OptionalReal closingBalance;
    QString currency = QStringLiteral("LKR");

    static std::optional<RechargeModel> fromJson(const Json& object);
    // 16 keys; optional fields without a value are null.
    Json toJson() const;

    // createdTime in local time as "dd MMM, hh:mm AP" (en_US); the text itself when it
    // does not read as a time stamp.
    QString formattedDate() const;
    // The operator's name, else the display name of the provider code, else the code.
    QString providerDisplayName() const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const RechargeModel&) const = default;

    QString createdTimeText() const { return createdTime.text(); }

    TOVIX_OPTIONAL_READER(netDebit)
    TOVIX_OPTIONAL_READER(commissionEarned)
    TOVIX_OPTIONAL_READER(referenceNumber)
    TOVIX_OPTIONAL_READER(operatorReference)
    TOVIX_OPTIONAL_READER(operatorTransactionDetail)
    TOVIX_OPTIONAL_READER(operatorName)
    TOVIX_OPTIONAL_READER(processedTime)
    TOVIX_OPTIONAL_READER(openingBalance)
    TOVIX_OPTIONAL_READER(closingBalance)
};

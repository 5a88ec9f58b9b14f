#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// One request for funds.
class FundRequestModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString phoneNo MEMBER phoneNo)
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(QVariant method READ methodVariant)
    Q_PROPERTY(QVariant bankLabel READ bankLabelVariant)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QVariant reviewNote READ reviewNoteVariant)
    Q_PROPERTY(QVariant referenceMessage READ referenceMessageVariant)
    Q_PROPERTY(QVariant receiptFile READ receiptFileVariant)
    Q_PROPERTY(QVariant receiptImageLink READ receiptImageLinkVariant)
    Q_PROPERTY(QVariant openingBalance READ openingBalanceVariant)
    Q_PROPERTY(QVariant closingBalance READ closingBalanceVariant)
    Q_PROPERTY(QString createdTime READ createdTimeText)

public:
    // Held compactly, as a recharge is; the method, the bank and the status are shared copies.
    qint64 id = 0;
    QString phoneNo;
    double amount = 0;
    Records::OptionalText method;
    Records::OptionalText bankLabel;
    QString status = QStringLiteral("pending");
    Records::OptionalText reviewNote;
    Records::OptionalText referenceMessage;
    Records::OptionalText receiptFile;
    Records::OptionalText receiptImageLink;
    Records::OptionalReal openingBalance;
    Records::OptionalReal closingBalance;
    Records::StampText createdTime;

    static std::optional<FundRequestModel> fromJson(const Json& object);
    // 13 keys; optional fields without a value are null.
    Json toJson() const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const FundRequestModel&) const = default;

    QString createdTimeText() const { return createdTime.text(); }

    TOVIX_OPTIONAL_READER(method)
    TOVIX_OPTIONAL_READER(bankLabel)
    TOVIX_OPTIONAL_READER(reviewNote)
    TOVIX_OPTIONAL_READER(referenceMessage)
    TOVIX_OPTIONAL_READER(receiptFile)
    TOVIX_OPTIONAL_READER(receiptImageLink)
    TOVIX_OPTIONAL_READER(openingBalance)
    TOVIX_OPTIONAL_READER(closingBalance)
};

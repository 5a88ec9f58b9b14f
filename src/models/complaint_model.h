#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A complaint about one recharge job.
class ComplaintModel {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 jobId MEMBER jobId)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString createdTime MEMBER createdTime)
    Q_PROPERTY(QString updatedTime MEMBER updatedTime)
    Q_PROPERTY(QString phoneNo MEMBER phoneNo)
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(QString provider MEMBER provider)
    Q_PROPERTY(QString transactionTime MEMBER transactionTime)
    Q_PROPERTY(QString lastMessage MEMBER lastMessage)
    Q_PROPERTY(QString lastMessageStamp MEMBER lastMessageStamp)

public:
    qint64 id = 0;
    qint64 jobId = 0; // the recharge job complained about
    QString status = QStringLiteral("open");
    QString createdTime;
    QString updatedTime;
    QString phoneNo;
    double amount = 0;
    QString provider;
    QString transactionTime;
    QString lastMessage;
    QString lastMessageStamp;

    static std::optional<ComplaintModel> fromJson(const Json& object);
    Json toJson() const;

    // False when an amount read as "NaN" or "Infinity": such a record is no figure to show.
    bool hasFiniteAmounts() const;
    bool operator==(const ComplaintModel&) const = default;
};

/*
 * A bank account as a QML gadget holding four plain texts.
 */
#pragma once
#include "models/parse_rules.h"

#include <QObject>
#include <QString>
#include <optional>

// A bank account into which the agent may pay; never cached.
class BankModel {
    // As a gadget it is a value type, copied rather than owned, and its properties read and write
    // the members directly.
    Q_GADGET
    Q_PROPERTY(QString bankLabel MEMBER bankLabel)
    Q_PROPERTY(QString accountHolder MEMBER accountHolder)
    Q_PROPERTY(QString accountNo MEMBER accountNo)
    Q_PROPERTY(QString branch MEMBER branch)

public:
    QString bankLabel;
    QString accountHolder;
    QString accountNo;
    QString branch;

    static std::optional<BankModel> fromJson(const Json& object);

    bool operator==(const BankModel&) const = default;
};

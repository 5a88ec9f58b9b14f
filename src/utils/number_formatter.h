#pragma once
#include <QString>
#include <QStringList>

// Brings a typed, pasted or picked phone number to the form an operator's service expects.
class NumberFormatter {
public:
    // `length` is the operator's number length. Only whether `prefixes` is empty matters:
    // an operator with detection prefixes on ten digits wants the national leading "0".
    static QString formatForService(const QString &input, int length,
                                    const QStringList &prefixes = {});
};

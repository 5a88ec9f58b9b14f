#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One table from a status word to how each place draws it. Words are compared in lower case
// and as a whole ("rejected by admin" is no "rejected"); labels are upper case. A place whose
// colours differ from the others' reads its own column, so one word can look different in a
// colour bar, a pill and a badge.
struct StatusLook {
    QString label;            // the word in upper case
    QColor bar;               // the colour bar of a recharge row
    QColor pill;              // the pill of a recharge row or a suggestion card
    bool pulsing = false;     // the pill pulses (work still under way)
    QColor badgeText;         // StatusBadge
    QColor badgeBackground;
};

// How the commission scheme draws one rate: what the agent earns, or an extra charge.
struct CommissionLook {
    QString label; // "EARNINGS" or "EXTRA CHARGE"
    QColor color;  // the card's bar and label
    bool charge = false;
};

class StatusTable {
public:
    // The dark theme has pills and badges of its own: the light ones' pale backgrounds glare on
    // a dark card, and white on their mid-tone pills is hard to read.
    static StatusLook of(const QString &status, bool dark = false);
    // "success", any letter case (the detail dialog and the receipt read RechargeOutcomes).
    static bool isSuccess(const QString &status);

    // ---- complaints ----
    // A complaint's own colours, in its list rows and its chat header alike: "open" red,
    // "processing" orange, "refunded" green, anything else grey.
    static QColor complaint(const QString &status);
    // ---- money pages: the commission scheme and the statement ----
    // A rate kind holding "charge" anywhere (any case) is an extra charge, anything else earns.
    static CommissionLook commission(const QString &rateKind);
    // A statement line's amount: green when the balance went up, red otherwise (equal too).
    static QColor balanceMove(double before, double after);
};

// The table for QML.
class StatusStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString label(const QString &status) const { return StatusTable::of(status).label; }
    Q_INVOKABLE QColor bar(const QString &status) const { return StatusTable::of(status).bar; }
    // The colours of the pills and badges take the theme (Theme.dark), so that a binding
    // follows a switch of the theme.
    Q_INVOKABLE QColor pill(const QString &status, bool dark) const { return StatusTable::of(status, dark).pill; }
    Q_INVOKABLE bool pulsing(const QString &status) const { return StatusTable::of(status).pulsing; }
    Q_INVOKABLE QColor badgeText(const QString &status, bool dark) const
    {
        return StatusTable::of(status, dark).badgeText;
    }
    Q_INVOKABLE QColor badgeBackground(const QString &status, bool dark) const
    {
        return StatusTable::of(status, dark).badgeBackground;
    }
    // ---- complaints ----
    Q_INVOKABLE QColor complaint(const QString &status) const { return StatusTable::complaint(status); }
};

// ---- API access (the API settings page's status card) ----------------------------------------
struct AccessLook {
    QString label; // "ENABLED" or "DISABLED"
    QColor colour; // the label, the icon and the disc's tint
    QString icon;  // an AppIcon name
};

namespace AccessStatus {
AccessLook of(bool enabled);
}

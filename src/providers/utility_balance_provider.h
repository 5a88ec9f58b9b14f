#pragma once
#include <QObject>

// The state of the app-wide viewer of the electricity and water boards' portals.
class UtilityBalanceProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(UtilityType activeUtility READ activeUtility NOTIFY changed)
    Q_PROPERTY(int resetCounter READ resetCounter NOTIFY changed)
    Q_PROPERTY(bool isWarm READ isWarm NOTIFY changed)
public:
    // none: no panel; ceb: the electricity board's panel; nws: the water board's panel.
    // QML sees the values as the numbers 0, 1 and 2.
    enum class UtilityType { none, ceb, nws };
    Q_ENUM(UtilityType)

    explicit UtilityBalanceProvider(QObject *parent = nullptr);

    UtilityType activeUtility() const { return active; }
    int resetCounter() const { return resets; }
    bool isWarm() const { return warm; }

    Q_INVOKABLE void showBalance(UtilityBalanceProvider::UtilityType type);
    // Also makes the viewer drop its pages, even when no panel is shown.
    Q_INVOKABLE void hideBalance();
    Q_INVOKABLE void warmUp();
    Q_INVOKABLE void coolDown();

signals:
    void changed();

private:
    UtilityType active = UtilityType::none;
    int resets = 0;
    bool warm = false;
};

using UtilityType = UtilityBalanceProvider::UtilityType;

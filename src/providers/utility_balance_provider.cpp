/*
 * Holds which utility panel shows, whether the viewer is warm, and a reset counter. Hiding a panel
 * and cooling down each bump the counter; each actual change emits changed.
 */
#include "providers/utility_balance_provider.h"

UtilityBalanceProvider::UtilityBalanceProvider(QObject *parent) : QObject(parent) {}

void UtilityBalanceProvider::showBalance(UtilityType type)
{
    active = type;
    emit changed();
}

void UtilityBalanceProvider::hideBalance()
{
    active = UtilityType::none;
    ++resets;
    emit changed();
}

void UtilityBalanceProvider::warmUp()
{
    if (warm)
        return;
    warm = true;
    emit changed();
}

void UtilityBalanceProvider::coolDown()
{
    if (!warm)
        return;
    warm = false;
    active = UtilityType::none;
    ++resets;
    emit changed();
}
